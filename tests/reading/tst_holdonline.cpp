// The portion held on a given screen line, measured on the real widgets.
#include "reading/HoldOnLine.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

namespace {

QString Lines(int count, int wrappedEvery)
{
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        QString l = QStringLiteral("Строка %1.").arg(i);
        if (wrappedEvery > 0 && i % wrappedEvery == 0)
            l += QStringLiteral(" Длинный абзац, который при переносе по словам займёт "
                                "несколько экранных строк подряд,").repeated(3);
        lines << l;
    }
    return lines.join(u'\n');
}

template <typename View> int CaretTop(View *v)
{
    return v->cursorRect().top();
}

// The caret put at `pos` and held on line `line`; returns its top in the view.
template <typename View> int HoldAt(View *v, int pos, int line)
{
    QTextCursor c = v->textCursor();
    c.setPosition(pos);
    v->setTextCursor(c);
    HoldCaretOnLine(v, line);
    QApplication::processEvents();
    return CaretTop(v);
}

} // namespace

class TstHoldOnLine : public QObject {
    Q_OBJECT
private slots:
    void heldOnLine_data();
    void heldOnLine();
};

void TstHoldOnLine::heldOnLine_data()
{
    QTest::addColumn<bool>("rich");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("line");
    for (bool rich : {false, true})
        for (bool wrap : {false, true})
            for (int line : {1, 7, 12}) {
                const QString name = QStringLiteral("%1 %2 line %3")
                                         .arg(rich ? "rich" : "plain", wrap ? "wrap" : "nowrap")
                                         .arg(line);
                QTest::newRow(qPrintable(name)) << rich << wrap << line;
            }
}

void TstHoldOnLine::heldOnLine()
{
    QFETCH(bool, rich);
    QFETCH(bool, wrap);
    QFETCH(int, line);

    std::unique_ptr<QAbstractScrollArea> owner;
    QPlainTextEdit *plain = nullptr;
    QTextEdit *richView = nullptr;
    const QString text = Lines(400, wrap ? 5 : 0);
    if (rich) {
        richView = new QTextEdit;
        owner.reset(richView);
        richView->setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
        richView->setPlainText(text);
    } else {
        plain = new QPlainTextEdit;
        owner.reset(plain);
        plain->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        plain->setPlainText(text);
    }
    owner->resize(420, 500);
    owner->show();
    QVERIFY(QTest::qWaitForWindowExposed(owner.get()));

    QTextDocument *doc = rich ? richView->document() : plain->document();
    auto hold = [&](int pos, int l) {
        return rich ? HoldAt(richView, pos, l) : HoldAt(plain, pos, l);
    };
    // One line's height, and where the first visible line starts, measured
    // with the caret on unwrapped lines held on line 1 and line 2.
    const int unwrapped = doc->findBlockByNumber(201).position();
    const int top1 = hold(unwrapped, 1);
    const int top2 = hold(unwrapped, 2);
    const int lineHeight = top2 - top1;
    QVERIFY(lineHeight > 5);

    // The caret deep in the text; with wrap on, on the third screen line of a
    // wrapped paragraph, below other wrapped paragraphs.
    int pos = doc->findBlockByNumber(250).position() + 4;
    if (wrap) {
        const QTextBlock b = doc->findBlockByNumber(250);
        QTextCursor c(b);
        c.movePosition(QTextCursor::Down);
        c.movePosition(QTextCursor::Down);
        QCOMPARE(c.block(), b); // really a wrapped paragraph
        pos = c.position();
    }
    const int top = hold(pos, line);
    QVERIFY2(qAbs(top - (top1 + (line - 1) * lineHeight)) <= 1,
             qPrintable(QStringLiteral("caret top %1, first line %2, line height %3")
                            .arg(top).arg(top1).arg(lineHeight)));

    // A line past the bottom of the view keeps the caret on the last whole line.
    const int rows = owner->viewport()->height() / lineHeight;
    const int low = hold(pos, 500);
    QVERIFY2(qAbs(low - (top1 + (rows - 1) * lineHeight)) <= 1,
             qPrintable(QStringLiteral("caret top %1, rows %2").arg(low).arg(rows)));

    // Near the start the view cannot scroll up far enough: it stays at the top.
    if (line > 3) {
        const int early = doc->findBlockByNumber(2).position();
        hold(early, line);
        QCOMPARE(owner->verticalScrollBar()->value(), 0);
    }
}

QTEST_MAIN(TstHoldOnLine)
#include "tst_holdonline.moc"
