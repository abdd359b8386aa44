#include "dialogs/FontDialog.h"
#include "encodings/CodePageNames.h"
#include "encodings/CodePages.h"
#include "editor/DisplayFont.h"
#include "core/SettingsCatalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFormLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Russian text, written in the bytes of the page the dialog edits: with the
// right character set it reads as Russian, with a wrong one it shows what a
// document of that page would look like.
const char16_t SampleText[] =
    u"Съешь же ещё этих мягких французских булок.\n"
    u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ\n"
    u"абвгдеёжзийклмнопрстуфхцчшщъыьэюя 0123456789";

// DOS 866 documents draw frames: two boxes inside a box, in DOS line-drawing
// bytes (written here as Windows-1251 shows them).
const char16_t DosFrame[] =
    u"\nЪДДДДДДДДДДДДї\nіЪДДДДїЪДДДДїі\nіі ЫІ іі ±° іі\nіі ЫІ іі ±° іі\nіАДДДДЩАДДДДЩі\n"
    u"АДДДДДДДДДДДДЩ";

const int Sizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

} // namespace

QString CharSetName(int charSet)
{
    switch (charSet) {
    case RussianCharSet: return QStringLiteral("Кириллица");
    case OemCharSet: return QStringLiteral("OEM/DOS");
    case DefaultCharSet: return QStringLiteral("По умолчанию");
    default: return QString::number(charSet);
    }
}

QString FontSampleText(Encoding e, int charSet)
{
    const QString text = CodePageLabel(e).trimmed() + QStringLiteral(": Пример текста\n") + QString::fromUtf16(SampleText);
    QByteArray bytes = FromWin1251(UnicodeToWin1251(text), e);
    if (e == Dos866)
        bytes += UnicodeToWin1251(QStringView(DosFrame));
    return DecodeForDisplay(bytes, DisplayTableFor(e, charSet));
}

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

    // The first entry stands for no face of its own: the default faces, shown
    // by the family they come to here.
    face_ = new QComboBox(this);
    const QString defaultFamily = QFontInfo(MakeDisplayFont(QString(), stored.size, stored.effects, e)).family();
    face_->addItem(defaultFamily + QStringLiteral(" (по умолчанию)"), QString());
    for (const QString &family : QFontDatabase::families())
        face_->addItem(family, family);
    face_->setCurrentIndex(0);
    if (!stored.face.isEmpty()) {
        for (int i = 1; i < face_->count(); ++i) {
            if (face_->itemText(i).compare(stored.face, Qt::CaseInsensitive) == 0) {
                face_->setCurrentIndex(i);
                break;
            }
        }
    }

    charSet_ = new QComboBox(this);
    for (int set : {RussianCharSet, OemCharSet, DefaultCharSet})
        charSet_->addItem(CharSetName(set), set);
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

    // The sample opens with the stored font in the set the list shows, then
    // follows the controls.
    sample_->setFont(MakeDisplayFont(stored.face, stored.size, stored.effects, e));
    sample_->setPlainText(FontSampleText(e, ChosenCharSet()));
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

QString FontDialog::ChosenFace() const
{
    return face_->currentIndex() < 0 ? QString() : face_->currentData().toString();
}

void FontDialog::FormatSample()
{
    sample_->setFont(MakeDisplayFont(ChosenFace(), ChosenSize(), ChosenEffects(), encoding_));
    sample_->setPlainText(FontSampleText(encoding_, ChosenCharSet()));
}

void FontDialog::accept()
{
    DisplayFontSettings s;
    s.effects = ChosenEffects();
    s.size = ChosenSize();
    s.charSet = ChosenCharSet();
    s.face = ChosenFace().left(30);
    WriteDisplayFontSettings(encoding_, s);
    QDialog::accept();
}

bool ChooseDisplayFont(Encoding e, QWidget *parent)
{
    FontDialog dialog(e, parent);
    return dialog.exec() == QDialog::Accepted;
}
