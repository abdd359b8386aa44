#include "dialogs/FontDialog.h"
#include "encodings/CodePages.h"
#include "editor/DisplayFont.h"
#include "core/SettingsCatalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// String 65498: the word Пример in Windows-1251, KOI8-R and DOS 866 bytes, then
// a frame of DOS line-drawing bytes (written here as Windows-1251 shows them).
const char16_t SampleText[] =
    u"ANSI-1251 Пример\r\nKOI-8r рТЙНЕТ\r\nOEM-866 ЏаЁ¬Ґа\r\nЪДДДДДДДДДДДДї\r\n"
    u"іЪДДДДїЪДДДДїі\r\nіі ЫІ іі ±° іі\r\nіі ЫІ іі ±° іі\r\nіАДДДДЩАДДДДЩі\r\n"
    u"АДДДДДДДДДДДДЩ";

const int Sizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

} // namespace

FontDialog::FontDialog(Encoding e, QWidget *parent) : QDialog(parent), encoding_(e)
{
    setWindowTitle(QStringLiteral("Выбор шрифта."));
    const DisplayFontSettings stored = ReadDisplayFontSettings(e);

    sample_ = new QTextEdit(this);
    sample_->setObjectName(QStringLiteral("sample"));
    sample_->setReadOnly(true);
    sample_->setLineWrapMode(QTextEdit::NoWrap);
    QPalette p = sample_->palette();
    p.setColor(QPalette::Base, FromColorRef(ReadCatalogueDword("RTFBackGround")));
    sample_->setPalette(p);

    face_ = new QComboBox(this);
    face_->addItem(QString());
    face_->addItems(QFontDatabase::families());
    face_->setCurrentIndex(-1);
    if (!stored.face.isEmpty()) {
        for (int i = 1; i < face_->count(); ++i) {
            if (face_->itemText(i).compare(stored.face, Qt::CaseInsensitive) == 0) {
                face_->setCurrentIndex(i);
                break;
            }
        }
    }

    charSet_ = new QComboBox(this);
    charSet_->addItem(QStringLiteral("RUSSIAN_CHARSET"), RussianCharSet);
    charSet_->addItem(QStringLiteral("OEM_CHARSET"), OemCharSet);
    charSet_->addItem(QStringLiteral("DEFAULT_CHARSET"), DefaultCharSet);
    // Each page opens at its own set, whatever set is stored.
    charSet_->setCurrentIndex(int(e));

    size_ = new QComboBox(this);
    for (int s : Sizes)
        size_->addItem(QString::number(s));
    size_->setCurrentIndex(-1);
    const QString storedSize = QString::number(stored.size);
    for (int i = 0; i < size_->count(); ++i) {
        if (size_->itemText(i).startsWith(storedSize)) {
            size_->setCurrentIndex(i);
            break;
        }
    }

    bold_ = new QCheckBox(QStringLiteral("Полужирный"), this);
    italic_ = new QCheckBox(QStringLiteral("Курсив"), this);
    bold_->setChecked(stored.effects & 1);
    italic_->setChecked(stored.effects & 2);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Шрифт:"), face_);
    form->addRow(QStringLiteral("Язык:"), charSet_);
    form->addRow(QStringLiteral("Размер:"), size_);
    form->addRow(bold_);
    form->addRow(italic_);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &FontDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FontDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sample_, 1);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // The sample opens with the stored font, then follows the controls.
    sample_->setFont(MakeDisplayFont(stored.face, stored.size, stored.effects, e));
    const QString text = DecodeForDisplay(UnicodeToWin1251(QStringView(SampleText)),
                                          DisplayTableFor(e, stored.charSet));
    sample_->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    for (QComboBox *box : {face_, charSet_, size_})
        connect(box, &QComboBox::activated, this, &FontDialog::FormatSample);
    for (QCheckBox *box : {bold_, italic_})
        connect(box, &QCheckBox::clicked, this, &FontDialog::FormatSample);
    resize(420, 420);
}

int FontDialog::ChosenSize() const
{
    bool ok = false;
    const int size = size_->currentText().toInt(&ok);
    return ok ? size : 0;
}

int FontDialog::ChosenCharSet() const
{
    return charSet_->currentIndex() < 0 ? DefaultCharSet : charSet_->currentData().toInt();
}

int FontDialog::ChosenEffects() const
{
    return (bold_->isChecked() ? 1 : 0) | (italic_->isChecked() ? 2 : 0);
}

void FontDialog::FormatSample()
{
    sample_->setFont(MakeDisplayFont(face_->currentText(), ChosenSize(), ChosenEffects(), encoding_));
    const QString text = DecodeForDisplay(UnicodeToWin1251(QStringView(SampleText)),
                                          DisplayTableFor(encoding_, ChosenCharSet()));
    sample_->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void FontDialog::accept()
{
    DisplayFontSettings s;
    s.effects = ChosenEffects();
    s.size = ChosenSize();
    s.charSet = ChosenCharSet();
    s.face = face_->currentText().left(30);
    WriteDisplayFontSettings(encoding_, s);
    QDialog::accept();
}

bool ChooseDisplayFont(Encoding e, QWidget *parent)
{
    FontDialog dialog(e, parent);
    return dialog.exec() == QDialog::Accepted;
}
