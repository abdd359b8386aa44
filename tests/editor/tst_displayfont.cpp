#include "support/EditorFixture.h"

#include "editor/EditorSetup.h"
#include "editor/DisplayFont.h"
#include "dialogs/FontDialog.h"
#include "editor/SetEncoding.h"
#include "core/SettingsCatalogue.h"
#include "core/SettingsStore.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

Q_DECLARE_METATYPE(Encoding)

class TestDisplayFont : public QObject {
    Q_OBJECT
    EditorFixture f;

    QFont Font() { return f.Editor().View()->font(); }
    QStringList SampleLines(FontDialog &d) { return d.Sample()->toPlainText().split(QLatin1Char('\n')); }

private slots:
    void init() { f.SetUp(); }
    void cleanup() { f.TearDown(); }

    void defaultsShowEveryPage_data()
    {
        QTest::addColumn<Encoding>("encoding");
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Windows-1251") << Win1251 << QStringLiteral("Lucida Console") << QStringLiteral("Пример");
        QTest::newRow("DOS 866") << Dos866 << QStringLiteral("Lucida Console") << QStringLiteral("╧ЁшьхЁ");
        QTest::newRow("KOI8-R") << Koi8r << QStringLiteral("Lucida Console KOI8") << QStringLiteral("оПХЛЕП");
    }
    void defaultsShowEveryPage()
    {
        QFETCH(Encoding, encoding);
        QFETCH(QString, face);
        QFETCH(QString, shown);
        // The Windows-1251 bytes of "Пример" seen through each page's default font.
        const QByteArray bytes("\xcf\xf0\xe8\xec\xe5\xf0");
        f.Editor().SetPlainBytes(bytes, Win1251);
        QSignalSpy applied(&f.Editor(), &EditorControl::displayFontApplied);
        SetEncoding(f.Editor(), f.document, encoding);
        QCOMPARE(applied.size(), 1);
        QCOMPARE(f.Editor().DisplayEncoding(), encoding);
        QCOMPARE(Font().families(), (QStringList{face, QStringLiteral("DejaVu Sans Mono")}));
        QCOMPARE(Font().pointSize(), 10);
        QVERIFY(!Font().bold() && !Font().italic());
        QCOMPARE(f.Editor().View()->palette().color(QPalette::Text),
                 FromColorRef(ReadCatalogueDword("RTFTextColor")));
        QCOMPARE(f.Shown(), shown);
        QCOMPARE(f.Editor().PlainBytes(), bytes);
    }

    void storedCharacterSetDecidesTheTable()
    {
        WriteSettingDword(QStringLiteral("DosCharSet"), 204);
        WriteSettingString(QStringLiteral("DosFont"), QStringLiteral("DejaVu Serif"));
        WriteSettingDword(QStringLiteral("DosHeight"), 14);
        WriteSettingDword(QStringLiteral("DosEffect"), 3);
        const QByteArray bytes("\x8f\xe0\xa8\xac\xa5\xe0");   // Пример in DOS 866
        f.Editor().SetPlainBytes(bytes, Win1251);
        SetEncoding(f.Editor(), f.document, Dos866);
        QCOMPARE(f.Editor().DisplayEncoding(), Win1251);
        QCOMPARE(Font().families(), QStringList{QStringLiteral("DejaVu Serif")});
        QCOMPARE(Font().pointSize(), 14);
        QVERIFY(Font().bold() && Font().italic());
        WriteSettingDword(QStringLiteral("DosCharSet"), 255);
        SetEncoding(f.Editor(), f.document, Dos866);
        QCOMPARE(f.Shown(), QStringLiteral("Пример"));
        QCOMPARE(f.Editor().PlainBytes(), bytes);
    }

    void fontChangeEmptiesUndoAndKeepsModifiedState()
    {
        f.Editor().SetPlainBytes("abc\r\ndef", Win1251);
        QTextCursor c = f.Editor().TextCursor();
        c.setPosition(5);
        c.setPosition(7, QTextCursor::KeepAnchor);
        f.Editor().SetTextCursor(c);
        SetEncoding(f.Editor(), f.document, Koi8r);
        QVERIFY(!f.Editor().IsModified());
        f.Editor().TypeText(QStringLiteral("Ж"));
        QVERIFY(f.Editor().Document()->isUndoAvailable());
        c.setPosition(1);
        c.setPosition(2, QTextCursor::KeepAnchor);
        f.Editor().SetTextCursor(c);
        SetEncoding(f.Editor(), f.document, Dos866);
        QVERIFY(f.Editor().IsModified());
        QVERIFY(!f.Editor().Document()->isUndoAvailable());
        QCOMPARE(f.Editor().TextCursor().anchor(), 1);
        QCOMPARE(f.Editor().TextCursor().position(), 2);
        QCOMPARE(f.Editor().PlainBytes(), QByteArray("abc\r\nd\xf6"));
    }

    void richDocumentKeepsItsFormatting()
    {
        auto *doc = new QTextDocument;
        QTextCursor c(doc);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        c.insertText(QStringLiteral("Жирный"), bold);
        f.Editor().SetRichDocument(doc);
        f.Editor().SetRich(true);
        f.document.SetDocumentFormat(RichText);
        const QFont before = Font();
        QSignalSpy applied(&f.Editor(), &EditorControl::displayFontApplied);
        for (int command : {20, 21, 19}) {
            SetEncoding(f.Editor(), f.document, Encoding(command - 19));
            QCOMPARE(f.document.CurrentEncoding(), Encoding(command - 19));
        }
        QCOMPARE(applied.size(), 0);
        QCOMPARE(Font(), before);
        QCOMPARE(f.Editor().Document()->toPlainText(), QStringLiteral("Жирный"));
        QTextCursor check(f.Editor().Document());
        check.setPosition(3);
        QCOMPARE(check.charFormat().fontWeight(), int(QFont::Bold));
    }

    void storedColoursApply()
    {
        Set<Setting::RTFTextColor>(ToColorRef(QColor(10, 20, 30)));
        ApplyDisplayFont(f.Editor(), f.document);
        QCOMPARE(Get<Setting::RTFTextColor>(), 0x001E140Au);
        QCOMPARE(f.Editor().View()->palette().color(QPalette::Text), QColor(10, 20, 30));
        SetBackgroundColour(f.Editor(), QColor(Qt::yellow));
        QCOMPARE(Get<Setting::RTFBackGround>(), ToColorRef(QColor(Qt::yellow)));
        QCOMPARE(f.Editor().View()->palette().color(QPalette::Base), QColor(Qt::yellow));
    }

    void dialogOpensAtTheStoredFont()
    {
        WriteSettingDword(QStringLiteral("KOI8CharSet"), 204);
        WriteSettingDword(QStringLiteral("KOI8Effect"), 2);
        FontDialog d(Koi8r);
        QCOMPARE(d.windowTitle(), QStringLiteral("Выбор шрифта."));
        // No face stored: the field names the family the default faces come to.
        const QString family = QFontInfo(MakeDisplayFont(QString(), 10, 2, Koi8r)).family();
        QVERIFY(!family.isEmpty());
        QCOMPARE(d.FaceBox()->currentIndex(), 0);
        QCOMPARE(d.FaceBox()->currentText(), family + QStringLiteral(" (по умолчанию)"));
        QCOMPARE(d.CharSetBox()->currentText(), QStringLiteral("По умолчанию"));   // whatever is stored
        QCOMPARE(d.SizeBox()->currentText(), QStringLiteral("10"));
        QVERIFY(!d.BoldBox()->isChecked() && d.ItalicBox()->isChecked());
        // The sample shows the set the list shows.
        QCOMPARE(SampleLines(d).value(0), QStringLiteral("KOI-8r: Пример текста"));
        QCOMPARE(SampleLines(d).size(), 4);
    }

    void characterSetsHaveTheirNames()
    {
        FontDialog d(Win1251);
        QCOMPARE(d.CharSetBox()->count(), 3);
        const QStringList names{"Кириллица", "OEM/DOS", "По умолчанию"};
        const int sets[] = {204, 255, 1};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(d.CharSetBox()->itemText(i), names[i]);
            QCOMPARE(d.CharSetBox()->itemData(i).toInt(), sets[i]);
        }
    }

    // Russian text in the page's bytes reads as Russian with the page's own
    // set, and as the page's document would look with any other.
    void sampleShowsThePageInTheChosenSet_data()
    {
        QTest::addColumn<Encoding>("page");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("russian");
        QTest::newRow("Windows-1251, Кириллица") << Win1251 << 0 << true;
        QTest::newRow("Windows-1251, OEM/DOS") << Win1251 << 1 << false;
        QTest::newRow("DOS 866, OEM/DOS") << Dos866 << 1 << true;
        QTest::newRow("DOS 866, Кириллица") << Dos866 << 0 << false;
        QTest::newRow("KOI8-R, По умолчанию") << Koi8r << 2 << true;
        QTest::newRow("KOI8-R, Кириллица") << Koi8r << 0 << false;
    }
    void sampleShowsThePageInTheChosenSet()
    {
        QFETCH(Encoding, page);
        QFETCH(int, index);
        QFETCH(bool, russian);
        FontDialog d(page);
        d.CharSetBox()->setCurrentIndex(index);
        emit d.CharSetBox()->activated(index);
        const QStringList lines = SampleLines(d);
        QCOMPARE(lines.value(1) == QStringLiteral("Съешь же ещё этих мягких французских булок."),
                 russian);
        QCOMPARE(lines.value(3).startsWith(QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя")), russian);
        // A DOS page draws its frame with the DOS set.
        QCOMPARE(lines.size(), page == Dos866 ? 10 : 4);
        if (page == Dos866)
            QCOMPARE(lines.value(4) == QStringLiteral("┌────────────┐"), russian);
    }

    void okStoresWhatTheControlsSay()
    {
        WriteSettingDword(QStringLiteral("WinHeight"), 13);   // not in the list
        WriteSettingString(QStringLiteral("WinFont"), QStringLiteral("dejavu sans"));
        FontDialog d(Win1251);
        QCOMPARE(d.SizeBox()->currentIndex(), -1);
        QCOMPARE(d.FaceBox()->currentText(), QStringLiteral("DejaVu Sans"));
        d.FaceBox()->setCurrentIndex(0);
        d.BoldBox()->setChecked(true);
        d.CharSetBox()->setCurrentIndex(1);
        d.accept();
        QCOMPARE(ReadCatalogueDword("WinHeight"), 0u);
        QCOMPARE(ReadCatalogueString("WinFont"), QString());
        QCOMPARE(ReadCatalogueDword("WinEffect"), 1u);
        QCOMPARE(ReadCatalogueDword("WinCharSet"), 255u);
        // The empty face brings the default faces back.
        SetEncoding(f.Editor(), f.document, Win1251);
        QCOMPARE(Font().families().value(0), QStringLiteral("Lucida Console"));
        QCOMPARE(f.Editor().DisplayEncoding(), Dos866);
    }
};

QTEST_MAIN(TestDisplayFont)
#include "tst_displayfont.moc"
