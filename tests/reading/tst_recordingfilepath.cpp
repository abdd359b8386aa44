#include "reading/RecordingFilePath.h"

#include <QDir>
#include <QtTest>

class TestRecordingFilePath : public QObject {
    Q_OBJECT
private slots:
    void relativeNamesGoBesideTheDocument_data()
    {
        QTest::addColumn<QString>("mp3File");
        QTest::addColumn<QString>("document");
        QTest::addColumn<bool>("unnamed");
        QTest::addColumn<QString>("path");   // "~" stands for the home folder
        QTest::newRow("absolute stays") << "/srv/audio/book.mp3" << "/data/books/war.txt" << false
                                        << "/srv/audio/book.mp3";
        QTest::newRow("absolute, cleaned") << "/srv//audio/./book.mp3" << "/data/books/war.txt" << false
                                           << "/srv/audio/book.mp3";
        QTest::newRow("the default beside the document") << "file.mp3" << "/data/books/war.txt" << false
                                                         << "/data/books/file.mp3";
        QTest::newRow("a folder beside the document") << "rec/part 1.mp3" << "/data/books/war.txt" << false
                                                      << "/data/books/rec/part 1.mp3";
        QTest::newRow("upwards") << "../out.mp3" << "/data/books/war.txt" << false << "/data/out.mp3";
        QTest::newRow("a new document: home") << "file.mp3" << "Noname.txt" << true << "~/file.mp3";
    }
    void relativeNamesGoBesideTheDocument()
    {
        QFETCH(QString, mp3File);
        QFETCH(QString, document);
        QFETCH(bool, unnamed);
        QFETCH(QString, path);
        if (path.startsWith(QLatin1Char('~')))
            path.replace(0, 1, QDir::homePath());
        QCOMPARE(RecordingFilePath(mp3File, document, unnamed), path);
    }
};

QTEST_MAIN(TestRecordingFilePath)
#include "tst_recordingfilepath.moc"
