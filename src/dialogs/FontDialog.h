#pragma once
#include "core/Encoding.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QTextEdit;

// "Выбор шрифта.": edits the stored display font of one code page. The sample
// is Russian text in that page's bytes, shown through the table of the chosen
// character set, so the user sees which set makes it read as Russian.
class FontDialog : public QDialog {
    Q_OBJECT
public:
    FontDialog(Encoding e, QWidget *parent = nullptr);

    QComboBox *FaceBox() const { return face_; }
    QComboBox *CharSetBox() const { return charSet_; }
    QComboBox *SizeBox() const { return size_; }
    QCheckBox *BoldBox() const { return bold_; }
    QCheckBox *ItalicBox() const { return italic_; }
    QTextEdit *Sample() const { return sample_; }

    void accept() override;   // stores the choice

private:
    void FormatSample();
    QString ChosenFace() const;   // empty: the default faces
    int ChosenSize() const;
    int ChosenCharSet() const;
    int ChosenEffects() const;

    Encoding encoding_;
    QTextEdit *sample_;
    QComboBox *face_, *charSet_, *size_;
    QCheckBox *bold_, *italic_;
};

// The name the list shows for a character set: "Кириллица", "OEM/DOS",
// "По умолчанию".
QString CharSetName(int charSet);

// The sample for the display font of page e with character set charSet.
QString FontSampleText(Encoding e, int charSet);

// Commands 56-58: the font dialog of one page, modal over parent; true when
// it ended with OK (the choice is stored; the caller applies it).
bool ChooseDisplayFont(Encoding e, QWidget *parent);
