#include "recording/BitrateTable.h"
#include "recording/Id3Tag.h"
#include "core/AppState.h"

#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestId3Tag : public QObject {
    Q_OBJECT
private slots:
    void tagBytes_data();
    void tagBytes();
    void titleOfDocument();
    void formatTable();
};

// The tag up to the title frame's size, with the header size left out.
static QByteArray ExpectedTemplate()
{
    return QByteArray::fromHex("494433030000")           // "ID3" 3.0, no flags
           + QByteArray(4, '\0')                        // size
           + QByteArray::fromHex("5452434b00000001000000")    // TRCK
           + QByteArray::fromHex("54454e4300000001400000")    // TENC, flags 40 00
           + QByteArray::fromHex("575858580000000200000000")  // WXXX
           + QByteArray::fromHex("54434f5000000001000000")    // TCOP
           + QByteArray::fromHex("544f504500000001000000")    // TOPE
           + QByteArray::fromHex("54434f4d00000001000000")    // TCOM
           + QByteArray::fromHex("434f4d4d0000001b0000") + QByteArray::fromHex("0000642000")
           + QByteArray("Recorded by Ondravelix")
           + QByteArray::fromHex("54434f4e0000000f000000") + QByteArray("Text-To-Speech")
           + QByteArray::fromHex("5459455200000001000000")    // TYER
           + QByteArray::fromHex("54414c4200000001000000")    // TALB
           + QByteArray::fromHex("5450453100000001000000")    // TPE1
           + QByteArray("TIT2");
}

void TestId3Tag::tagBytes_data()
{
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("headerSize");
    QTest::addColumn<QByteArray>("frameSize");
    QTest::newRow("unnamed") << QByteArray("Noname.txt") << 193 << QByteArray::fromHex("00000137")
                             << QByteArray::fromHex("0000000b");
    QTest::newRow("empty") << QByteArray() << 183 << QByteArray::fromHex("0000012d")
                           << QByteArray::fromHex("00000001");
    QTest::newRow("255 bytes") << QByteArray(255, '\xE0') << 438 << QByteArray::fromHex("0000032c")
                               << QByteArray::fromHex("00000100");
    QTest::newRow("259 bytes") << QByteArray(259, 'a') << 442 << QByteArray::fromHex("00000330")
                               << QByteArray::fromHex("00000104");
    QTest::newRow("cut at 259") << QByteArray(300, 'a') << 442 << QByteArray::fromHex("00000330")
                                << QByteArray::fromHex("00000104");
}

void TestId3Tag::tagBytes()
{
    QFETCH(QByteArray, title);
    QFETCH(int, length);
    QFETCH(QByteArray, headerSize);
    QFETCH(QByteArray, frameSize);
    const QByteArray tag = Id3Tag(title);
    QCOMPARE(tag.size(), length);
    QByteArray expected = ExpectedTemplate();
    QCOMPARE(expected.size(), 176);
    expected.replace(6, 4, headerSize);
    expected += frameSize + QByteArray(3, '\0') + title.left(259);
    QCOMPARE(tag.toHex(' '), expected.toHex(' '));
}

void TestId3Tag::titleOfDocument()
{
    ResetTestHome();
    QCOMPARE(Mp3Title(QStringLiteral("Noname.txt")), QByteArray("Noname.txt"));
    // Only the exact name marks the unnamed document.
    QCOMPARE(Mp3Title(QStringLiteral("noname.txt")), QByteArray());
    QCOMPARE(Mp3Title(QString()), QByteArray());

    const QString dir = TestHome() + QStringLiteral("/docs");
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/Сказка о рыбаке.txt");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // The file's own name, without its directory, in Windows-1251.
    QCOMPARE(Mp3Title(path), QByteArray("\xD1\xEA\xE0\xE7\xEA\xE0 \xEE \xF0\xFB\xE1\xE0\xEA\xE5.txt"));
    QVERIFY(QFile::remove(path));
    QCOMPARE(Mp3Title(path), QByteArray());
}

void TestId3Tag::formatTable()
{
    QCOMPARE(FormatLabels.size(), std::size_t(18));
    for (std::uint32_t i = 0; i < 18; ++i) {
        const RecordFormat f = FormatOfBitrate(i);
        const QString label = QStringLiteral("%1, %2kbps")
                                  .arg(f.stereo ? QStringLiteral("Stereo") : QStringLiteral("Mono"))
                                  .arg(f.kbps);
        QCOMPARE(FormatLabels[i], label);
        QCOMPARE(f.stereo, i < 9);
    }
    QCOMPARE(FormatOfBitrate(0).kbps, 128u);
    QCOMPARE(FormatOfBitrate(8).kbps, 32u);
    QCOMPARE(FormatOfBitrate(9).kbps, 128u);
    // A stored index outside the list is the default, mono 32 kbit/s.
    for (std::uint32_t bad : {18u, 255u, 0xFFFFFFFFu}) {
        QCOMPARE(FormatOfBitrate(bad).stereo, false);
        QCOMPARE(FormatOfBitrate(bad).kbps, 32u);
    }
}

QTEST_GUILESS_MAIN(TestId3Tag)
#include "tst_id3tag.moc"
