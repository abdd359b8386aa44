// The options dialog over the real settings store and a real recorder on the
// private sound server; the hotkeys it hands over are kept by the test.
#include "dialogs/HotkeyField.h"
#include "dialogs/OptionsDialog.h"
#include "recording/BitrateTable.h"
#include "recording/Mp3Writer.h"
#include "support/Mp3Probe.h"
#include "support/ReadingFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimeEdit>
#include <QSettings>
#include <QtTest>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

Q_DECLARE_METATYPE(GlobalHotkeys::Values)

namespace {

constexpr std::uint32_t Absent = 0xDEADBEEF;
constexpr std::uint32_t CtrlAltR = 0x0652, F9 = 120, F11 = 122, F12 = 123, CtrlF5 = 628, CtrlF6 = 629;

// The control named `name` whose kind the value set into it takes.
template <typename T> T *Find(const QWidget &dialog, const QString &name)
{
    for (T *w : dialog.findChildren<T *>())
        if (w->accessibleName() == name)
            return w;
    return nullptr;
}

QWidget *ControlFor(const QWidget &dialog, const QString &name, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return Find<QCheckBox>(dialog, name);
    case QMetaType::QTime: return Find<QTimeEdit>(dialog, name);
    case QMetaType::QString: return Find<QLineEdit>(dialog, name);
    case QMetaType::UInt: return Find<HotkeyField>(dialog, name);
    default:
        if (QWidget *w = Find<QSpinBox>(dialog, name))
            return w;
        if (QWidget *w = Find<QSlider>(dialog, name))
            return w;
        return Find<QComboBox>(dialog, name);
    }
}

// Sets a control as the user would leave it.
bool SetControl(const QWidget &dialog, const QString &name, const QVariant &value)
{
    QWidget *w = ControlFor(dialog, name, value);
    if (!w)
        return false;
    if (auto *box = qobject_cast<QCheckBox *>(w))
        box->setChecked(value.toBool());
    else if (auto *time = qobject_cast<QTimeEdit *>(w))
        time->setTime(value.toTime());
    else if (auto *hotkey = qobject_cast<HotkeyField *>(w))
        hotkey->SetHotkey(value.toUInt());
    else if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->setText(value.toString());
    else if (auto *spin = qobject_cast<QSpinBox *>(w))
        spin->setValue(value.toInt());
    else if (auto *slider = qobject_cast<QSlider *>(w))
        slider->setValue(value.toInt());
    else if (auto *list = qobject_cast<QComboBox *>(w))
        list->setCurrentIndex(value.toInt());
    return true;
}

QPushButton *Button(const QWidget &dialog, const QString &text)
{
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// The copy in AppState of a setting, where it has one.
QVariant CopyOf(const QString &setting)
{
    static const QMap<QString, std::function<QVariant()>> copies{
        {"EscapeExit", [] { return QVariant(uint(AppState.EscapeExit)); }},
        {"SpeakText", [] { return QVariant(uint(AppState.SpeakText)); }},
        {"SpeakHint", [] { return QVariant(uint(AppState.SpeakHint)); }},
        {"SaveWindowsPos", [] { return QVariant(uint(AppState.SaveWindowsPos)); }},
        {"SaveCaretPos", [] { return QVariant(uint(AppState.SaveCaretPos)); }},
        {"MinimizeToTray", [] { return QVariant(uint(AppState.MinimizeToTray)); }},
        {"Dictionary", [] { return QVariant(uint(AppState.Dictionary)); }},
        {"CheckTimeOut", [] { return QVariant(uint(AppState.CheckTimeOut)); }},
        {"Delta", [] { return QVariant(uint(AppState.Delta)); }},
        {"RecordTimeOut", [] { return QVariant(uint(AppState.RecordTimeOut)); }},
        {"Mp3Buffer", [] { return QVariant(uint(AppState.Mp3Buffer)); }},
        {"Bitrate", [] { return QVariant(uint(AppState.Bitrate)); }},
        {"Priority", [] { return QVariant(uint(AppState.Priority)); }},
        {"Mp3File", [] { return QVariant(AppState.Mp3File); }},
    };
    const auto it = copies.find(setting);
    return it == copies.end() ? QVariant() : (*it)();
}

// Where a hotkey setting sits in the values handed over (id order).
int HotkeyIndex(const QString &setting)
{
    static const QStringList ids{"hotSpeak", "hotStop", "hotSpeakBuf", "hotSpeakAlien", "hotHide", "hotShow"};
    return int(ids.indexOf(setting));
}

QVariant Stored(const QString &setting)
{
    if (setting == QLatin1String("Mp3File"))
        return ReadSettingString(setting, 261);
    return QVariant(uint(ReadSettingDword(setting, Absent)));
}

} // namespace

class TestOptionsDialog : public QObject {
    Q_OBJECT

    ReadingFixture fx_;
    QString dir_;
    int suspended_ = 0;
    QList<GlobalHotkeys::Values> applied_;

    // The copies as a run has them, none of them the default, and the stored
    // "OneProgram" off.
    void StartState()
    {
        AppState.hotSpeak = F11;
        AppState.hotStop = F12;
        AppState.hotSpeakBuf = F9;
        AppState.hotSpeakAlien = 0;
        AppState.hotHide = CtrlF5;
        AppState.hotShow = CtrlF6;
        AppState.EscapeExit = false;
        AppState.SpeakText = false;
        AppState.SpeakHint = true;
        AppState.SaveWindowsPos = true;
        AppState.SaveCaretPos = true;
        AppState.MinimizeToTray = false;
        AppState.Dictionary = true;
        AppState.CheckTimeOut = false;
        AppState.Delta = 9;
        AppState.RecordTimeOut = 3725;
        AppState.Mp3File = dir_ + QStringLiteral("/rec.mp3");
        AppState.Bitrate = 3;
        AppState.Priority = 2;
        Set<Setting::OneProgram>(0);
    }

    std::unique_ptr<OptionsDialog> Open()
    {
        HotkeyRegistration hotkeys{[this] { ++suspended_; },
                                   [this](const GlobalHotkeys::Values &v) { applied_ << v; }};
        auto dialog = std::make_unique<OptionsDialog>(fx_.host, std::move(hotkeys), fx_.recording.get(), nullptr);
        dialog->show();
        return dialog;
    }

private slots:
    void init()
    {
        fx_.SetUp();
        dir_ = TestHome() + QStringLiteral("/out");
        QDir().mkpath(dir_);
        // The recorder as start-up makes it: blocks of 32 KB, four of them.
        WriteSettingDword(QStringLiteral("Mp3Buffer"), 32);
        fx_.CreateRecording();
        QVERIFY(fx_.recording->Recorder());
        QCOMPARE(fx_.recording->Recorder()->BufferCount, 4);
        StartState();
        suspended_ = 0;
        applied_.clear();
    }
    void cleanup()
    {
        fx_.TearDown();
        // The stops a time limit posts for every block until the capture
        // ends must not reach the next case's commands.
        QCoreApplication::processEvents();
    }

    void showsEveryGroupInTwoColumns()
    {
        auto dialog = Open();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Параметры программы"));
        QMap<QString, QGroupBox *> groups;
        for (QGroupBox *g : dialog->findChildren<QGroupBox *>())
            groups[g->title()] = g;
        QCOMPARE(groups.keys(),
                 QStringList({"Ассоциация с файлами", "Горячие клавиши (глобальные акселераторы)", "Запись речи в файл",
                              "Общие настройки", "Формат абзаца"}));
        QVERIFY(!groups["Формат абзаца"]->isEnabled());
        QVERIFY(!groups["Ассоциация с файлами"]->isEnabled());
        for (const char *g : {"Общие настройки", "Горячие клавиши (глобальные акселераторы)", "Запись речи в файл"})
            QVERIFY(groups[g]->isEnabled());
        QStringList paragraph;
        for (QWidget *w : groups["Формат абзаца"]->findChildren<QWidget *>())
            if (auto *label = qobject_cast<QLabel *>(w))
                paragraph << label->text();
            else if (auto *box = qobject_cast<QCheckBox *>(w))
                paragraph << box->text();
        paragraph.sort();
        QCOMPARE(paragraph, QStringList({"Левая граница:", "Определять абзац по отступу", "Отступ:", "Правая граница:"}));
        QCOMPARE(groups["Формат абзаца"]->findChildren<QSpinBox *>().size(), 4);
        QVERIFY(Button(*groups["Ассоциация с файлами"], QStringLiteral("Сохранить")));
        QVERIFY(Find<QLineEdit>(*groups["Ассоциация с файлами"], QStringLiteral("Расширение файла:")));

        // General options and hotkeys on the left, one above the other;
        // recording on the right; OK and Отмена below, at the right.
        const auto rect = [&](QWidget *w) { return QRect(w->mapTo(dialog.get(), QPoint()), w->size()); };
        const QRect general = rect(groups["Общие настройки"]);
        const QRect paragraphRect = rect(groups["Формат абзаца"]);
        const QRect keys = rect(groups["Горячие клавиши (глобальные акселераторы)"]);
        const QRect recording = rect(groups["Запись речи в файл"]);
        const QRect association = rect(groups["Ассоциация с файлами"]);
        QVERIFY(general.bottom() < paragraphRect.top() && paragraphRect.bottom() < keys.top());
        QVERIFY(recording.bottom() < association.top());
        QVERIFY(general.right() < recording.left() && keys.right() < association.left());
        QPushButton *ok = Button(*dialog, QStringLiteral("OK"));
        QPushButton *cancel = Button(*dialog, QStringLiteral("Отмена"));
        QVERIFY(ok && cancel);
        QVERIFY(ok->isDefault());
        QVERIFY(rect(ok).top() > keys.bottom() && rect(ok).top() > association.bottom());
        QVERIFY(rect(ok).right() < rect(cancel).left());
        QVERIFY(rect(ok).left() > recording.left());
        QVERIFY(dialog->width() - rect(cancel).right() < 30);
    }

    void showsTheListsAndRanges()
    {
        auto dialog = Open();
        QComboBox *priority = Find<QComboBox>(*dialog, QStringLiteral("Приоритет"));
        QComboBox *format = Find<QComboBox>(*dialog, QStringLiteral("Формат"));
        QVERIFY(priority && format);
        QStringList priorities, formats;
        for (int i = 0; i < priority->count(); ++i)
            priorities << priority->itemText(i);
        for (int i = 0; i < format->count(); ++i)
            formats << format->itemText(i);
        QCOMPARE(priorities, QStringList({"В реальном времени", "Высокий", "Нормальный", "Ждущий"}));
        QCOMPARE(formats.size(), 18);
        QCOMPARE(formats.first(), QStringLiteral("Stereo, 128kbps"));
        QCOMPARE(formats.at(8), QStringLiteral("Stereo, 32kbps"));
        QCOMPARE(formats.at(9), QStringLiteral("Mono, 128kbps"));
        QCOMPARE(formats.last(), QStringLiteral("Mono, 32kbps"));
        QCOMPARE(priority->currentIndex(), 2);
        QCOMPARE(format->currentIndex(), 3);

        QSpinBox *delta = Find<QSpinBox>(*dialog, QStringLiteral("Читать на линии:"));
        QVERIFY(delta);
        QCOMPARE(delta->minimum(), 1);
        QCOMPARE(delta->maximum(), 255);
        QCOMPARE(delta->value(), 9);
        QSlider *buffer = Find<QSlider>(*dialog, QStringLiteral("Буфер записи:"));
        QVERIFY(buffer);
        QCOMPARE(buffer->minimum(), 1);
        QCOMPARE(buffer->maximum(), 256);
        QCOMPARE(buffer->tickInterval(), 15);
        QVERIFY(buffer->tickPosition() != QSlider::NoTicks);
        QCOMPARE(buffer->value(), 32);
        QStringList labels;
        for (QLabel *l : dialog->findChildren<QLabel *>())
            labels << l->text();
        QVERIFY(labels.contains("1K") && labels.contains("256K") && labels.contains("32K"));
        QTimeEdit *time = Find<QTimeEdit>(*dialog, QStringLiteral("Автостоп через"));
        QVERIFY(time);
        QCOMPARE(time->displayFormat(), QStringLiteral("HH:mm:ss"));
        QCOMPARE(Find<QLineEdit>(*dialog, QStringLiteral("Выходной файл (mp3):"))->text(), AppState.Mp3File);
        QVERIFY(Button(*dialog, QStringLiteral("...")));

        // The hotkeys, the one for another program's window and its label
        // disabled.
        const QList<std::pair<QString, QString>> shown{{"Читать:", "F11"},        {"Читать буфер обмена:", "F9"},
                                                       {"Остановить:", "F12"},    {"Читать в чужом окне:", "Нет"},
                                                       {"Спрятать:", "Ctrl+F5"}, {"Показать окно:", "Ctrl+F6"}};
        for (const auto &[name, text] : shown) {
            HotkeyField *field = Find<HotkeyField>(*dialog, name);
            QVERIFY2(field, qPrintable(name));
            QCOMPARE(field->text(), text);
            QVERIFY2(field->isEnabled() == (name != QStringLiteral("Читать в чужом окне:")), qPrintable(name));
        }
        for (QLabel *l : dialog->findChildren<QLabel *>())
            if (l->text() == QStringLiteral("Читать в чужом окне:"))
                QVERIFY(!l->isEnabled());
    }

    // Every control a user reaches is named after its label, and Tab goes
    // through them in the table's order.
    void everyControlNamedAndInTabOrder()
    {
        auto dialog = Open();
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        for (QWidget *w : dialog->findChildren<QWidget *>()) {
            if (w->focusPolicy() == Qt::NoFocus || qobject_cast<QAbstractSpinBox *>(w->parentWidget())
                || qobject_cast<QComboBox *>(w->parentWidget()))
                continue;
            QVERIFY2(!w->accessibleName().isEmpty(), w->metaObject()->className());
        }
        QStringList order;
        QWidget *first = QApplication::focusWidget();
        QVERIFY(first);
        for (QWidget *w = first; order.size() < 40;) {
            order << w->accessibleName();
            QTest::keyClick(w, Qt::Key_Tab);
            w = QApplication::focusWidget();
            if (w == first)
                break;
        }
        QCOMPARE(order, QStringList({"Сохранять позицию и размеры окна", "Сохранять позицию курсора в тексте",
                                     "Минимизировать в трей", "Выход из программы по Escape",
                                     "Запускать всегда один экземпляр программы", "Читать на линии:",
                                     "Использовать словарь пользователя",
                                     "Озвучивать подсказки, меню и заголовки окон", "Озвучивать набираемый текст",
                                     "Читать:", "Читать буфер обмена:", "Остановить:", "Спрятать:",
                                     "Показать окно:", "Приоритет", "Формат", "Буфер записи:", "Автостоп через",
                                     // the time's hours, minutes and seconds
                                     "Автостоп через", "Автостоп через", "Автостоп через",
                                     "Выходной файл (mp3):", "...", "OK", "Отмена"}));
    }

    // One control changed (or none), OK: the setting stored and its copy
    // set; every other value is stored too.
    void okStoresEachControl_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QVariant>("value");   // invalid: left as shown
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QVariant>("stored");
        const QVariant shown;
        auto row = [](const char *name, const QString &control, const QVariant &value, const char *setting,
                      const QVariant &stored) {
            QTest::newRow(name) << control << value << QString::fromLatin1(setting) << stored;
        };
        row("101 ticked", "Сохранять позицию и размеры окна", false, "SaveWindowsPos", 0u);
        row("101 as shown", "Сохранять позицию и размеры окна", shown, "SaveWindowsPos", 1u);
        row("102", "Сохранять позицию курсора в тексте", false, "SaveCaretPos", 0u);
        row("103", "Минимизировать в трей", true, "MinimizeToTray", 1u);
        row("103 as shown", "Минимизировать в трей", shown, "MinimizeToTray", 0u);
        row("132", "Выход из программы по Escape", true, "EscapeExit", 1u);
        row("139", "Запускать всегда один экземпляр программы", true, "OneProgram", 1u);
        row("139 as shown", "Запускать всегда один экземпляр программы", shown, "OneProgram", 0u);
        row("107", "Использовать словарь пользователя", false, "Dictionary", 0u);
        row("108", "Озвучивать подсказки, меню и заголовки окон", false, "SpeakHint", 0u);
        row("135", "Озвучивать набираемый текст", true, "SpeakText", 1u);
        row("126", "Автостоп через", true, "CheckTimeOut", 1u);
        row("Delta", "Читать на линии:", 200, "Delta", 200u);
        row("Delta 255", "Читать на линии:", 255, "Delta", 255u);
        row("Delta as shown", "Читать на линии:", shown, "Delta", 9u);
        row("time 00:00:30", "Автостоп через", QTime(0, 0, 30), "RecordTimeOut", 30u);
        row("time 23:59:59", "Автостоп через", QTime(23, 59, 59), "RecordTimeOut", 86399u);
        row("time as shown", "Автостоп через", shown, "RecordTimeOut", 3725u);
        row("buffer", "Буфер записи:", 128, "Mp3Buffer", 128u);
        row("buffer as shown", "Буфер записи:", shown, "Mp3Buffer", 32u);
        row("format", "Формат", 0, "Bitrate", 0u);
        row("format as shown", "Формат", shown, "Bitrate", 3u);
        row("priority", "Приоритет", 3, "Priority", 3u);
        row("priority as shown", "Приоритет", shown, "Priority", 2u);
        row("file", "Выходной файл (mp3):", QStringLiteral("/tmp/Запись.mp3"), "Mp3File", "/tmp/Запись.mp3");
        row("file as shown", "Выходной файл (mp3):", shown, "Mp3File", TestHome() + "/out/rec.mp3");
        row("104", "Читать:", CtrlAltR, "hotSpeak", CtrlAltR);
        row("104 cleared", "Читать:", 0u, "hotSpeak", 0u);
        row("104 as shown", "Читать:", shown, "hotSpeak", F11);
        row("118", "Читать буфер обмена:", 0x0A2Du, "hotSpeakBuf", 0x0A2Du);
        row("121", "Остановить:", CtrlAltR, "hotStop", CtrlAltR);
        row("119", "Читать в чужом окне:", 0x0541u, "hotSpeakAlien", 0x0541u);
        row("134", "Спрятать:", F9 | 0x0100u, "hotHide", F9 | 0x0100u);
        row("120", "Показать окно:", 0u, "hotShow", 0u);
    }
    void okStoresEachControl()
    {
        QFETCH(QString, control);
        QFETCH(QVariant, value);
        QFETCH(QString, setting);
        QFETCH(QVariant, stored);
        auto dialog = Open();
        if (value.isValid())
            QVERIFY2(SetControl(*dialog, control, value), qPrintable(control));
        QVERIFY(applied_.isEmpty());
        QTest::mouseClick(Button(*dialog, QStringLiteral("OK")), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), 1);

        QCOMPARE(Stored(setting), stored);
        const QVariant copy = CopyOf(setting);
        if (copy.isValid())
            QCOMPARE(copy, stored);
        // The hotkeys shown are handed over once, in id order.
        QCOMPARE(applied_.size(), 1);
        if (const int k = HotkeyIndex(setting); k >= 0)
            QCOMPARE(applied_.first()[std::size_t(k)], stored.toUInt());
        // Every value is stored, changed or not.
        for (const char *name : {"hotSpeak", "hotSpeakBuf", "hotStop", "hotSpeakAlien", "hotHide", "hotShow",
                                 "OneProgram", "EscapeExit", "SpeakText", "SpeakHint", "SaveWindowsPos",
                                 "SaveCaretPos", "MinimizeToTray", "Dictionary", "CheckTimeOut", "Delta",
                                 "RecordTimeOut", "Mp3Buffer", "Bitrate", "Priority"})
            QVERIFY2(ReadSettingDword(QLatin1String(name), Absent) != Absent, name);
        QVERIFY(!ReadSettingString(QStringLiteral("Mp3File"), 261).isEmpty());
        // A new recorder of two blocks of the size, also when unchanged.
        QCOMPARE(fx_.recording->Recorder()->BufferSize, std::int32_t(AppState.Mp3Buffer * 1024));
        QCOMPARE(fx_.recording->Recorder()->BufferCount, 2);
    }

    void okAppliesThePriority()
    {
        // A thread already running, as speech and sound run on their own.
        std::atomic<pid_t> tid = 0;
        std::atomic<bool> done = false;
        std::thread worker([&] {
            tid = gettid();
            while (!done)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        QTRY_VERIFY(tid != 0);
        auto dialog = Open();
        QVERIFY(SetControl(*dialog, QStringLiteral("Приоритет"), 3));
        QTest::mouseClick(Button(*dialog, QStringLiteral("OK")), Qt::LeftButton);
        QCOMPARE(getpriority(PRIO_PROCESS, 0), 19);
        QCOMPARE(getpriority(PRIO_PROCESS, id_t(tid)), 19);
        done = true;
        worker.join();
    }

    // An empty file name is stored as given; the run goes on with the name
    // a start-up would make of it.
    void okWithoutAFileName()
    {
        auto dialog = Open();
        QVERIFY(SetControl(*dialog, QStringLiteral("Выходной файл (mp3):"), QString()));
        QTest::mouseClick(Button(*dialog, QStringLiteral("OK")), Qt::LeftButton);
        QCOMPARE(ReadSettingString(QStringLiteral("Mp3File"), 261), QString());
        QVERIFY(QSettings(SettingsFilePath(), QSettings::IniFormat).contains(QStringLiteral("Mp3File")));
        QCOMPARE(AppState.Mp3File, QStringLiteral("file.mp3"));
    }

    void timeShownAndTaken_data()
    {
        QTest::addColumn<uint>("seconds");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << 0u << "00:00:00";
        QTest::newRow("3725 s") << 3725u << "01:02:05";
        QTest::newRow("30 s") << 30u << "00:00:30";
        QTest::newRow("the last second of a day") << 86399u << "23:59:59";
    }
    void timeShownAndTaken()
    {
        QFETCH(uint, seconds);
        QFETCH(QString, shown);
        AppState.RecordTimeOut = seconds;
        auto dialog = Open();
        QTimeEdit *time = Find<QTimeEdit>(*dialog, QStringLiteral("Автостоп через"));
        QCOMPARE(time->text(), shown);
        QCOMPARE(OptionsDialog::TimeOfTimeOut(seconds).toString(QStringLiteral("HH:mm:ss")), shown);
        QCOMPARE(OptionsDialog::TimeOutOfTime(QTime::fromString(shown, QStringLiteral("HH:mm:ss"))), seconds);
    }

    // Values no list or range holds: the default entry or the nearest end
    // is shown, so that OK stores a value the program knows. A time of a day
    // or more shows as the day's last second and stays unless another is set.
    void valuesOutsideTheirRange_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<uint>("copy");
        QTest::addColumn<QVariant>("value");   // set before OK; invalid: left as shown
        QTest::addColumn<uint>("stored");
        const QVariant shown;
        QTest::newRow("Delta 0 (256 in a byte)") << "Delta" << 0u << shown << 1u;
        QTest::newRow("Priority 7") << "Priority" << 7u << shown << 1u;
        QTest::newRow("Priority -1") << "Priority" << 0xFFFFFFFFu << shown << 1u;
        QTest::newRow("Bitrate 18") << "Bitrate" << 18u << shown << 17u;
        QTest::newRow("Mp3Buffer 0") << "Mp3Buffer" << 0u << shown << 1u;
        QTest::newRow("Mp3Buffer 1000") << "Mp3Buffer" << 1000u << shown << 256u;
        QTest::newRow("RecordTimeOut a day") << "RecordTimeOut" << 86400u << shown << 86400u;
        QTest::newRow("RecordTimeOut 25 h") << "RecordTimeOut" << 90000u << shown << 90000u;
        QTest::newRow("RecordTimeOut 25 h, set") << "RecordTimeOut" << 90000u << QVariant(QTime(0, 30)) << 1800u;
    }
    void valuesOutsideTheirRange()
    {
        QFETCH(QString, setting);
        QFETCH(uint, copy);
        QFETCH(QVariant, value);
        QFETCH(uint, stored);
        if (setting == QLatin1String("Delta"))
            AppState.Delta = std::uint8_t(copy);
        else if (setting == QLatin1String("Priority"))
            AppState.Priority = copy;
        else if (setting == QLatin1String("Bitrate"))
            AppState.Bitrate = copy;
        else if (setting == QLatin1String("Mp3Buffer"))
            AppState.Mp3Buffer = copy;
        else
            AppState.RecordTimeOut = copy;
        auto dialog = Open();
        if (setting == QLatin1String("RecordTimeOut"))
            QCOMPARE(Find<QTimeEdit>(*dialog, QStringLiteral("Автостоп через"))->text(), QStringLiteral("23:59:59"));
        if (value.isValid())
            QVERIFY(SetControl(*dialog, QStringLiteral("Автостоп через"), value));
        QTest::mouseClick(Button(*dialog, QStringLiteral("OK")), Qt::LeftButton);
        QCOMPARE(ReadSettingDword(setting, Absent), stored);
        QCOMPARE(CopyOf(setting).toUInt(), stored);
    }

    // The track bar sets the buffer size at once and shows it.
    void bufferSizeShownAndTakenAtOnce()
    {
        AppState.Mp3Buffer = 64;
        auto dialog = Open();
        QLabel *size = nullptr;
        for (QLabel *l : dialog->findChildren<QLabel *>())
            if (l->text() == QLatin1String("64K"))
                size = l;
        QVERIFY(size);
        QSlider *buffer = Find<QSlider>(*dialog, QStringLiteral("Буфер записи:"));
        buffer->setFocus();
        QTest::keyClick(buffer, Qt::Key_End);
        QCOMPARE(size->text(), QStringLiteral("256K"));
        QCOMPARE(AppState.Mp3Buffer, 256u);
        QTest::keyClick(buffer, Qt::Key_Home);
        QCOMPARE(size->text(), QStringLiteral("1K"));
        buffer->setValue(128);
        QCOMPARE(size->text(), QStringLiteral("128K"));
        QCOMPARE(AppState.Mp3Buffer, 128u);
    }

    // Cancel, Esc and the close box: the hotkeys shown take effect unstored;
    // of the rest only the buffer size and the chosen file stay, in memory.
    void cancelKeepsOnlyBufferFileAndHotkeys_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Отмена") << "button";
        QTest::newRow("Esc") << "escape";
        QTest::newRow("close box") << "close";
    }
    void cancelKeepsOnlyBufferFileAndHotkeys()
    {
        QFETCH(QString, how);
        const AppStateRecord before = AppState;
        Mp3Writer *recorder = fx_.recording->Recorder();
        const QString chosen = dir_ + QStringLiteral("/chosen.mp3");
        fx_.host.recordingChoice = chosen;
        auto dialog = Open();
        QCOMPARE(suspended_, 1);
        for (const char *box : {"Сохранять позицию и размеры окна", "Минимизировать в трей", "Автостоп через",
                                "Запускать всегда один экземпляр программы"})
            QVERIFY(SetControl(*dialog, QString::fromUtf8(box), !Find<QCheckBox>(*dialog, QString::fromUtf8(box))->isChecked()));
        QVERIFY(SetControl(*dialog, QStringLiteral("Читать на линии:"), 100));
        QVERIFY(SetControl(*dialog, QStringLiteral("Автостоп через"), QTime(0, 30)));
        QVERIFY(SetControl(*dialog, QStringLiteral("Формат"), 0));
        QVERIFY(SetControl(*dialog, QStringLiteral("Приоритет"), 0));
        QVERIFY(SetControl(*dialog, QStringLiteral("Читать:"), CtrlAltR));
        QVERIFY(SetControl(*dialog, QStringLiteral("Буфер записи:"), 128));
        QTest::mouseClick(Button(*dialog, QStringLiteral("...")), Qt::LeftButton);
        QCOMPARE(fx_.host.recordingProposed, QStringList{before.Mp3File});
        QCOMPARE(AppState.Mp3File, chosen);
        QCOMPARE(Find<QLineEdit>(*dialog, QStringLiteral("Выходной файл (mp3):"))->text(), chosen);

        if (how == QLatin1String("button"))
            QTest::mouseClick(Button(*dialog, QStringLiteral("Отмена")), Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(Find<HotkeyField>(*dialog, QStringLiteral("Читать:")), Qt::Key_Escape);
        else
            dialog->close();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), 2);

        // The hotkeys shown, handed over and not stored.
        QCOMPARE(applied_.size(), 1);
        QCOMPARE(applied_.first(), (GlobalHotkeys::Values{CtrlAltR, F12, F9, 0, CtrlF5, CtrlF6}));
        // Nothing is stored but what was before.
        const QSettings file(SettingsFilePath(), QSettings::IniFormat);
        QStringList keys = file.allKeys();
        keys.sort();
        QCOMPARE(keys, QStringList({"Mp3Buffer", "OneProgram"}));
        QCOMPARE(ReadSettingDword(QStringLiteral("OneProgram"), Absent), 0u);
        QCOMPARE(ReadSettingDword(QStringLiteral("Mp3Buffer"), Absent), 32u);
        // In memory the buffer size and the file chosen; no new recorder.
        QCOMPARE(AppState.Mp3Buffer, 128u);
        QCOMPARE(AppState.Mp3File, chosen);
        QCOMPARE(fx_.recording->Recorder(), recorder);
        QCOMPARE(recorder->BufferCount, 4);
        QCOMPARE(AppState.SaveWindowsPos, before.SaveWindowsPos);
        QCOMPARE(AppState.MinimizeToTray, before.MinimizeToTray);
        QCOMPARE(AppState.CheckTimeOut, before.CheckTimeOut);
        QCOMPARE(AppState.Delta, before.Delta);
        QCOMPARE(AppState.RecordTimeOut, before.RecordTimeOut);
        QCOMPARE(AppState.Bitrate, before.Bitrate);
        QCOMPARE(AppState.Priority, before.Priority);

        // Opened again, it shows them.
        auto again = Open();
        QCOMPARE(Find<QSlider>(*again, QStringLiteral("Буфер записи:"))->value(), 128);
        QCOMPARE(Find<QLineEdit>(*again, QStringLiteral("Выходной файл (mp3):"))->text(), chosen);
        QCOMPARE(Find<QSpinBox>(*again, QStringLiteral("Читать на линии:"))->value(), 9);
        again->reject();
    }

    // The chooser starts at the file in memory, not at what the field holds;
    // cancelled, it changes nothing.
    void chooserCancelled()
    {
        auto dialog = Open();
        QVERIFY(SetControl(*dialog, QStringLiteral("Выходной файл (mp3):"), QStringLiteral("typed.mp3")));
        QTest::mouseClick(Button(*dialog, QStringLiteral("...")), Qt::LeftButton);
        QCOMPARE(fx_.host.recordingProposed, QStringList{dir_ + QStringLiteral("/rec.mp3")});
        QCOMPARE(AppState.Mp3File, dir_ + QStringLiteral("/rec.mp3"));
        QCOMPARE(Find<QLineEdit>(*dialog, QStringLiteral("Выходной файл (mp3):"))->text(), QStringLiteral("typed.mp3"));
        dialog->reject();
    }

    // A recording running when OK is pressed goes on with its own recorder
    // and format; the next one gets the new buffer size.
    void okDuringARecordingLeavesItIntact()
    {
        AppState.Bitrate = 9;   // mono, 128 kbit/s
        fx_.recording->StartRecording();
        QVERIFY(AppState.Recording);
        Mp3Writer *running = fx_.recording->Recorder();
        QTRY_VERIFY(running->DoneCount > 1);

        auto dialog = Open();
        QVERIFY(SetControl(*dialog, QStringLiteral("Буфер записи:"), 16));
        QVERIFY(SetControl(*dialog, QStringLiteral("Формат"), 0));
        QTest::mouseClick(Button(*dialog, QStringLiteral("OK")), Qt::LeftButton);
        QVERIFY(AppState.Recording);
        QCOMPARE(fx_.recording->Recorder(), running);
        QVERIFY(running->Opened);
        QCOMPARE(running->Job().bitrate, 9u);
        const int done = running->DoneCount;
        QTRY_VERIFY(running->DoneCount > done + 1);

        fx_.recording->StopRecording();
        QVERIFY(!AppState.Recording);
        QCOMPARE(fx_.recording->Recorder()->BufferSize, 16 * 1024);
        QCOMPARE(fx_.recording->Recorder()->BufferCount, 2);
        const DecodedPcm d = DecodeMp3(dir_ + QStringLiteral("/rec.mp3"), dir_ + QStringLiteral("/rec.wav"));
        QVERIFY2(d.ok, qPrintable(d.error));
        QCOMPARE(d.channels, 1);
        QVERIFY(d.frames() > 0);
    }

    // The automatic stop OK takes applies to the recording running: switched
    // on with a time already past, its next block posts the stop; switched
    // off, the old limit passes without one. Cancel leaves it as it was.
    void automaticStopDuringARecording_data()
    {
        QTest::addColumn<bool>("checkBefore");
        QTest::addColumn<uint>("limitBefore");
        QTest::addColumn<bool>("checkShown");
        QTest::addColumn<QTime>("timeShown");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("stops");
        QTest::newRow("switched on") << false << 3725u << true << QTime(0, 0, 1) << true << true;
        QTest::newRow("switched on, cancelled") << false << 3725u << true << QTime(0, 0, 1) << false << false;
        QTest::newRow("switched off") << true << 2u << false << QTime(0, 0, 2) << true << false;
    }
    void automaticStopDuringARecording()
    {
        QFETCH(bool, checkBefore);
        QFETCH(uint, limitBefore);
        QFETCH(bool, checkShown);
        QFETCH(QTime, timeShown);
        QFETCH(bool, ok);
        QFETCH(bool, stops);
        AppState.CheckTimeOut = checkBefore;
        AppState.RecordTimeOut = limitBefore;
        fx_.recording->StartRecording();
        QVERIFY(AppState.Recording);
        Mp3Writer *running = fx_.recording->Recorder();
        QTRY_VERIFY(running->DoneCount > 1);
        if (stops)
            QTest::qWait(1000);   // the time set is past
        auto dialog = Open();
        QVERIFY(SetControl(*dialog, QStringLiteral("Автостоп через"), checkShown));
        QVERIFY(SetControl(*dialog, QStringLiteral("Автостоп через"), timeShown));
        QVERIFY(!fx_.commands.contains(Command::StopReading));
        QTest::mouseClick(Button(*dialog, ok ? QStringLiteral("OK") : QStringLiteral("Отмена")), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        if (stops) {
            QTRY_VERIFY_WITH_TIMEOUT(fx_.commands.contains(Command::StopReading), 2000);
        } else {
            QTest::qWait(3000);
            QVERIFY(!fx_.commands.contains(Command::StopReading));
            QVERIFY(running->DoneCount > 10);
        }
        QVERIFY(AppState.Recording);
        fx_.recording->StopRecording();
    }

    // The hotkeys are released as the dialog opens, and handed back once.
    void hotkeysReleasedWhileOpen()
    {
        auto dialog = Open();
        QCOMPARE(suspended_, 1);
        QVERIFY(applied_.isEmpty());
        dialog->reject();
        QCOMPARE(suspended_, 1);
        QCOMPARE(applied_.size(), 1);
        QCOMPARE(applied_.first(), (GlobalHotkeys::Values{F11, F12, F9, 0, CtrlF5, CtrlF6}));
    }
};

QTEST_MAIN(TestOptionsDialog)
#include "tst_optionsdialog.moc"
