#include "dialogs/OptionsDialog.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "core/UiHost.h"
#include "dialogs/HotkeyField.h"
#include "platform/ProcessPriority.h"
#include "reading/RecordingControl.h"
#include "recording/BitrateTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The priority list, in "Priority" order.
const char16_t *const PriorityLabels[] = {u"В реальном времени", u"Высокий", u"Нормальный", u"Ждущий"};
constexpr std::uint32_t PriorityCount = 4;
constexpr std::uint32_t DefaultPriority = 1;

// "Delta" is one byte, so its up-down stops at 255.
constexpr int DeltaMin = 1, DeltaMax = 255;
// "Mp3Buffer" in KB, and the recorder OK builds: two blocks of it.
constexpr int BufferMin = 1, BufferMax = 256, BufferTick = 15;
constexpr std::int32_t ReplacedBufferCount = 2;
constexpr int Mp3FileCapacity = 260;
constexpr std::uint32_t SecondsPerDay = 24 * 3600;

QString Text(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// The text over lines no wider than `width`, broken between words, as the
// dialog's multi-line check boxes show it.
QString Wrapped(const QString &text, const QFontMetrics &metrics, int width)
{
    QStringList lines;
    QString line;
    for (const QString &word : text.split(QLatin1Char(' '))) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    lines << line;
    return lines.join(QLatin1Char('\n'));
}

QCheckBox *CheckBox(const QString &text, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setAccessibleName(text);
    return box;
}

// A label for a control, which the control is named after.
QLabel *LabelFor(const QString &text, QWidget *control, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(control);
    control->setAccessibleName(text);
    return label;
}

template <typename T> T *Named(const QString &name, QWidget *parent)
{
    auto *control = new T(parent);
    control->setAccessibleName(name);
    return control;
}

} // namespace

QTime OptionsDialog::TimeOfTimeOut(std::uint32_t seconds)
{
    if (seconds >= SecondsPerDay)
        return QTime(23, 59, 59);
    return QTime(int(seconds / 3600), int(seconds % 3600 / 60), int(seconds % 60));
}

std::uint32_t OptionsDialog::TimeOutOfTime(const QTime &time)
{
    return std::uint32_t(time.hour() * 3600 + time.minute() * 60 + time.second());
}

OptionsDialog::OptionsDialog(UiHost &host, HotkeyRegistration hotkeys, RecordingControl *recording, QWidget *parent)
    : QDialog(parent), host_(host), hotkeys_(std::move(hotkeys)), recording_(recording)
{
    setWindowTitle(QStringLiteral("Параметры программы"));
    // A dialog box: a caption and a close box, of the size its layout gives.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    BuildLayout();
    Initialize();
}

// Two columns as the dialog was drawn: the general options, the paragraph
// format and the hotkeys on the left, the recording and the file
// association on the right, OK and Отмена below at the right. The controls
// are made in their tab order.
void OptionsDialog::BuildLayout()
{
    // General options in two columns as wide as the widest one-line check
    // box; the multi-line ones are broken to that width.
    auto *general = new QGroupBox(QStringLiteral("Общие настройки"), this);
    saveWindowsPos_ = CheckBox(QStringLiteral("Сохранять позицию и размеры окна"), general);
    saveCaretPos_ = CheckBox(QStringLiteral("Сохранять позицию курсора в тексте"), general);
    minimizeToTray_ = CheckBox(QStringLiteral("Минимизировать в трей"), general);
    escapeExit_ = CheckBox(QStringLiteral("Выход из программы по Escape"), general);
    oneProgram_ = CheckBox(QStringLiteral("Запускать всегда один экземпляр программы"), general);
    delta_ = new QSpinBox(general);
    QLabel *deltaLabel = LabelFor(QStringLiteral("Читать на линии:"), delta_, general);
    dictionary_ = CheckBox(QStringLiteral("Использовать словарь пользователя"), general);
    speakHint_ = CheckBox(QStringLiteral("Озвучивать подсказки, меню и заголовки окон"), general);
    speakText_ = CheckBox(QStringLiteral("Озвучивать набираемый текст"), general);
    const QFontMetrics metrics(general->font());
    int column = 0;
    for (QCheckBox *box : {saveWindowsPos_, saveCaretPos_, minimizeToTray_, escapeExit_})
        column = std::max(column, metrics.horizontalAdvance(box->text()));
    for (QCheckBox *box : {oneProgram_, dictionary_, speakHint_, speakText_})
        box->setText(Wrapped(box->text(), metrics, column));
    auto *generalLayout = new QGridLayout(general);
    generalLayout->addWidget(saveWindowsPos_, 0, 0);
    generalLayout->addWidget(saveCaretPos_, 1, 0);
    generalLayout->addWidget(minimizeToTray_, 2, 0);
    generalLayout->addWidget(escapeExit_, 3, 0);
    generalLayout->addWidget(oneProgram_, 4, 0);
    auto *deltaRow = new QHBoxLayout;
    deltaRow->addWidget(deltaLabel);
    deltaRow->addWidget(delta_);
    deltaRow->addStretch();
    generalLayout->addLayout(deltaRow, 0, 1);
    generalLayout->addWidget(dictionary_, 1, 1, 2, 1);
    generalLayout->addWidget(speakHint_, 3, 1);
    generalLayout->addWidget(speakText_, 4, 1);
    generalLayout->setColumnStretch(0, 1);
    generalLayout->setColumnStretch(1, 1);

    // The paragraph format: shown, without behaviour.
    auto *paragraph = new QGroupBox(QStringLiteral("Формат абзаца"), this);
    auto *left = new QSpinBox(paragraph);
    auto *right = new QSpinBox(paragraph);
    auto *indent = new QSpinBox(paragraph);
    auto *byIndent = CheckBox(QStringLiteral("Определять абзац по отступу"), paragraph);
    auto *byIndentWidth = Named<QSpinBox>(byIndent->text(), paragraph);
    auto *paragraphLayout = new QGridLayout(paragraph);
    paragraphLayout->addWidget(LabelFor(QStringLiteral("Левая граница:"), left, paragraph), 0, 0);
    paragraphLayout->addWidget(left, 0, 1);
    paragraphLayout->addWidget(LabelFor(QStringLiteral("Правая граница:"), right, paragraph), 0, 2);
    paragraphLayout->addWidget(right, 0, 3);
    paragraphLayout->addWidget(LabelFor(QStringLiteral("Отступ:"), indent, paragraph), 1, 0);
    paragraphLayout->addWidget(indent, 1, 1);
    auto *byIndentRow = new QHBoxLayout;
    byIndentRow->addWidget(byIndent);
    byIndentRow->addWidget(byIndentWidth);
    paragraphLayout->addLayout(byIndentRow, 1, 2, 1, 2);
    paragraphLayout->setColumnStretch(4, 1);
    paragraph->setEnabled(false);

    // The hotkeys, two to a row; the one for another program's window is
    // not offered, its label neither.
    auto *hotkeys = new QGroupBox(QStringLiteral("Горячие клавиши (глобальные акселераторы)"), this);
    auto *hotkeyLayout = new QGridLayout(hotkeys);
    auto addHotkey = [&](HotkeyField *&field, const QString &label, int row, int col) {
        field = new HotkeyField(hotkeys);
        QLabel *l = LabelFor(label, field, hotkeys);
        hotkeyLayout->addWidget(l, row, col * 2);
        hotkeyLayout->addWidget(field, row, col * 2 + 1);
        return l;
    };
    addHotkey(hotSpeak_, QStringLiteral("Читать:"), 0, 0);
    addHotkey(hotSpeakBuf_, QStringLiteral("Читать буфер обмена:"), 0, 1);
    addHotkey(hotStop_, QStringLiteral("Остановить:"), 1, 0);
    QLabel *alienLabel = addHotkey(hotSpeakAlien_, QStringLiteral("Читать в чужом окне:"), 1, 1);
    addHotkey(hotHide_, QStringLiteral("Спрятать:"), 2, 0);
    addHotkey(hotShow_, QStringLiteral("Показать окно:"), 2, 1);
    hotSpeakAlien_->setEnabled(false);
    alienLabel->setEnabled(false);
    hotkeyLayout->setColumnStretch(1, 1);
    hotkeyLayout->setColumnStretch(3, 1);

    // Recording.
    auto *recording = new QGroupBox(QStringLiteral("Запись речи в файл"), this);
    priority_ = new QComboBox(recording);
    QLabel *priorityLabel = LabelFor(QStringLiteral("Приоритет"), priority_, recording);
    format_ = new QComboBox(recording);
    QLabel *formatLabel = LabelFor(QStringLiteral("Формат"), format_, recording);
    buffer_ = new QSlider(Qt::Horizontal, recording);
    QLabel *bufferLabel = LabelFor(QStringLiteral("Буфер записи:"), buffer_, recording);
    bufferSize_ = new QLabel(QStringLiteral("0"), recording);
    checkTimeOut_ = CheckBox(QStringLiteral("Автостоп через"), recording);
    recordTimeOut_ = Named<QTimeEdit>(checkTimeOut_->text(), recording);
    mp3File_ = new QLineEdit(recording);
    QLabel *fileLabel = LabelFor(QStringLiteral("Выходной файл (mp3):"), mp3File_, recording);
    auto *choose = Named<QPushButton>(QStringLiteral("..."), recording);
    choose->setText(QStringLiteral("..."));
    choose->setAccessibleDescription(fileLabel->text());
    choose->setAutoDefault(false);
    choose->setMaximumWidth(choose->fontMetrics().horizontalAdvance(choose->text()) + 2 * choose->fontMetrics().height());
    auto *recordingLayout = new QGridLayout(recording);
    recordingLayout->addWidget(priorityLabel, 0, 0);
    recordingLayout->addWidget(priority_, 0, 1, 1, 2);
    recordingLayout->addWidget(formatLabel, 1, 0);
    recordingLayout->addWidget(format_, 1, 1, 1, 2);
    recordingLayout->addWidget(bufferLabel, 2, 0);
    recordingLayout->addWidget(bufferSize_, 2, 1, 1, 2);
    auto *bufferRow = new QHBoxLayout;
    bufferRow->addWidget(new QLabel(QStringLiteral("1K"), recording));
    bufferRow->addWidget(buffer_, 1);
    bufferRow->addWidget(new QLabel(QStringLiteral("256K"), recording));
    recordingLayout->addLayout(bufferRow, 3, 0, 1, 3);
    recordingLayout->addWidget(checkTimeOut_, 4, 0);
    recordingLayout->addWidget(recordTimeOut_, 4, 1, 1, 2);
    recordingLayout->addWidget(fileLabel, 5, 0, 1, 3);
    recordingLayout->addWidget(mp3File_, 6, 0, 1, 2);
    recordingLayout->addWidget(choose, 6, 2);
    recordingLayout->setColumnStretch(1, 1);
    recordingLayout->setRowStretch(7, 1);
    connect(choose, &QPushButton::clicked, this, &OptionsDialog::ChooseFile);

    // The file association: shown, without behaviour.
    auto *association = new QGroupBox(QStringLiteral("Ассоциация с файлами"), this);
    auto *extension = new QLineEdit(association);
    auto *associationLayout = new QGridLayout(association);
    associationLayout->addWidget(LabelFor(QStringLiteral("Расширение файла:"), extension, association), 0, 0);
    associationLayout->addWidget(extension, 0, 1);
    auto *save = Named<QPushButton>(QStringLiteral("Сохранить"), association);
    save->setText(save->accessibleName());
    save->setAutoDefault(false);
    associationLayout->addWidget(save, 1, 1, Qt::AlignRight);
    associationLayout->setRowStretch(2, 1);
    association->setEnabled(false);

    auto *ok = Named<QPushButton>(QStringLiteral("OK"), this);
    ok->setText(ok->accessibleName());
    ok->setDefault(true);
    auto *cancel = Named<QPushButton>(QStringLiteral("Отмена"), this);
    cancel->setText(cancel->accessibleName());
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &OptionsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &OptionsDialog::reject);

    auto *leftColumn = new QVBoxLayout;
    leftColumn->addWidget(general);
    leftColumn->addWidget(paragraph);
    leftColumn->addWidget(hotkeys);
    auto *rightColumn = new QVBoxLayout;
    rightColumn->addWidget(recording, 1);
    rightColumn->addWidget(association);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QGridLayout(this);
    layout->addLayout(leftColumn, 0, 0);
    layout->addLayout(rightColumn, 0, 1);
    layout->addLayout(buttons, 1, 0, 1, 2);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The tab order of the table: down the general options, the hotkeys,
    // the recording, then the buttons. The disabled groups take no focus.
    const QList<QWidget *> order{saveWindowsPos_, saveCaretPos_, minimizeToTray_, escapeExit_, oneProgram_,
                                 delta_, dictionary_, speakHint_, speakText_, left, right, indent, byIndent,
                                 byIndentWidth, hotSpeak_, hotSpeakBuf_, hotStop_, hotSpeakAlien_, hotHide_,
                                 hotShow_, priority_, format_, buffer_, checkTimeOut_, recordTimeOut_,
                                 mp3File_, choose, extension, save, ok, cancel};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

// What the dialog does as it opens, in this order.
void OptionsDialog::Initialize()
{
    // 1. The two lists.
    for (const char16_t *label : PriorityLabels)
        priority_->addItem(Text(label));
    for (const QString &label : FormatLabels)
        format_->addItem(label);
    // 2. The file.
    mp3File_->setMaxLength(Mp3FileCapacity);
    mp3File_->setText(AppState.Mp3File);
    // 3. The automatic stop's time.
    recordTimeOut_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    shownTimeOut_ = AppState.RecordTimeOut;
    recordTimeOut_->setTime(TimeOfTimeOut(AppState.RecordTimeOut));
    connect(recordTimeOut_, &QTimeEdit::timeChanged, this, [this] { timeEdited_ = true; });
    // 4. The hotkeys are released, so that the fields receive them.
    if (hotkeys_.suspend)
        hotkeys_.suspend();
    // 5. A first format, replaced below.
    format_->setCurrentIndex(0);
    // 6. The hotkeys.
    hotSpeak_->SetHotkey(AppState.hotSpeak);
    hotSpeakBuf_->SetHotkey(AppState.hotSpeakBuf);
    hotStop_->SetHotkey(AppState.hotStop);
    hotSpeakAlien_->SetHotkey(AppState.hotSpeakAlien);
    hotHide_->SetHotkey(AppState.hotHide);
    hotShow_->SetHotkey(AppState.hotShow);
    // 7. The check boxes; "OneProgram" as stored, for it has no copy.
    oneProgram_->setChecked(Get<Setting::OneProgram>() == 1);
    escapeExit_->setChecked(AppState.EscapeExit);
    speakText_->setChecked(AppState.SpeakText);
    speakHint_->setChecked(AppState.SpeakHint);
    saveWindowsPos_->setChecked(AppState.SaveWindowsPos);
    saveCaretPos_->setChecked(AppState.SaveCaretPos);
    minimizeToTray_->setChecked(AppState.MinimizeToTray);
    dictionary_->setChecked(AppState.Dictionary);
    checkTimeOut_->setChecked(AppState.CheckTimeOut);
    // 8. The line a reading is held on.
    delta_->setRange(DeltaMin, DeltaMax);
    delta_->setValue(AppState.Delta);
    // 9. The buffer size.
    buffer_->setRange(BufferMin, BufferMax);
    buffer_->setTickPosition(QSlider::TicksBelow);
    buffer_->setTickInterval(BufferTick);
    buffer_->setPageStep((BufferMax - BufferMin) / 5);
    buffer_->setValue(int(std::clamp<std::uint32_t>(AppState.Mp3Buffer, BufferMin, BufferMax)));
    // 10. The format and the priority; a stored value outside its list
    // shows the default.
    format_->setCurrentIndex(int(ValidBitrateIndex(AppState.Bitrate)));
    priority_->setCurrentIndex(int(AppState.Priority < PriorityCount ? AppState.Priority : DefaultPriority));

    // The track bar reports its position from its first drawing on, and
    // every report is the buffer size at once.
    connect(buffer_, &QSlider::valueChanged, this, &OptionsDialog::ShowBufferSize);
    ShowBufferSize();
}

void OptionsDialog::ShowBufferSize()
{
    AppState.Mp3Buffer = std::uint32_t(buffer_->value());
    bufferSize_->setText(QString::number(buffer_->value()) + QLatin1Char('K'));
}

// "...": the choice is the file at once, kept even when the dialog is then
// cancelled; OK stores it.
void OptionsDialog::ChooseFile()
{
    const std::optional<QString> chosen = host_.ChooseRecordingFile(AppState.Mp3File);
    if (!chosen || chosen->size() > Mp3FileCapacity)
        return;
    AppState.Mp3File = *chosen;
    mp3File_->setText(*chosen);
}

GlobalHotkeys::Values OptionsDialog::ApplyHotkeyControls()
{
    const GlobalHotkeys::Values values{hotSpeak_->Hotkey(),      hotStop_->Hotkey(), hotSpeakBuf_->Hotkey(),
                                       hotSpeakAlien_->Hotkey(), hotHide_->Hotkey(), hotShow_->Hotkey()};
    if (hotkeys_.apply)
        hotkeys_.apply(values);
    return values;
}

// OK, in this order.
void OptionsDialog::accept()
{
    // 1-2. The hotkeys into effect, and stored.
    const GlobalHotkeys::Values keys = ApplyHotkeyControls();
    Set<Setting::hotSpeak>(keys[HotkeySpeak - GlobalHotkeys::FirstId]);
    Set<Setting::hotSpeakBuf>(keys[HotkeySpeakBuf - GlobalHotkeys::FirstId]);
    Set<Setting::hotStop>(keys[HotkeyStop - GlobalHotkeys::FirstId]);
    Set<Setting::hotSpeakAlien>(keys[HotkeySpeakAlien - GlobalHotkeys::FirstId]);
    Set<Setting::hotHide>(keys[HotkeyHide - GlobalHotkeys::FirstId]);
    Set<Setting::hotShow>(keys[HotkeyShow - GlobalHotkeys::FirstId]);
    // 3. Read at the next start only.
    Set<Setting::OneProgram>(oneProgram_->isChecked() ? 1 : 0);
    // 4. The flags.
    auto flag = [](QCheckBox *box, bool &copy, auto store) {
        copy = box->isChecked();
        store(copy ? 1u : 0u);
    };
    flag(escapeExit_, AppState.EscapeExit, Set<Setting::EscapeExit>);
    flag(speakText_, AppState.SpeakText, Set<Setting::SpeakText>);
    flag(speakHint_, AppState.SpeakHint, Set<Setting::SpeakHint>);
    flag(saveWindowsPos_, AppState.SaveWindowsPos, Set<Setting::SaveWindowsPos>);
    flag(saveCaretPos_, AppState.SaveCaretPos, Set<Setting::SaveCaretPos>);
    flag(minimizeToTray_, AppState.MinimizeToTray, Set<Setting::MinimizeToTray>);
    flag(dictionary_, AppState.Dictionary, Set<Setting::Dictionary>);
    flag(checkTimeOut_, AppState.CheckTimeOut, Set<Setting::CheckTimeOut>);
    // 5.
    AppState.Delta = std::uint8_t(delta_->value());
    Set<Setting::Delta>(AppState.Delta);
    // 6. A day or more stays as stored unless another time was set.
    AppState.RecordTimeOut = shownTimeOut_ >= SecondsPerDay && !timeEdited_ ? shownTimeOut_
                                                                           : TimeOutOfTime(recordTimeOut_->time());
    Set<Setting::RecordTimeOut>(AppState.RecordTimeOut);
    // A recording running stops by the new limit, not the one it began with.
    if (recording_)
        recording_->SetAutomaticStop(AppState.CheckTimeOut, AppState.RecordTimeOut);
    // 7-9. A new recorder of two blocks of the buffer size, also when it is
    // unchanged; a recording still running keeps its own until it ends.
    AppState.Mp3Buffer = std::uint32_t(buffer_->value());
    Set<Setting::Mp3Buffer>(AppState.Mp3Buffer);
    if (recording_)
        recording_->ReplaceRecorder(std::int32_t(AppState.Mp3Buffer * 1024), ReplacedBufferCount);
    // 10.
    AppState.Bitrate = std::uint32_t(format_->currentIndex());
    Set<Setting::Bitrate>(AppState.Bitrate);
    // 11.
    AppState.Priority = std::uint32_t(priority_->currentIndex());
    Set<Setting::Priority>(AppState.Priority);
    ApplyProcessPriority(AppState.Priority);
    // 12. Stored as given; the run goes on with the name start-up would
    // give an empty one.
    const QString file = mp3File_->text().left(Mp3FileCapacity);
    Set<Setting::Mp3File>(file);
    AppState.Mp3File = file.isEmpty() ? QStringLiteral("file.mp3") : file;
    // 13.
    done(1);
}

// Cancel: the hotkeys shown take effect without being stored; the rest is
// dropped, but for the buffer size and the file already taken.
void OptionsDialog::reject()
{
    ApplyHotkeyControls();
    done(2);
}
