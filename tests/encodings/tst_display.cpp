#include "support/IconvText.h"
#include "encodings/CodePageClipboard.h"
#include "encodings/CodePages.h"

#include <QPlainTextEdit>
#include <QSet>
#include <QTest>
#include <QTextDocument>

Q_DECLARE_METATYPE(Encoding)

namespace {

QByteArray AllBytes()
{
    QByteArray b;
    for (int c = 0; c < 256; ++c)
        b.append(char(c));
    return b;
}

QByteArray Bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int x : list)
        b.append(char(x));
    return b;
}

const char *IconvName(Encoding e)
{
    return e == Dos866 ? "CP866" : e == Koi8r ? "KOI8-R" : "CP1251";
}

// The published character of one byte, or no character when the page has none.
QString Published(Encoding e, int byte)
{
    const QByteArray u = IconvText(IconvName(e), "UTF-16LE", QByteArray(1, char(byte)));
    if (u.size() != 2)
        return {};
    return QString(QChar(char16_t(quint8(u[0]) | quint8(u[1]) << 8)));
}

void AddEncodings()
{
    QTest::addColumn<Encoding>("encoding");
    QTest::newRow("1251") << Win1251;
    QTest::newRow("866") << Dos866;
    QTest::newRow("KOI8") << Koi8r;
}

} // namespace

class TstDisplay : public QObject {
    Q_OBJECT
private slots:
    void everyByteRoundTrips_data() { AddEncodings(); }
    void everyByteRoundTrips();
    void survivesTextWidget_data() { AddEncodings(); }
    void survivesTextWidget();
    void foreignCharactersBecomeFiller_data();
    void foreignCharactersBecomeFiller();
    void interfaceText();
    void clipboardCopy_data();
    void clipboardCopy();
    void clipboardPaste_data();
    void clipboardPaste();
};

// The high half as published (box drawing of 866 and KOI8-R included); every
// byte shown as its own character and encoded back to itself.
void TstDisplay::everyByteRoundTrips()
{
    QFETCH(Encoding, encoding);
    const QString shown = DecodeForDisplay(AllBytes(), encoding);
    QCOMPARE(shown.size(), 256);
    QCOMPARE(QSet<QChar>(shown.begin(), shown.end()).size(), 256);
    QCOMPARE(EncodeForDisplay(shown, encoding), AllBytes());
    for (int b = 0x20; b < 0x7F; ++b)
        QCOMPARE(shown[b], QChar(b));
    for (int b = 0x80; b < 256; ++b) {
        const QString published = Published(encoding, b);
        if (!published.isEmpty())
            QCOMPARE(QString(shown[b]), published);
    }
    for (int b : {0x00, 0x01, 0x1A, 0x1F, 0x7F})
        QVERIFY2(shown[b].isPrint(), qPrintable(QString::number(b, 16)));
    QCOMPARE(shown[0x09], QChar(u'\t'));
    QCOMPARE(shown[0x0A], QChar(u'\n'));
    QCOMPARE(shown[0x0D], QChar(u'\r'));
}

// What the editor shows comes back byte for byte after a trip through a real
// text widget (line ends excluded: the editor keeps them apart).
void TstDisplay::survivesTextWidget()
{
    QFETCH(Encoding, encoding);
    QByteArray bytes;
    for (int round = 0; round < 3; ++round)
        for (int c = 0; c < 256; ++c) {
            const int b = (c * (2 * round + 1) + round) & 0xFF;
            if (b != '\r' && b != '\n')
                bytes.append(char(b));
        }
    QPlainTextEdit edit;
    edit.setPlainText(DecodeForDisplay(bytes, encoding));
    QCOMPARE(edit.document()->blockCount(), 1);
    QCOMPARE(EncodeForDisplay(edit.document()->toRawText(), encoding), bytes);

    // Typed in the middle, as the editor does with a converted keystroke.
    QTextCursor cursor(edit.document());
    cursor.setPosition(10);
    cursor.insertText(DecodeForDisplay(Bytes({0x00, 0x98, 0xA0, 0xFF}), encoding));
    QByteArray expected = bytes;
    expected.insert(10, Bytes({0x00, 0x98, 0xA0, 0xFF}));
    QCOMPARE(EncodeForDisplay(edit.document()->toRawText(), encoding), expected);
}

void TstDisplay::foreignCharactersBecomeFiller_data()
{
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");

    const QString foreign = QStringLiteral("a\u4E2D\U0001F600\u2029b");
    QTest::newRow("1251") << Win1251 << foreign << QByteArray("a???b");
    QTest::newRow("866") << Dos866 << foreign << QByteArray("a???b");
    QTest::newRow("KOI8") << Koi8r << foreign << Bytes({'a', 0x94, 0x94, 0x94, 'b'});
    QTest::newRow("euro only in 1251") << Win1251 << QStringLiteral("€") << Bytes({0x88});
    QTest::newRow("euro not in 866") << Dos866 << QStringLiteral("€") << QByteArray("?");
    QTest::newRow("box drawing in 866") << Dos866 << QStringLiteral("╔═╗") << Bytes({0xC9, 0xCD, 0xBB});
    QTest::newRow("box drawing in KOI8") << Koi8r << QStringLiteral("╔═╗") << Bytes({0xA5, 0xA0, 0xA8});
    QTest::newRow("box drawing not in 1251") << Win1251 << QStringLiteral("╔") << QByteArray("?");
}

void TstDisplay::foreignCharactersBecomeFiller()
{
    QFETCH(Encoding, encoding);
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(EncodeForDisplay(text, encoding), expected);
}

void TstDisplay::interfaceText()
{
    const QString text = QStringLiteral("Файл \"Noname.txt\" — изменён.\t№ 5\r\n");
    const QByteArray bytes = IconvText("UTF-8", "CP1251", text.toUtf8());
    QCOMPARE(UnicodeToWin1251(text), bytes);
    QCOMPARE(Win1251ToUnicode(bytes), text);
    QCOMPARE(UnicodeToWin1251(QStringLiteral("日本")), QByteArray("??"));
    // Every byte, control bytes included, comes back from its character.
    QCOMPARE(UnicodeToWin1251(Win1251ToUnicode(AllBytes())), AllBytes());
    QCOMPARE(Win1251ToUnicode(Bytes({0x01, 0x98})), QStringLiteral("\u0001\u0098"));
}

void TstDisplay::clipboardCopy_data()
{
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("1251") << Win1251 << Bytes({0xCF, 0xF0, 0xE8, 0xEC, 0xE5, 0xF0, 0x09, 0x97})
                          << QStringLiteral("Пример\t—");
    QTest::newRow("866 letters and frames")
        << Dos866 << Bytes({0x8F, 0xE0, 0xA8, 0xAC, 0xA5, 0xE0, 0x20, 0xC9, 0xCD, 0xBB, 0xB0, 0xFF})
        << QStringLiteral("Пример ╔═╗░\u00A0");
    QTest::newRow("KOI8 through 1251")
        << Koi8r << Bytes({0xF0, 0xD2, 0xC9, 0xCD, 0xC5, 0xD2, 0x20, 0xA5, 0x9A, 0xB3})
        << QStringLiteral("Пример ?\u00A0Ё");
    QTest::newRow("empty") << Koi8r << QByteArray() << QString();
}

void TstDisplay::clipboardCopy()
{
    QFETCH(Encoding, encoding);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(ClipboardTextFromDocument(bytes, encoding), expected);
}

void TstDisplay::clipboardPaste_data()
{
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");

    const QString text = QStringLiteral("Пример «»—╔");
    QTest::newRow("1251") << Win1251 << text
                          << Bytes({0xCF, 0xF0, 0xE8, 0xEC, 0xE5, 0xF0, 0x20, 0xAB, 0xBB, 0x97, 0x3F});
    QTest::newRow("866") << Dos866 << text
                         << Bytes({0x8F, 0xE0, 0xA8, 0xAC, 0xA5, 0xE0, 0x20, 0x3F, 0x3F, 0x3F, 0x3F});
    // The box character is already "?" in Windows-1251, so it stays "?" in KOI8-R.
    QTest::newRow("KOI8") << Koi8r << text
                          << Bytes({0xF0, 0xD2, 0xC9, 0xCD, 0xC5, 0xD2, 0x20, 0x94, 0x94, 0x94, 0x3F});
}

void TstDisplay::clipboardPaste()
{
    QFETCH(Encoding, encoding);
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(DocumentBytesFromClipboard(text, encoding), expected);
}

QTEST_MAIN(TstDisplay)
#include "tst_display.moc"
