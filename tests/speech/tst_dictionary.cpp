#include "DictionaryReference.h"
#include "encodings/CodePages.h"
#include "core/AppState.h"
#include "core/SettingsStore.h"
#include "dialogs/EditDictionary.h"
#include "speech/Dictionary.h"
#include "speech/DictionaryRules.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <sys/stat.h>

namespace {

QByteArray W(const QString &s) { return UnicodeToWin1251(s); }

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString SettingsDictionary() { return SettingsDirectory() + QStringLiteral("/dict.ini"); }

} // namespace

// Receives what the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

class TstDictionary : public QObject {
    Q_OBJECT
private slots:
    void init();
    void rules_data();
    void rules();
    void agreesWithReferenceOnRandomInput_data();
    void agreesWithReferenceOnRandomInput();
    void hugeDictionaryAgrees();
    void defaultText();
    void applyReadsFileAnew();
    void switchedOffOrMissing();
    void unreadableFile_data();
    void unreadableFile();
    void portableDictionaryWins();
    void editCreatesAndOpens();
    void editKeepsExistingFile();
    void editReportsFailure();
};

void TstDictionary::init()
{
    ResetTestHome();
    AppState.Dictionary = true;
}

void TstDictionary::rules_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString prose = QStringLiteral("опять начав, начавший");
    QTest::newRow("one rule, inside words too")
        << "начав=начаф" << prose << QStringLiteral("опять начаф, начафший");
    QTest::newRow("replacement holds its key")
        << "а=аа" << QStringLiteral("мама") << QStringLiteral("маамаа");
    QTest::newRow("no overlapping matches") << "аа=б" << QStringLiteral("ааа") << QStringLiteral("ба");
    QTest::newRow("chain in order")
        << "кот=пёс\r\nпёс=собака" << QStringLiteral("кот") << QStringLiteral("собака");
    QTest::newRow("chain in the other order")
        << "пёс=собака\r\nкот=пёс" << QStringLiteral("кот") << QStringLiteral("пёс");
    QTest::newRow("case-sensitive") << "Кот=пёс" << QStringLiteral("кот") << QStringLiteral("кот");
    QTest::newRow("spaces belong to key and replacement")
        << "кот = пёс" << QStringLiteral("кот кот =кот") << QStringLiteral(" пёс пёс=кот");
    QTest::newRow("trailing comment makes a comment")
        << "кот=пёс // животное" << QStringLiteral("кот") << QStringLiteral("кот");
    QTest::newRow("comment anywhere in the line")
        << "a//b=c\r\nx=y" << QStringLiteral("a//b x") << QStringLiteral("a//b y");
    QTest::newRow("empty file") << "" << prose << prose;
    QTest::newRow("comments only") << "// начав=начаф\r\n//\r\n" << prose << prose;
    QTest::newRow("LF-only file is one comment line")
        << "// comment\nначав=начаф\n" << prose << prose;
    QTest::newRow("LF-only file without comment is one rule")
        << "а=б\nв=г" << QStringLiteral("а") << QStringLiteral("б\nв=г");
    QTest::newRow("CR alone ends a line") << "а=б\rв=г" << QStringLiteral("ав") << QStringLiteral("бг");
    QTest::newRow("a second LF belongs to the next key")
        << "а=б\r\n\nв=г" << QStringLiteral("в\nвав") << QStringLiteral("вгбв");
    QTest::newRow("0x1A ends the file")
        << "а=б\r\nв=г\x1A\r\nд=е" << QStringLiteral("авд") << QStringLiteral("бгд");
    QTest::newRow("0x1A inside a line") << "а=б\x1Aв" << QStringLiteral("а") << QStringLiteral("б");
    QTest::newRow("empty replacement deletes")
        << "ну=" << QStringLiteral("ну, ну и ну") << QStringLiteral(",  и ");
    QTest::newRow("empty key ignored") << "=x\r\nа=б" << QStringLiteral("а=") << QStringLiteral("б=");
    QTest::newRow("line without = ignored") << "абв\r\nа=б" << QStringLiteral("абв") << QStringLiteral("ббв");
    QTest::newRow("replacement keeps further =")
        << "а==б=" << QStringLiteral("а") << QStringLiteral("=б=");
    QTest::newRow("key with spaces matches across words")
        << "опять начав=опять начаф" << prose << QStringLiteral("опять начаф, начавший");
    QTest::newRow("absent key leaves text") << "ёж=кот" << prose << prose;
    QTest::newRow("later rule matches across a change")
        << "б=а\r\nаа=в" << QStringLiteral("аб ба") << QStringLiteral("в в");
    QTest::newRow("deletion joins a later key")
        << "-=\r\nаб=в" << QStringLiteral("а-б") << QStringLiteral("в");
    QTest::newRow("change destroys a later match")
        << "ра=ро\r\nаб=х" << QStringLiteral("раб") << QStringLiteral("роб");
    QTest::newRow("inserted text is not searched by earlier rules")
        << "в=г\r\nа=в" << QStringLiteral("а") << QStringLiteral("в");
    QTest::newRow("same key twice") << "а=б\r\nа=в\r\nб=г" << QStringLiteral("а") << QStringLiteral("г");
    QTest::newRow("default dictionary") << QString::fromLatin1("") << QString() << QString();
}

void TstDictionary::rules()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QByteArray fileBytes = W(file);
    if (QByteArray(QTest::currentDataTag()) == "default dictionary") {
        fileBytes = DefaultDictionaryText();
        text = QStringLiteral("Он, опять начав, не кончил.");
        expected = QStringLiteral("Он, опять начаф, не кончил.");
    }
    const QByteArray out = ApplyDictionaryRules(W(text), fileBytes);
    QCOMPARE(Win1251ToUnicode(out), expected);
    QCOMPARE(out, ReferenceApplyDictionary(W(text), fileBytes));
}

// Small alphabets make keys overlap, feed each other and cross changes all the
// time: the cases where a cleverer algorithm would go wrong.
void TstDictionary::agreesWithReferenceOnRandomInput_data()
{
    QTest::addColumn<int>("alphabet");
    QTest::addColumn<int>("maxRules");
    QTest::addColumn<int>("maxKey");
    QTest::addColumn<int>("textLength");
    QTest::addColumn<int>("rounds");
    QTest::newRow("two letters") << 2 << 6 << 3 << 40 << 6000;
    QTest::newRow("three letters, more rules") << 3 << 20 << 4 << 120 << 3000;
    QTest::newRow("six letters, long texts") << 6 << 60 << 5 << 2000 << 300;
    QTest::newRow("keys longer than the context scan") << 2 << 8 << 80 << 400 << 400;
}

void TstDictionary::agreesWithReferenceOnRandomInput()
{
    QFETCH(int, alphabet);
    QFETCH(int, maxRules);
    QFETCH(int, maxKey);
    QFETCH(int, textLength);
    QFETCH(int, rounds);
    QRandomGenerator rng(20261222u + quint32(alphabet * 131 + maxKey));
    const QByteArray letters = W(QStringLiteral("аб в=-"));
    const auto word = [&](int maxLength, int minLength) {
        QByteArray w;
        const int n = minLength + int(rng.bounded(maxLength - minLength + 1));
        for (int i = 0; i < n; ++i)
            w.append(letters[int(rng.bounded(alphabet))]);
        return w;
    };
    for (int round = 0; round < rounds; ++round) {
        const QByteArray text = word(textLength, 0);
        QByteArray file;
        const int count = 1 + int(rng.bounded(maxRules));
        for (int i = 0; i < count; ++i) {
            QByteArray key;
            // Keys cut from the text, so that long keys match too.
            if (rng.bounded(3) == 0 && text.size() > 1) {
                const int at = int(rng.bounded(text.size() - 1));
                key = text.mid(at, 1 + int(rng.bounded(std::min<int>(maxKey, text.size() - at))));
            } else {
                key = word(std::min(maxKey, 5), 1);
            }
            file += key + '=' + word(5, 0) + (rng.bounded(2) ? "\r\n" : "\r");
        }
        const QByteArray expected = ReferenceApplyDictionary(text, file);
        const QByteArray actual = ApplyDictionaryRules(text, file);
        if (actual != expected)
            QFAIL(qPrintable(QStringLiteral("file %1 text %2: got %3, want %4")
                                 .arg(QString::fromLatin1(file.toHex(' ')),
                                      QString::fromLatin1(text.toHex(' ')),
                                      QString::fromLatin1(actual.toHex(' ')),
                                      QString::fromLatin1(expected.toHex(' ')))));
    }
}

// A dictionary too large for the automaton still gives the same result.
void TstDictionary::hugeDictionaryAgrees()
{
    QRandomGenerator rng(7);
    QByteArray text;
    for (int i = 0; i < 20000; ++i)
        text.append(char(' ' + rng.bounded(200)));
    QByteArray file;
    for (int i = 0; i < 3000; ++i) {
        const int at = int(rng.bounded(text.size() - 40));
        QByteArray key = text.mid(at, 2 + i % 38);
        file += key.replace('=', '+').replace('/', '+') + '=' + QByteArray::number(i) + "\r\n";
    }
    QCOMPARE(ApplyDictionaryRules(text, file), ReferenceApplyDictionary(text, file));
}

void TstDictionary::defaultText()
{
    const QByteArray expected = ReadFile(qEnvironmentVariable("ONDRAVELIX_SOURCE_DIR") +
                                         QStringLiteral("/resources/dict.ini"));
    QCOMPARE(expected.size(), 505);
    QCOMPARE(DefaultDictionaryText(), expected);
    QVERIFY(expected.startsWith(W(QStringLiteral("// Словарь пользователя.\r\n//\r\n"))));
    QVERIFY(expected.endsWith(W(QStringLiteral("\"начаф\".\r\n\r\nначав=начаф\r\n"))));
    QCOMPARE(expected.count("\r\n"), 15);
    const auto rules = ParseDictionaryRules(expected);
    QCOMPARE(rules.size(), std::size_t(1));
    QCOMPARE(rules[0].key.toByteArray(), W(QStringLiteral("начав")));
    QCOMPARE(rules[0].replacement.toByteArray(), W(QStringLiteral("начаф")));
}

void TstDictionary::applyReadsFileAnew()
{
    QCOMPARE(ProgramDirectory(), SettingsDirectory() + QLatin1Char('/'));
    QCOMPARE(DictionaryPath(), SettingsDictionary());
    WriteFile(SettingsDictionary(), W(QStringLiteral("кот=пёс\r\n")));
    QCOMPARE(ApplyDictionary(W(QStringLiteral("кот"))), W(QStringLiteral("пёс")));
    WriteFile(SettingsDictionary(), W(QStringLiteral("кот=собака\r\n")));
    QCOMPARE(ApplyDictionary(W(QStringLiteral("кот"))), W(QStringLiteral("собака")));
}

void TstDictionary::switchedOffOrMissing()
{
    const QByteArray text = W(QStringLiteral("кот"));
    QCOMPARE(ApplyDictionary(text), text); // no file
    WriteFile(SettingsDictionary(), W(QStringLiteral("кот=пёс\r\n")));
    AppState.Dictionary = false;
    QCOMPARE(ApplyDictionary(text), text);
}

void TstDictionary::unreadableFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("directory") << "directory";
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("no permission") << "mode000";
    QTest::newRow("dangling link") << "link";
}

void TstDictionary::unreadableFile()
{
    QFETCH(QString, kind);
    const QString path = SettingsDictionary();
    QDir().mkpath(SettingsDirectory());
    if (kind == "directory") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == "fifo") {
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "mode000") {
        if (geteuid() == 0)
            QSKIP("the superuser reads any file");
        WriteFile(path, "a=b\r\n");
        QVERIFY(QFile::setPermissions(path, {}));
    } else {
        QVERIFY(QFile::link(SettingsDirectory() + QStringLiteral("/gone"), path));
    }
    QCOMPARE(ApplyDictionary("a"), QByteArray("a"));
}

void TstDictionary::portableDictionaryWins()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/dict.ini");
    WriteFile(SettingsDictionary(), "a=settings\r\n");
    WriteFile(beside, "a=beside\r\n");
    const QString dir = ProgramDirectory();
    const QByteArray out = ApplyDictionary("a");
    QFile::remove(beside);
    QCOMPARE(dir, QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    QCOMPARE(out, QByteArray("beside"));
    QCOMPARE(ProgramDirectory(), SettingsDirectory() + QLatin1Char('/'));
}

void TstDictionary::editCreatesAndOpens()
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QVERIFY(!QFileInfo::exists(SettingsDirectory())); // created on the way
    EditDictionary(nullptr);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(ReadFile(SettingsDictionary()), DefaultDictionaryText());
    QCOMPARE(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(SettingsDictionary())});
}

void TstDictionary::editKeepsExistingFile()
{
    WriteFile(SettingsDictionary(), "mine=ours\r\n");
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    EditDictionary(nullptr);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(ReadFile(SettingsDictionary()), QByteArray("mine=ours\r\n"));
    QCOMPARE(catcher.opened.size(), 1);
}

// The settings directory cannot be made (a plain file stands in its place):
// the user is told why, nothing is opened, and the program goes on.
void TstDictionary::editReportsFailure()
{
    WriteFile(SettingsDirectory(), "in the way");
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QString shown;
    QTimer::singleShot(0, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    EditDictionary(nullptr);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QVERIFY(catcher.opened.isEmpty());
    QVERIFY2(shown.contains(QStringLiteral("dict.ini")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("directory"), Qt::CaseInsensitive), qPrintable(shown));
    QCOMPARE(ReadFile(SettingsDirectory()), QByteArray("in the way"));
}

QTEST_MAIN(TstDictionary)
#include "tst_dictionary.moc"
