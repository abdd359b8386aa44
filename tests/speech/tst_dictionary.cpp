#include "DictionaryReference.h"
#include "encodings/CodePages.h"
#include "core/AppState.h"
#include "core/SettingsStore.h"
#include "dialogs/EditDictionary.h"
#include "speech/Dictionary.h"
#include "speech/CompiledDictionary.h"
#include "speech/DictionaryRules.h"
#include "speech/DictionaryText.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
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

// The desktop of the tests: its own application directories, and a made-up
// editor that writes down the files it is asked to open.
QString DesktopData() { return TestHome() + QStringLiteral("/data"); }
QString OpenedRecord() { return TestHome() + QStringLiteral("/opened.txt"); }

// GIO notices changed application directories through the event loop.
void LetTheDesktopNotice() { QTest::qWait(300); }

void RemoveEditors()
{
    const QDir applications(DesktopData() + QStringLiteral("/applications"));
    for (const QString &name : applications.entryList(QDir::Files))
        QFile::remove(applications.filePath(name));
    LetTheDesktopNotice();
}

void InstallEditor(bool inTerminal, const QString &name = QStringLiteral("fake-editor"),
                   const QString &record = OpenedRecord(), const QByteArray &categories = "Utility;TextEditor;")
{
    const QString script = TestHome() + QLatin1Char('/') + name;
    WriteFile(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + QFile::encodeName(record) + "'\n");
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    WriteFile(DesktopData() + QStringLiteral("/applications/") + name + QStringLiteral(".desktop"),
              "[Desktop Entry]\nType=Application\nName=Fake editor\nExec=" + QFile::encodeName(script)
                  + " %f\nMimeType=text/plain;\nCategories=" + categories + "\nTerminal=" + (inTerminal ? "true" : "false")
                  + "\n");
    LetTheDesktopNotice();
}

// The message box the command shows, answered; empty when none came.
QString RunEditDictionary()
{
    QString shown;
    QTimer::singleShot(0, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    EditDictionary(nullptr);
    QCoreApplication::processEvents();
    return shown;
}

class TstDictionary : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void rules_data();
    void rules();
    void agreesWithReferenceOnRandomInput_data();
    void agreesWithReferenceOnRandomInput();
    void hugeDictionaryAgrees();
    void expansionIsBounded_data();
    void expansionIsBounded();
    void oversizedDictionaryIsRefused_data();
    void oversizedDictionaryIsRefused();
    void noticeComesOncePerFile();
    void utf8AndWin1251GiveTheSameRules_data();
    void utf8AndWin1251GiveTheSameRules();
    void defaultText();
    void applyReadsFileAnew();
    void switchedOffOrMissing();
    void unreadableFile_data();
    void unreadableFile();
    void portableDictionaryWins();
    void editCreatesAndOpens();
    void editKeepsExistingFile();
    void editUsesTheDesktopsChoice();
    void editPrefersATextEditorWithoutAChoice();
    void editReportsFailure();
    void editWithoutTextEditorSaysSo();
    void editWithEditorThatCannotStart();
};

void TstDictionary::initTestCase()
{
    // Before GIO first looks: no application of the machine's own counts.
    qputenv("XDG_DATA_HOME", QFile::encodeName(DesktopData()));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(TestHome() + QStringLiteral("/no-data")));
    QDir(DesktopData()).removeRecursively();
    QDir().mkpath(DesktopData() + QStringLiteral("/applications"));
}

void TstDictionary::init()
{
    ResetTestHome();
    RemoveEditors();
    QFile::remove(OpenedRecord());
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
    QTest::newRow("LF ends a line, as Linux editors write")
        << "// comment\nначав=начаф\n" << prose << QStringLiteral("опять начаф, начафший");
    QTest::newRow("LF between rules") << "а=б\nв=г" << QStringLiteral("ав") << QStringLiteral("бг");
    QTest::newRow("CR alone ends a line") << "а=б\rв=г" << QStringLiteral("ав") << QStringLiteral("бг");
    QTest::newRow("CR LF then LF is an empty line")
        << "а=б\r\n\nв=г" << QStringLiteral("в\nвав") << QStringLiteral("г\nгбг");
    QTest::newRow("LF CR is two line ends") << "а=б\n\rв=г\n" << QStringLiteral("ав") << QStringLiteral("бг");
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
    QCOMPARE(out, ReferenceApplyDictionary(W(text), DictionaryFileTo1251(fileBytes)));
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
    QTest::addColumn<bool>("growing"); // replacements hold their keys: texts hit the bound
    QTest::newRow("two letters") << 2 << 6 << 3 << 40 << 6000 << false;
    QTest::newRow("three letters, more rules") << 3 << 20 << 4 << 120 << 3000 << false;
    QTest::newRow("six letters, long texts") << 6 << 60 << 5 << 2000 << 300 << false;
    QTest::newRow("keys longer than the context scan") << 2 << 8 << 80 << 400 << 400 << false;
    QTest::newRow("growing, two letters") << 2 << 12 << 3 << 40 << 3000 << true;
    QTest::newRow("growing, long keys") << 2 << 10 << 80 << 200 << 400 << true;
}

void TstDictionary::agreesWithReferenceOnRandomInput()
{
    QFETCH(int, alphabet);
    QFETCH(int, maxRules);
    QFETCH(int, maxKey);
    QFETCH(int, textLength);
    QFETCH(int, rounds);
    QFETCH(bool, growing);
    QRandomGenerator rng(20261222u + quint32(alphabet * 131 + maxKey));
    const QByteArray letters = W(QStringLiteral("аб в=-"));
    const auto word = [&](int maxLength, int minLength) {
        QByteArray w;
        const int n = minLength + int(rng.bounded(maxLength - minLength + 1));
        for (int i = 0; i < n; ++i)
            w.append(letters[int(rng.bounded(alphabet))]);
        return w;
    };
    int boundedRounds = 0;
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
            const char *ends[] = {"\r\n", "\r", "\n"};
            file += key + '=' + (growing ? key + key + word(3, 0) : word(5, 0)) + ends[rng.bounded(3)];
        }
        bool expectedBound = false, actualBound = false;
        const QByteArray expected = ReferenceApplyDictionary(text, file, &expectedBound);
        const QByteArray actual = ApplyDictionaryRules(text, file, &actualBound);
        if (actual != expected || actualBound != expectedBound)
            QFAIL(qPrintable(QStringLiteral("file %1 text %2: got %3, want %4")
                                 .arg(QString::fromLatin1(file.toHex(' ')),
                                      QString::fromLatin1(text.toHex(' ')),
                                      QString::fromLatin1(actual.toHex(' ')),
                                      QString::fromLatin1(expected.toHex(' ')))));
        boundedRounds += actualBound ? 1 : 0;
    }
    // The growing rows do reach the bound, often.
    if (growing)
        QVERIFY2(boundedRounds > rounds / 4, qPrintable(QString::number(boundedRounds)));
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

void TstDictionary::expansionIsBounded_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qsizetype>("length"); // of the result
    // Each rule doubles the text: 85 bytes would become 85 MB. Three rules
    // fit in eight times the input; the fourth and all after it are skipped.
    const QByteArray a = W(QStringLiteral("а"));
    const QByteArray doubling = (a + '=' + a + a + "\r\n").repeated(20);
    QTest::newRow("twenty doubling rules") << doubling << a.repeated(85) << qsizetype(85 * 8);
    QTest::newRow("doubling rules, text of other letters too")
        << doubling << (a + "bc").repeated(20) << qsizetype(20 * (16 + 2));
    // A long text may grow by 1 MB, not by eight times itself.
    QTest::newRow("a megabyte more at most")
        << (a + '=' + a + a + "\r\n").repeated(3) << a.repeated(300000) << qsizetype(1200000);
    // One rule whose replacement alone would exceed the bound is not applied.
    QTest::newRow("one huge replacement") << a + '=' + QByteArray(3 * 1024 * 1024, 'x') << a + "bc" << qsizetype(3);
    // Keys longer than the context scan take the other path through the rules.
    const QByteArray longKey = QByteArray(70, 'k');
    QTest::newRow("long keys")
        << (longKey + '=' + longKey + longKey + "\r\n").repeated(12) << longKey.repeated(2) << qsizetype(140 * 8);
}

void TstDictionary::expansionIsBounded()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, text);
    QFETCH(qsizetype, length);
    QElapsedTimer t;
    t.start();
    bool bounded = false;
    const QByteArray out = ApplyDictionaryRules(text, file, &bounded);
    QVERIFY2(t.elapsed() < 30000, qPrintable(QString::number(t.elapsed()))); // far above what it takes
    QVERIFY(bounded);
    QCOMPARE(out.size(), length);
    bool referenceBounded = false;
    QCOMPARE(out, ReferenceApplyDictionary(text, file, &referenceBounded));
    QVERIFY(referenceBounded);
    QVERIFY(out.size() <= CompiledDictionary::LengthLimit(text.size()));
}

void TstDictionary::oversizedDictionaryIsRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("refused");
    const QByteArray rule = W(QStringLiteral("кот=пёс\r\n"));
    QByteArray rules;
    for (int i = 0; i < 99999; ++i)
        rules += 'r' + QByteArray::number(i) + "=x\n";
    QTest::newRow("100,000 rules") << rule + rules << false;
    QTest::newRow("100,001 rules") << rule + rules + "one=more\n" << true;
    const QByteArray padding = "// " + QByteArray(4 * 1024 * 1024, '.') + "\r\n";
    QTest::newRow("4 MB") << rule + padding.first(4 * 1024 * 1024 - rule.size()) << false;
    QTest::newRow("over 4 MB") << rule + padding.first(4 * 1024 * 1024 - rule.size() + 1) << true;
    QTest::newRow("50 MB") << rule + QByteArray(50 * 1024 * 1024, '=') << true;
}

void TstDictionary::oversizedDictionaryIsRefused()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, refused);
    WriteFile(SettingsDictionary(), file);
    QStringList notices;
    SetDictionaryNoticeHandler([&](DictionaryNotice n, const QString &text) {
        QCOMPARE(n, DictionaryNotice::Refused);
        notices << text;
    });
    const QByteArray text = W(QStringLiteral("кот"));
    QElapsedTimer t;
    t.start();
    const QByteArray out = ApplyDictionary(text);
    SetDictionaryNoticeHandler({});
    QVERIFY2(t.elapsed() < 30000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(out, refused ? text : W(QStringLiteral("пёс")));
    QCOMPARE(notices.size(), refused ? 1 : 0);
    if (refused) {
        QCOMPARE(notices[0], DictionaryNoticeText(DictionaryNotice::Refused, SettingsDictionary()));
        QVERIFY2(notices[0].contains(SettingsDictionary()), qPrintable(notices[0]));
    }
}

void TstDictionary::noticeComesOncePerFile()
{
    const QByteArray a = W(QStringLiteral("а"));
    WriteFile(SettingsDictionary(), (a + '=' + a + a + "\n").repeated(5));
    QList<DictionaryNotice> notices;
    QStringList texts;
    SetDictionaryNoticeHandler([&](DictionaryNotice n, const QString &text) {
        notices << n;
        texts << text;
    });
    const QByteArray once = ApplyDictionary(a);
    const QByteArray twice = ApplyDictionary(a + a);
    QCOMPARE(once, a.repeated(8));
    QCOMPARE(twice, a.repeated(16));
    QCOMPARE(notices, QList<DictionaryNotice>{DictionaryNotice::Bounded});
    QCOMPARE(texts[0], u"Словарь сделал бы текст слишком длинным: остальные замены пропущены"_qs);
    // An edited file that still grows too much is told again.
    QTest::qWait(20);
    WriteFile(SettingsDictionary(), (a + '=' + a + a + a + "\n").repeated(5));
    ApplyDictionary(a);
    SetDictionaryNoticeHandler({});
    QCOMPARE(notices.size(), 2);
    QCOMPARE(notices[1], DictionaryNotice::Bounded);
}

void TstDictionary::utf8AndWin1251GiveTheSameRules_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QByteArray>("win1251");
    const QString rules = QStringLiteral("// ударения\r\nдорога=дорогаа\r\nЁж=ёжик\r\nкот = пёс\r\n");
    QTest::newRow("CR LF") << rules.toUtf8() << W(rules);
    QTest::newRow("LF, as Linux editors write")
        << QString(rules).remove(u'\r').toUtf8() << W(rules);
    QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + rules.toUtf8() << W(rules);
    // Keys and replacements take the form spoken text takes: stress marks
    // go, letters are reduced to their base letter. A key with a character of
    // no form at all can never be heard and its rule is left out; in a
    // replacement such a character is left out.
    QTest::newRow("letters Windows-1251 lacks")
        << QStringLiteral("ŝi=она\nмуж=му\u0301ж\nдоро\u0301га=дорогаа\n漢字=кандзи\nкафе=caf\u00E9\u6F22\n").toUtf8()
        << W(QStringLiteral("si=она\nмуж=муж\nдорога=дорогаа\n\nкафе=cafe\n"));
    // What follows the end-of-file mark does not make the file Windows-1251.
    QTest::newRow("junk after 0x1A")
        << QStringLiteral("кот=пёс\r\n").toUtf8() + "\x1A\xFF\xFE junk" << W(QStringLiteral("кот=пёс\r\n")) + "\x1A\xFF\xFE junk";
    QTest::newRow("ASCII only") << QByteArray("a=b\n") << QByteArray("a=b\n");
}

void TstDictionary::utf8AndWin1251GiveTheSameRules()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QByteArray, win1251);
    const auto pairs = [](QByteArrayView file) {
        QList<std::pair<QByteArray, QByteArray>> out;
        for (const DictionaryRule &r : ParseDictionaryRules(file))
            out.append({r.key.toByteArray(), r.replacement.toByteArray()});
        return out;
    };
    QCOMPARE(DictionaryFileTo1251(win1251), win1251);
    QCOMPARE(pairs(DictionaryFileTo1251(utf8)), pairs(win1251));

    // Through the file, as spoken.
    const QByteArray text = W(QStringLiteral("Ёж, кот и дорога; муж, si, кафе."));
    WriteFile(SettingsDictionary(), win1251);
    const QByteArray from1251 = ApplyDictionary(text);
    WriteFile(SettingsDictionary(), utf8);
    QCOMPARE(ApplyDictionary(text), from1251);
}

void TstDictionary::defaultText()
{
    // The same fifteen lines as ever, now in UTF-8.
    const QByteArray expected = ReadFile(qEnvironmentVariable("ONDRAVELIX_SOURCE_DIR") +
                                         QStringLiteral("/resources/dict.ini"));
    QCOMPARE(expected.size(), 860);
    QCOMPARE(DefaultDictionaryText(), expected);
    QVERIFY(expected.startsWith(QStringLiteral("// Словарь пользователя.\r\n//\r\n").toUtf8()));
    QVERIFY(expected.endsWith(QStringLiteral("\"начаф\".\r\n\r\nначав=начаф\r\n").toUtf8()));
    QCOMPARE(expected.count("\r\n"), 15);
    QCOMPARE(Win1251ToUnicode(DictionaryFileTo1251(expected)).toUtf8(), expected);
    const QByteArray as1251 = DictionaryFileTo1251(expected);
    const auto rules = ParseDictionaryRules(as1251);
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
    InstallEditor(false);
    QVERIFY(!QFileInfo::exists(SettingsDirectory())); // created on the way
    QCOMPARE(RunEditDictionary(), QString());
    QCOMPARE(ReadFile(SettingsDictionary()), DefaultDictionaryText());
    QTRY_COMPARE_WITH_TIMEOUT(ReadFile(OpenedRecord()), QFile::encodeName(SettingsDictionary()) + '\n', 10000);
    // The new file is UTF-8 and holds the same rule as ever.
    QCOMPARE(ApplyDictionary(W(QStringLiteral("начав"))), W(QStringLiteral("начаф")));
}

void TstDictionary::editKeepsExistingFile()
{
    InstallEditor(false);
    WriteFile(SettingsDictionary(), "mine=ours\r\n");
    QCOMPARE(RunEditDictionary(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(ReadFile(OpenedRecord()), QFile::encodeName(SettingsDictionary()) + '\n', 10000);
    QCOMPARE(ReadFile(SettingsDictionary()), QByteArray("mine=ours\r\n"));
}

// Of two editors for plain text, the one the desktop's settings name.
void TstDictionary::editUsesTheDesktopsChoice()
{
    const QString decoyRecord = TestHome() + QStringLiteral("/decoy.txt");
    QFile::remove(decoyRecord);
    InstallEditor(false, QStringLiteral("decoy-editor"), decoyRecord);
    InstallEditor(false);
    WriteFile(DesktopData() + QStringLiteral("/applications/mimeapps.list"),
              "[Default Applications]\ntext/plain=fake-editor.desktop\n");
    LetTheDesktopNotice();
    QCOMPARE(RunEditDictionary(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(ReadFile(OpenedRecord()), QFile::encodeName(SettingsDictionary()) + '\n', 10000);
    QVERIFY(!QFileInfo::exists(decoyRecord));
}

// No choice made: a text editor rather than a word processor that also
// takes plain text, whatever their order.
void TstDictionary::editPrefersATextEditorWithoutAChoice()
{
    const QString decoyRecord = TestHome() + QStringLiteral("/decoy.txt");
    QFile::remove(decoyRecord);
    InstallEditor(false, QStringLiteral("a-writer"), decoyRecord, "Office;WordProcessor;");
    InstallEditor(false, QStringLiteral("z-editor"));
    InstallEditor(false, QStringLiteral("b-writer"), decoyRecord, "Office;WordProcessor;");
    QCOMPARE(RunEditDictionary(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(ReadFile(OpenedRecord()), QFile::encodeName(SettingsDictionary()) + '\n', 10000);
    QVERIFY(!QFileInfo::exists(decoyRecord));
}

// No application for plain text: the message says so and names the file.
void TstDictionary::editWithoutTextEditorSaysSo()
{
    const QString shown = RunEditDictionary();
    QVERIFY2(shown.contains(u"Нет программы для текстовых файлов"_qs), qPrintable(shown));
    QVERIFY2(shown.contains(SettingsDictionary()), qPrintable(shown));
    QCOMPARE(ReadFile(SettingsDictionary()), DefaultDictionaryText());
}

// The editor wants a terminal and there is none to run it in.
void TstDictionary::editWithEditorThatCannotStart()
{
    InstallEditor(true);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(TestHome() + QStringLiteral("/no-programs")));
    const QString shown = RunEditDictionary();
    qputenv("PATH", path);
    QVERIFY2(shown.contains(u"Fake editor"_qs), qPrintable(shown));
    QVERIFY2(shown.contains(SettingsDictionary()), qPrintable(shown));
    QTest::qWait(200);
    QVERIFY(!QFileInfo::exists(OpenedRecord()));
}

// The settings directory cannot be made (a plain file stands in its place):
// the user is told why, nothing is opened, and the program goes on.
void TstDictionary::editReportsFailure()
{
    InstallEditor(false);
    WriteFile(SettingsDirectory(), "in the way");
    const QString shown = RunEditDictionary();
    QTest::qWait(200);
    QVERIFY(!QFileInfo::exists(OpenedRecord()));
    QVERIFY2(shown.contains(QStringLiteral("dict.ini")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("directory"), Qt::CaseInsensitive), qPrintable(shown));
    QCOMPARE(ReadFile(SettingsDirectory()), QByteArray("in the way"));
}

QTEST_MAIN(TstDictionary)
#include "tst_dictionary.moc"
