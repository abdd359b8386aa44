#include "platform/x11/GlobalHotkeys.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QWindow>
#include <QtTest>
#include <cstdio>
#include <cstring>

// Runs on its own X server (with-xvfb): keys are pressed through XTEST with
// xdotool while another program's window has the focus. Run without X11 it
// checks that nothing is registered.
namespace {

constexpr std::uint32_t F11 = 122, F12 = 123, CtrlF5 = 628, CtrlF6 = 629, CtrlInsert = 0x0A2D;

GlobalHotkeys::Values Defaults()
{
    // 994 hotSpeak, 995 hotStop, 996 hotSpeakBuf, 997 hotSpeakAlien, 998 hotHide, 999 hotShow.
    return {F11, F12, 0, 0, CtrlF5, CtrlF6};
}

bool Run(const QString &program, const QStringList &args)
{
    return QProcess::execute(program, args) == 0;
}

bool Press(const QString &keys)
{
    return Run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}

QString ServerState()
{
    QProcess xset;
    xset.start(QStringLiteral("xset"), {QStringLiteral("q")});
    xset.waitForFinished();
    return QString::fromLatin1(xset.readAllStandardOutput());
}

bool LockIsOn(const QString &name)
{
    return ServerState().contains(QRegularExpression(name + QStringLiteral(":\\s+on")));
}

// Another X client: this program again, holding one hotkey as id 994 until
// it is killed. It prints "held" or "refused".
int Hold(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    GlobalHotkeys hotkeys([](int) {});
    GlobalHotkeys::Values values{};
    values[0] = std::uint32_t(std::strtoul(argv[2], nullptr, 0));
    hotkeys.RegisterHotkeys(values);
    std::printf("%s\n", hotkeys.IsRegistered(HotkeySpeak) ? "held" : "refused");
    std::fflush(stdout);
    return app.exec();
}

// A window of this program that counts the keys it is given.
class KeyWindow : public QWindow {
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent *) override { ++keys; }
};

} // namespace

class TestGlobalHotkeys : public QObject {
    Q_OBJECT

    std::vector<int> pressed_;
    std::unique_ptr<GlobalHotkeys> hotkeys_;
    QProcess target_;
    QProcess holder_;

    bool X11() const { return QGuiApplication::platformName() == QLatin1String("xcb"); }

    // Holds value in another client; true when that client got it.
    bool HoldElsewhere(std::uint32_t value)
    {
        holder_.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), QString::number(value)});
        if (!holder_.waitForStarted() || !holder_.waitForReadyRead(10000))
            return false;
        return holder_.readLine().trimmed() == "held";
    }
    void StopHolding()
    {
        holder_.kill();
        holder_.waitForFinished();
    }

    void SetLocks(bool numLock, bool capsLock)
    {
        if (LockIsOn(QStringLiteral("Num Lock")) != numLock)
            QVERIFY(Press(QStringLiteral("Num_Lock")));
        if (LockIsOn(QStringLiteral("Caps Lock")) != capsLock)
            QVERIFY(Press(QStringLiteral("Caps_Lock")));
        QTRY_COMPARE(LockIsOn(QStringLiteral("Num Lock")), numLock);
        QTRY_COMPARE(LockIsOn(QStringLiteral("Caps Lock")), capsLock);
    }

    // A key press that no hotkey takes leaves the list empty.
    void ExpectNothing(const QString &keys)
    {
        QVERIFY(Press(keys));
        // A press that does arrive is here well within this time.
        QTest::qWait(300);
        QCOMPARE(pressed_, std::vector<int>{});
    }

private slots:
    void initTestCase()
    {
        hotkeys_ = std::make_unique<GlobalHotkeys>([this](int id) { pressed_.push_back(id); });
        if (!X11())
            return;
        QVERIFY(hotkeys_->Available());
        // Another program's window has the focus.
        target_.start(QStringLiteral("xmessage"), {QStringLiteral("-geometry"), QStringLiteral("300x100+50+50"),
                                                   QStringLiteral("another program")});
        QVERIFY(target_.waitForStarted());
        QVERIFY(Run(QStringLiteral("xdotool"), {"search", "--sync", "--class", "xmessage", "windowfocus", "--sync"}));
    }
    void cleanupTestCase()
    {
        hotkeys_.reset();
        target_.kill();
        target_.waitForFinished();
        if (X11())
            SetLocks(false, false);
    }
    void init()
    {
        pressed_.clear();
        if (!X11())
            return;
        hotkeys_->RegisterHotkeys(Defaults());
    }
    void cleanup()
    {
        if (holder_.state() != QProcess::NotRunning)
            StopHolding();
    }

    void withoutX11NothingIsRegistered()
    {
        if (X11())
            QSKIP("runs without X11");
        QVERIFY(!hotkeys_->Available());
        hotkeys_->RegisterHotkeys(Defaults());
        for (int id = GlobalHotkeys::FirstId; id < GlobalHotkeys::FirstId + GlobalHotkeys::Count; ++id)
            QVERIFY(!hotkeys_->IsRegistered(id));
        hotkeys_->UnregisterHotkeys();
        QVERIFY(GlobalHotkeys::KeysymsOfKeycode(95).empty());
    }

    void pressInEveryLockState_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("numLock");
        QTest::addColumn<bool>("capsLock");
        QTest::addColumn<int>("id");
        const std::pair<const char *, int> hotkeys[] = {{"F11", HotkeySpeak}, {"F12", HotkeyStop},
                                                        {"ctrl+F5", HotkeyHide}, {"ctrl+F6", HotkeyShow}};
        for (const auto &[keys, id] : hotkeys)
            for (int locks = 0; locks < 4; ++locks) {
                const bool num = locks & 1, caps = locks & 2;
                QTest::addRow("%s, NumLock %s, CapsLock %s", keys, num ? "on" : "off", caps ? "on" : "off")
                    << QString::fromLatin1(keys) << num << caps << id;
            }
    }
    void pressInEveryLockState()
    {
        if (!X11())
            QSKIP("needs an X server");
        QFETCH(QString, keys);
        QFETCH(bool, numLock);
        QFETCH(bool, capsLock);
        QFETCH(int, id);
        SetLocks(numLock, capsLock);
        QVERIFY(Press(keys));
        QTRY_COMPARE(pressed_, std::vector<int>{id});
    }

    void defaultsAreRegistered()
    {
        if (!X11())
            QSKIP("needs an X server");
        for (int id : {HotkeySpeak, HotkeyStop, HotkeyHide, HotkeyShow})
            QVERIFY(hotkeys_->IsRegistered(id));
        // 0 is no hotkey.
        QVERIFY(!hotkeys_->IsRegistered(HotkeySpeakBuf));
        QVERIFY(!hotkeys_->IsRegistered(HotkeySpeakAlien));
    }

    // With this program's own window focused the hotkey still acts as one,
    // and the window never sees the key.
    void ourOwnWindowFocused()
    {
        if (!X11())
            QSKIP("needs an X server");
        SetLocks(false, false);
        KeyWindow window;
        window.setGeometry(400, 50, 200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(Run(QStringLiteral("xdotool"), {"windowfocus", "--sync", QString::number(window.winId())}));
        QVERIFY(Press(QStringLiteral("a")));
        QTRY_COMPARE(window.keys, 1);
        QVERIFY(Press(QStringLiteral("F11")));
        QTRY_COMPARE(pressed_, std::vector<int>{HotkeySpeak});
        QVERIFY(Press(QStringLiteral("b")));
        QTRY_COMPARE(window.keys, 2);
        window.hide();
        QVERIFY(Run(QStringLiteral("xdotool"), {"search", "--sync", "--class", "xmessage", "windowfocus", "--sync"}));
    }

    void otherCombinationsAreLeftAlone()
    {
        if (!X11())
            QSKIP("needs an X server");
        SetLocks(false, false);
        ExpectNothing(QStringLiteral("F10"));
        ExpectNothing(QStringLiteral("ctrl+F11"));   // F11 is held without modifiers only
        ExpectNothing(QStringLiteral("F5"));
        ExpectNothing(QStringLiteral("ctrl+shift+F5"));
    }

    // HOTKEYF_EXT marks Insert as an extended key; Ctrl+Insert is Ctrl+Insert.
    void ctrlInsertNeedsCtrlAlone()
    {
        if (!X11())
            QSKIP("needs an X server");
        SetLocks(false, false);
        hotkeys_->RegisterHotkeys({F11, F12, CtrlInsert, 0, CtrlF5, CtrlF6});
        QVERIFY(hotkeys_->IsRegistered(HotkeySpeakBuf));
        QVERIFY(Press(QStringLiteral("ctrl+Insert")));
        QTRY_COMPARE(pressed_, std::vector<int>{HotkeySpeakBuf});
        pressed_.clear();
        ExpectNothing(QStringLiteral("Insert"));
        ExpectNothing(QStringLiteral("ctrl+super+Insert"));
    }

    void modifiersAndKeypad_data()
    {
        QTest::addColumn<uint>("value");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("notKeys");
        QTest::newRow("Shift+Alt+A") << 0x0541u << "shift+alt+a" << "alt+a";
        QTest::newRow("Ctrl+Alt+R") << 0x0652u << "ctrl+alt+r" << "ctrl+r";
        QTest::newRow("keypad Enter") << 0x080Du << "KP_Enter" << "Return";
        QTest::newRow("Enter") << 0x000Du << "Return" << "KP_Enter";
        QTest::newRow("keypad digit") << 0x0267u << "ctrl+KP_7" << "ctrl+7";
        QTest::newRow("punctuation") << 0x02BAu << "ctrl+semicolon" << "ctrl+apostrophe";
        QTest::newRow("Pause") << 0x0013u << "Pause" << "Scroll_Lock";
    }
    void modifiersAndKeypad()
    {
        if (!X11())
            QSKIP("needs an X server");
        QFETCH(uint, value);
        QFETCH(QString, keys);
        QFETCH(QString, notKeys);
        SetLocks(true, false);
        hotkeys_->RegisterHotkeys({value, 0, 0, 0, 0, 0});
        QVERIFY(hotkeys_->IsRegistered(HotkeySpeak));
        QVERIFY(Press(keys));
        QTRY_COMPARE(pressed_, std::vector<int>{HotkeySpeak});
        pressed_.clear();
        ExpectNothing(notKeys);
    }

    void aKeyAnotherProgramHoldsIsNotRegistered()
    {
        if (!X11())
            QSKIP("needs an X server");
        SetLocks(false, false);
        hotkeys_->UnregisterHotkeys();
        QVERIFY(HoldElsewhere(F12));
        hotkeys_->RegisterHotkeys(Defaults());
        QVERIFY(!hotkeys_->IsRegistered(HotkeyStop));
        for (int id : {HotkeySpeak, HotkeyHide, HotkeyShow})
            QVERIFY(hotkeys_->IsRegistered(id));
        ExpectNothing(QStringLiteral("F12"));
        QVERIFY(Press(QStringLiteral("F11")));
        QVERIFY(Press(QStringLiteral("ctrl+F6")));
        QTRY_COMPARE(pressed_, (std::vector<int>{HotkeySpeak, HotkeyShow}));

        // Once the other program lets go, registering again takes it.
        StopHolding();
        pressed_.clear();
        hotkeys_->RegisterHotkeys(Defaults());
        QVERIFY(hotkeys_->IsRegistered(HotkeyStop));
        QVERIFY(Press(QStringLiteral("F12")));
        QTRY_COMPARE(pressed_, std::vector<int>{HotkeyStop});
    }

    void theFirstOfTwoIdsWithOneKeyKeepsIt()
    {
        if (!X11())
            QSKIP("needs an X server");
        SetLocks(false, false);
        hotkeys_->RegisterHotkeys({F11, F11, 0, 0, CtrlF5, CtrlF5});
        QVERIFY(hotkeys_->IsRegistered(HotkeySpeak));
        QVERIFY(!hotkeys_->IsRegistered(HotkeyStop));
        QVERIFY(hotkeys_->IsRegistered(HotkeyHide));
        QVERIFY(!hotkeys_->IsRegistered(HotkeyShow));
        QVERIFY(Press(QStringLiteral("F11")));
        QVERIFY(Press(QStringLiteral("ctrl+F5")));
        QTRY_COMPARE(pressed_, (std::vector<int>{HotkeySpeak, HotkeyHide}));
    }

    void unregisterReleasesTheKeys()
    {
        if (!X11())
            QSKIP("needs an X server");
        SetLocks(false, false);
        // Held here, another program cannot have it.
        QVERIFY(!HoldElsewhere(F11));
        StopHolding();

        hotkeys_->UnregisterHotkeys();
        for (int id = GlobalHotkeys::FirstId; id < GlobalHotkeys::FirstId + GlobalHotkeys::Count; ++id)
            QVERIFY(!hotkeys_->IsRegistered(id));
        ExpectNothing(QStringLiteral("F11"));
        ExpectNothing(QStringLiteral("ctrl+F5"));
        QVERIFY(HoldElsewhere(F11));
        StopHolding();

        // Destroying the object lets go as well.
        hotkeys_->RegisterHotkeys(Defaults());
        QVERIFY(!HoldElsewhere(F11));
        StopHolding();
        hotkeys_ = std::make_unique<GlobalHotkeys>([this](int id) { pressed_.push_back(id); });
        QVERIFY(HoldElsewhere(F11));
        StopHolding();
    }

    // The grabs follow a key to its new keycode when the keyboard map changes.
    void aChangedKeyboardMapIsFollowed()
    {
        if (!X11())
            QSKIP("needs an X server");
        SetLocks(false, false);
        const auto codesOf = [](const char *name) {
            QProcess xmodmap;
            xmodmap.start(QStringLiteral("xmodmap"), {QStringLiteral("-pke")});
            xmodmap.waitForFinished();
            const QRegularExpression line(QStringLiteral("^keycode\\s+(\\d+) = %1\\b").arg(QLatin1String(name)),
                                          QRegularExpression::MultilineOption);
            const QRegularExpressionMatch m = line.match(QString::fromLatin1(xmodmap.readAllStandardOutput()));
            return m.hasMatch() ? m.captured(1).toInt() : 0;
        };
        const int f11 = codesOf("F11"), f12 = codesOf("F12");
        QVERIFY(f11 && f12);
        // F11 moves to F12's key; F12 is left with none.
        QVERIFY(Run(QStringLiteral("xmodmap"), {"-e", QStringLiteral("keycode %1 = F13").arg(f11), "-e",
                                                QStringLiteral("keycode %1 = F11").arg(f12)}));
        QTRY_COMPARE(GlobalHotkeys::KeysymsOfKeycode(std::uint32_t(f12)).front(), std::uint32_t(0xffc8));
        QTRY_VERIFY(!hotkeys_->IsRegistered(HotkeyStop));
        QVERIFY(hotkeys_->IsRegistered(HotkeySpeak));
        QVERIFY(Press(QStringLiteral("F11")));
        QTRY_COMPARE(pressed_, std::vector<int>{HotkeySpeak});
        QVERIFY(Run(QStringLiteral("xmodmap"), {"-e", QStringLiteral("keycode %1 = F11").arg(f11), "-e",
                                                QStringLiteral("keycode %1 = F12").arg(f12)}));
        QTRY_VERIFY(hotkeys_->IsRegistered(HotkeyStop));
    }

    void keysymsOfAKeycode()
    {
        if (!X11())
            QSKIP("needs an X server");
        QVERIFY(Run(QStringLiteral("setxkbmap"), {"-layout", "ru,us"}));
        QProcess xmodmap;
        xmodmap.start(QStringLiteral("xmodmap"), {QStringLiteral("-pke")});
        xmodmap.waitForFinished();
        const QRegularExpression line(QStringLiteral("^keycode\\s+(\\d+) = Cyrillic_ka\\b"),
                                      QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = line.match(QString::fromLatin1(xmodmap.readAllStandardOutput()));
        QVERIFY(m.hasMatch());
        // The Russian letter first, the Latin one of the second group after it.
        QTRY_VERIFY([&] {
            const std::vector<std::uint32_t> syms = GlobalHotkeys::KeysymsOfKeycode(m.captured(1).toUInt());
            return !syms.empty() && syms.front() == 0x6cb
                   && std::find(syms.begin(), syms.end(), std::uint32_t('r')) != syms.end();
        }());
        // Under the Russian layout Ctrl+Alt+R is the same key.
        hotkeys_->RegisterHotkeys({0x0652u, 0, 0, 0, 0, 0});
        QVERIFY(hotkeys_->IsRegistered(HotkeySpeak));
        QVERIFY(Press(QStringLiteral("ctrl+alt+Cyrillic_ka")));
        QTRY_COMPARE(pressed_, std::vector<int>{HotkeySpeak});
        QVERIFY(Run(QStringLiteral("setxkbmap"), {"-layout", "us"}));
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--hold") == 0)
        return Hold(argc, argv);
    QGuiApplication app(argc, argv);
    TestGlobalHotkeys test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_globalhotkeys.moc"
