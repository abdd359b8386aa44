#pragma once
#include "rtf/RtfCodePages.h"
#include "rtf/RtfControlWords.h"
#include "rtf/RtfBuildSteps.h"
#include "rtf/RtfCell.h"
#include "rtf/RtfFormatCache.h"
#include "rtf/RtfStateStack.h"
#include "rtf/RtfTables.h"
#include "rtf/RtfTextBuffer.h"
#include "rtf/RtfTokenizer.h"

#include <QByteArray>
#include <QString>

#include <vector>

// Drives one read: tokens in, state changes and text out as the builder's steps.
// A single loop over the tokens with an explicit state stack; nothing
// recurses, and each token costs a bounded amount of work.
class RtfParser {
public:
    RtfParser(QByteArrayView data, RtfBuildSteps &out);
    // Reads to the end of the data, or until the steps are stopped.
    void run();
    qsizetype position() const { return tokenizer_.position(); }

private:
    void handle(const RtfToken &t);
    void openGroup();
    void closeGroup();
    void controlWord(const RtfToken &t);
    void controlSymbol(char symbol);
    void textBytes(QByteArrayView bytes);
    void textByte(std::uint8_t byte);
    void takeFollowingText(const RtfCodePages::Page &page);
    void unicodeChar(int value);

    void fontTableWord(RtfWord word, const RtfToken &t);
    void colorTableWord(RtfWord word, const RtfToken &t);
    void fontTableBytes(QByteArrayView bytes);
    void colorTableBytes(QByteArrayView bytes);
    void commitFont();
    void tablesChanged();

    // Output of document text.
    void appendChar(char16_t c);
    void appendCodeUnit(char16_t c);
    void flushBytes();
    void flushText();
    void prepareContent();
    void appendPadding();
    void paragraphBreak(bool pageBreak = false);
    void refreshCodePage();
    int codePageOf(int font) const;

    RtfTokenizer tokenizer_;
    RtfStateStack stack_;
    RtfCodePages codePages_;
    RtfTables tables_;
    RtfFormatCache formats_;
    RtfBuildSteps &out_;

    bool ignorableNext_ = false; // the previous token was \*
    bool afterDocument_ = false; // the outermost group has closed
    int fallbackToSkip_ = 0;     // characters after \uN still to skip
    char16_t highSurrogate_ = 0;

    // Set by anything that may change the state; text in an unchanged state
    // skips the comparisons.
    bool stateChanged_ = true;
    const RtfCodePages::Page *page_ = nullptr; // of the state's code page

    RtfTextBuffer text_;         // decoded text not yet handed to the builder
    QString padding_;            // blanks after the document, kept if text follows
    RtfCharState textState_;     // its character state
    QByteArray multiBytes_;      // undecoded bytes of a multi-byte page
    const RtfCodePages::Page *multiPage_ = nullptr;

    // The font table entry being read.
    bool fontOpen_ = false;
    int fontNumber_ = 0;
    RtfFont font_;
    QByteArray fontNameBytes_;
    QString fontNameText_;

    // The colour table entry being read.
    int red_ = -1, green_ = -1, blue_ = -1;

    bool contentSinceBreak_ = false; // text since the last paragraph or cell end
    RtfParaState lastContentPara_;
    std::vector<RtfCell> rowCells_; // the cells of the current row definition
    RtfCell nextCell_;              // what is known of the next one before its \cellx
};
