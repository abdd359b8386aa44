#include "core/DocumentState.h"
#include "editor/DocumentText.h"
#include "encodings/CodePages.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// A document's text as an export without the window speaks it: guessed as
// File > Open guesses, in the spoken Windows-1251 form.
class TestDocumentText : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void spokenText_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<uint>("format");
        QTest::addColumn<QString>("spoken");
        const QString text = QStringLiteral("Привет, мир. Ёлка.");
        QTest::newRow("UTF-8") << text.toUtf8() << uint(PlainText) << text;
        QTest::newRow("UTF-8 with its mark") << "\xEF\xBB\xBF" + text.toUtf8() << uint(PlainText) << text;
        QTest::newRow("Windows-1251") << UnicodeToWin1251(text) << uint(PlainText) << text;
        QTest::newRow("DOS 866") << FromWin1251(UnicodeToWin1251(text), Dos866) << uint(PlainText) << text;
        // A stress mark goes and its letter stays; a letter the page lacks
        // is reduced to its base letter, never a "?".
        QTest::newRow("RTF with a stress mark and an accent")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'f3\\'e4\\'e0\\'f0\\'e5\\u769?\\'ed\\'e8\\'e5 caf\\u233?\\par}")
            << uint(RichText) << QStringLiteral("ударение cafe");
    }
    void spokenText()
    {
        QFETCH(QByteArray, file);
        QFETCH(uint, format);
        QFETCH(QString, spoken);
        const QString path = dir_.filePath(QStringLiteral("doc"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(file) == file.size());
        f.close();
        QString error;
        const std::optional<QByteArray> got = DocumentTextAsWin1251(path, format, std::nullopt, error);
        QVERIFY2(got, qPrintable(error));
        QCOMPARE(Win1251ToUnicode(*got), spoken);
    }
};

QTEST_MAIN(TestDocumentText)
#include "tst_documenttext.moc"
