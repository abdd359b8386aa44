#include "dialogs/HotkeyField.h"

#include <QAccessible>
#include <QAction>
#include <QDialog>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

// Runs on its own X server (with-xvfb): Qt's key events first, then real
// key presses through XTEST, which the field reads by their keycodes.
class TestHotkeyField : public QObject {
    Q_OBJECT

    QDialog *dialog_ = nullptr;
    HotkeyField *field_ = nullptr;
    QPushButton *ok_ = nullptr;

    static bool Run(const QString &program, const QStringList &args)
    {
        return QProcess::execute(program, args) == 0;
    }

private slots:
    void initTestCase()
    {
        dialog_ = new QDialog;
        auto *layout = new QVBoxLayout(dialog_);
        field_ = new HotkeyField(dialog_);
        field_->setAccessibleName(QStringLiteral("Читать:"));
        ok_ = new QPushButton(QStringLiteral("OK"), dialog_);
        ok_->setDefault(true);
        layout->addWidget(field_);
        layout->addWidget(ok_);
        dialog_->show();
        dialog_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog_));
    }
    void cleanupTestCase()
    {
        delete dialog_;
    }
    void init()
    {
        if (!dialog_->isVisible()) {
            dialog_->show();
            dialog_->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(dialog_));
        }
        field_->SetHotkey(0);
        field_->setFocus();
        QTRY_VERIFY(field_->hasFocus());
    }

    void emptyShowsNone()
    {
        QCOMPARE(field_->Hotkey(), std::uint16_t(0));
        QCOMPARE(field_->text(), QStringLiteral("Нет"));
    }

    void records_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        using M = Qt::KeyboardModifiers;
        QTest::newRow("F11") << int(Qt::Key_F11) << M() << 122 << "F11";
        QTest::newRow("Ctrl+F5") << int(Qt::Key_F5) << M(Qt::ControlModifier) << 628 << "Ctrl+F5";
        QTest::newRow("Shift+Alt+A") << int(Qt::Key_A) << M(Qt::ShiftModifier | Qt::AltModifier) << 0x0541
                                     << "Shift+Alt+A";
        QTest::newRow("Ctrl+Insert") << int(Qt::Key_Insert) << M(Qt::ControlModifier) << 0x0A2D << "Ctrl+Insert";
        QTest::newRow("Ctrl+Alt+R") << int(Qt::Key_R) << M(Qt::ControlModifier | Qt::AltModifier) << 0x0652
                                    << "Ctrl+Alt+R";
        QTest::newRow("Ctrl+Delete records") << int(Qt::Key_Delete) << M(Qt::ControlModifier) << 0x0A2E
                                             << "Ctrl+Delete";
        QTest::newRow("Shift+1") << int(Qt::Key_Exclam) << M(Qt::ShiftModifier) << 0x0131 << "Shift+1";
        QTest::newRow("keypad, NumLock off") << int(Qt::Key_Home) << M(Qt::KeypadModifier) << 0x0067 << "Num 7";
        QTest::newRow("Ctrl+keypad Enter") << int(Qt::Key_Enter) << M(Qt::ControlModifier | Qt::KeypadModifier)
                                           << 0x0A0D << "Ctrl+Num Enter";
        QTest::newRow("Super is no modifier here") << int(Qt::Key_F9) << M(Qt::MetaModifier) << 0x78 << "F9";
    }
    void records()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, value);
        QFETCH(QString, text);
        QSignalSpy changed(field_, &HotkeyField::HotkeyChanged);
        QTest::keyClick(field_, Qt::Key(key), modifiers);
        QCOMPARE(int(field_->Hotkey()), value);
        QCOMPARE(field_->text(), text);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<std::uint16_t>(), std::uint16_t(value));
    }

    void backspaceAndDeleteClear_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Backspace") << int(Qt::Key_Backspace);
        QTest::newRow("Delete") << int(Qt::Key_Delete);
    }
    void backspaceAndDeleteClear()
    {
        QFETCH(int, key);
        field_->SetHotkey(628);
        QCOMPARE(field_->text(), QStringLiteral("Ctrl+F5"));
        QSignalSpy changed(field_, &HotkeyField::HotkeyChanged);
        QTest::keyClick(field_, Qt::Key(key));
        QCOMPARE(field_->Hotkey(), std::uint16_t(0));
        QCOMPARE(field_->text(), QStringLiteral("Нет"));
        QCOMPARE(changed.count(), 1);
    }

    void keysOfNoHotkeyChangeNothing()
    {
        field_->SetHotkey(122);
        QSignalSpy changed(field_, &HotkeyField::HotkeyChanged);
        // A Cyrillic letter without a keycode.
        QTest::sendKeyEvent(QTest::Press, field_, Qt::Key(0x0424), QStringLiteral("ф"), Qt::ControlModifier);
        QTest::sendKeyEvent(QTest::Release, field_, Qt::Key(0x0424), QStringLiteral("ф"), Qt::ControlModifier);
        QTest::keyClick(field_, Qt::Key_Exclam);                         // '!' without shift
        QCOMPARE(field_->Hotkey(), std::uint16_t(122));
        QCOMPARE(field_->text(), QStringLiteral("F11"));
        QCOMPARE(changed.count(), 0);
    }

    // As X11 reports them: a modifier's press without itself in the
    // modifiers, its release with it.
    void modifiersAloneShowWhileHeld()
    {
        field_->SetHotkey(122);
        auto send = [this](QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers) {
            QKeyEvent event(type, key, modifiers);
            QCoreApplication::sendEvent(field_, &event);
        };
        send(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
        QCOMPARE(field_->text(), QStringLiteral("Ctrl+"));
        send(QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier);
        QCOMPARE(field_->text(), QStringLiteral("Ctrl+Shift+"));
        send(QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(field_->text(), QStringLiteral("Ctrl+"));
        send(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
        QCOMPARE(field_->text(), QStringLiteral("F11"));
        QCOMPARE(field_->Hotkey(), std::uint16_t(122));
    }

    void setHotkeyKeepsTheLow16Bits()
    {
        field_->SetHotkey(0x3027Au);
        QCOMPARE(field_->Hotkey(), std::uint16_t(0x027A));
        QCOMPARE(field_->text(), QStringLiteral("Ctrl+F11"));
    }

    void accessible()
    {
        field_->SetHotkey(629);
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(field_);
        QVERIFY(a);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Читать:"));
        QCOMPARE(a->text(QAccessible::Value), QStringLiteral("Ctrl+F6"));
    }

    // A combination the field records wins over a shortcut of the window.
    void shortcutsDoNotTakeTheKeys()
    {
        auto *action = new QAction(dialog_);
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
        dialog_->addAction(action);
        QSignalSpy triggered(action, &QAction::triggered);
        QTest::keyClick(field_, Qt::Key_F5, Qt::ControlModifier);
        QCOMPARE(field_->Hotkey(), std::uint16_t(628));
        QCOMPARE(triggered.count(), 0);
        delete action;
    }

    void tabEscAndEnterBelongToTheDialog()
    {
        QTest::keyClick(field_, Qt::Key_Tab);
        QTRY_VERIFY(ok_->hasFocus());
        QCOMPARE(field_->Hotkey(), std::uint16_t(0));
        field_->setFocus();
        QTRY_VERIFY(field_->hasFocus());

        QSignalSpy accepted(dialog_, &QDialog::accepted);
        QSignalSpy rejected(dialog_, &QDialog::rejected);
        QObject::connect(ok_, &QPushButton::clicked, dialog_, &QDialog::accept);
        QTest::keyClick(field_, Qt::Key_Return);
        QCOMPARE(accepted.count(), 1);
        dialog_->show();
        field_->setFocus();
        QTest::keyClick(field_, Qt::Key_Escape);
        QCOMPARE(rejected.count(), 1);
        QCOMPARE(field_->Hotkey(), std::uint16_t(0));
    }

    // Real keys, read by their keycode: under a Russian layout Ctrl+Alt+R
    // is still Ctrl+Alt+R.
    void realKeys_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("value");
        QTest::newRow("F11") << "us" << "F11" << 122;
        QTest::newRow("Ctrl+F5") << "us" << "ctrl+F5" << 628;
        QTest::newRow("Shift+Alt+A") << "us" << "shift+alt+a" << 0x0541;
        QTest::newRow("Ctrl+Insert") << "us" << "ctrl+Insert" << 0x0A2D;
        QTest::newRow("Shift+1") << "us" << "shift+1" << 0x0131;
        QTest::newRow("Ctrl+Alt+R, Russian layout") << "ru,us" << "ctrl+alt+Cyrillic_ka" << 0x0652;
        QTest::newRow("Ctrl+period key, Russian layout") << "ru,us" << "ctrl+Cyrillic_yu" << 0x02BE;
        QTest::newRow("keypad 7, NumLock off") << "us" << "KP_Home" << 0x0067;
        QTest::newRow("keypad Enter") << "us" << "ctrl+KP_Enter" << 0x0A0D;
    }
    void realKeys()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        QFETCH(QString, layout);
        QFETCH(QString, keys);
        QFETCH(int, value);
        QVERIFY(Run(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), layout}));
        QVERIFY(Run(QStringLiteral("xdotool"),
                    {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(dialog_->winId())}));
        QVERIFY(Run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}));
        QTRY_COMPARE(int(field_->Hotkey()), value);
        QVERIFY(Run(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("us")}));
    }
};

QTEST_MAIN(TestHotkeyField)
#include "tst_hotkeyfield.moc"
