#include "core/SettingsStore.h"
#include "shell/MenuBuilder.h"
#include "shell/RecentItems.h"
#include "support/TestHome.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(RecentIcon)

namespace {

// Whether an icon draws anything at a size.
bool Draws(const QIcon &icon, int side)
{
    const QImage image = icon.pixmap(side, side).toImage();
    if (image.isNull())
        return false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

QAction *Item(const QWidget *menu, int command)
{
    const QList<QAction *> a = FindCommandActions(menu, CommandOf(command));
    return a.size() == 1 ? a.first() : nullptr;
}

void Store(const QString &list, const QStringList &paths)
{
    WriteSettingString(QStringLiteral("List"), list);
    for (qsizetype i = 0; i < paths.size() && i < list.size(); ++i)
        WriteSettingString(QString(list[i]) + QLatin1Char('F'), paths[i]);
}

} // namespace

class TestRecentItems : public QObject {
    Q_OBJECT
    QMenuBar *bar = nullptr;
    QMenu *file = nullptr;

private slots:
    void init()
    {
        ResetTestHome();
        bar = new QMenuBar;
        BuildMainMenu(bar);
        file = bar->actions().constFirst()->menu();
        QVERIFY(file);
    }
    void cleanup()
    {
        delete bar;
        bar = nullptr;
    }

    void label_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("label");
        const QString name46 = QLatin1Char('B') + QString(41, QLatin1Char('o')) + QStringLiteral(".txt");
        const QString name47 = QLatin1Char('B') + QString(42, QLatin1Char('o')) + QStringLiteral(".txt");
        QCOMPARE(name46.size(), 46);
        QTest::newRow("README.TXT") << 0 << "/home/ann/DOCS/README.TXT" << "&0 Readme.txt";
        QTest::newRow("46 characters: whole") << 1 << "/b/" + name46 << "&1 " + name46;
        QTest::newRow("47 characters: 50, then ...") << 2 << "/b/" + name47 << "&2 " + name47 + "...";
        QTest::newRow("a long name") << 3 << "/b/" + QString(80, QLatin1Char('Z'))
                                     << "&3 Z" + QString(46, QLatin1Char('z')) + "...";
        QTest::newRow("ending with /") << 4 << "/home/ann/books/" << "&4 ";
        QTest::newRow("no folder") << 5 << "NOTES" << "&5 Notes";
        QTest::newRow("Cyrillic") << 6 << "/книги/ВОЙНА И МИР.TXT" << "&6 Война и мир.txt";
        QTest::newRow("one letter") << 7 << "/a/X" << "&7 X";
        QTest::newRow("lower-case first letter stays") << 9 << "/a/readMe.txt" << "&9 readme.txt";
    }
    void label()
    {
        QFETCH(int, k);
        QFETCH(QString, path);
        QFETCH(QString, label);
        QCOMPARE(RecentItemLabel(k, path), label);
    }

    void ampersandOfANameIsALetter()
    {
        const QString label = RecentItemLabel(0, QStringLiteral("/a/Tom&Jerry.txt"));
        QCOMPARE(label, QStringLiteral("&0 Tom&jerry.txt"));
        QCOMPARE(RecentItemText(label), QStringLiteral("&0 Tom&&jerry.txt"));
    }

    void iconKind_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<RecentIcon>("kind");
        const struct { const char *path; RecentIcon kind; } rows[] = {
            {"/a/readme.txt", RecentIcon::Text},   {"/a/README.TXT", RecentIcon::Text},
            {"/a/file_id.diz", RecentIcon::Text},  {"/a/INFO.NFO", RecentIcon::Text},
            {"/a/page.html", RecentIcon::Html},    {"/a/PAGE.HTML", RecentIcon::Html},
            {"/a/page.htm", RecentIcon::Html},     {"/a/book.rtf", RecentIcon::Document},
            {"/a/BOOK.RTF", RecentIcon::Document}, {"/a/run.bat", RecentIcon::Application},
            {"/a/win.ini", RecentIcon::Settings},  {"/a/main.cpp", RecentIcon::Cpp},
            {"/a/MAIN.C", RecentIcon::Cpp},        {"/a/main.c", RecentIcon::Cpp},
            {"/a/main.h", RecentIcon::Header},     {"/a/MAIN.H", RecentIcon::Header},
            {"/a/proj.dpr", RecentIcon::Pascal},   {"/a/unit.PAS", RecentIcon::Pascal},
            {"/a/main.hpp", RecentIcon::None},     {"/a/notes.txt.bak", RecentIcon::None},
            {"/a/html", RecentIcon::None},         {"/a/dir.txt/", RecentIcon::None},
            {"/a/data.bin", RecentIcon::None},     {"", RecentIcon::None},
        };
        for (const auto &r : rows)
            QTest::newRow(r.path) << QString::fromUtf8(r.path) << r.kind;
    }
    void iconKind()
    {
        QFETCH(QString, path);
        QFETCH(RecentIcon, kind);
        QCOMPARE(RecentItemIconKind(path), kind);
    }

    // Every icon draws at 16 × 16 and at 32 × 32; ours come from the resources.
    void icons()
    {
        for (const char *own : {"text", "html", "cpp", "header", "pascal", "document", "application", "settings"})
            QVERIFY2(QFile::exists(QStringLiteral(":/recent/%1.svg").arg(QLatin1String(own))), own);
        for (RecentIcon kind : {RecentIcon::Text, RecentIcon::Html, RecentIcon::Document, RecentIcon::Application,
                                RecentIcon::Settings, RecentIcon::Cpp, RecentIcon::Header, RecentIcon::Pascal}) {
            const QIcon icon = RecentItemIcon(kind);
            QVERIFY(!icon.isNull());
            QVERIFY(Draws(icon, 16));
            QVERIFY(Draws(icon, 32));
        }
        QVERIFY(RecentItemIcon(RecentIcon::None).isNull());
    }

    // Three files: three labelled items between the separators, seven hidden.
    void threeFiles()
    {
        Store(QStringLiteral("210"), {QStringLiteral("/home/ann/DOCS/README.TXT"), QStringLiteral("/srv/Page.HTML"),
                                      QStringLiteral("/srv/DATA.BIN")});
        Item(file, 900)->setEnabled(false);   // a greyed item keeps its icon
        RefreshRecentItems(file);
        QCOMPARE(Item(file, 900)->text(), QStringLiteral("&0 Readme.txt"));
        QCOMPARE(Item(file, 901)->text(), QStringLiteral("&1 Page.html"));
        QCOMPARE(Item(file, 902)->text(), QStringLiteral("&2 Data.bin"));
        QVERIFY(!Item(file, 900)->icon().isNull());
        QVERIFY(!Item(file, 901)->icon().isNull());
        QVERIFY(Item(file, 902)->icon().isNull());
        int hidden = 0;
        for (int c = 900; c <= 909; ++c)
            hidden += Item(file, c)->isVisible() ? 0 : 1;
        QCOMPARE(hidden, 7);

        // What shows between the separators, in order.
        QList<int> between;
        int separators = 0;
        for (QAction *a : file->actions()) {
            if (a->isSeparator())
                ++separators;
            else if (separators == 2 && a->isVisible())
                between << a->data().toInt();
        }
        QCOMPARE(between, (QList<int>{900, 901, 902}));
    }

    void freedAndMissingSlotsAreHidden_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("visible");   // one character per position, "1" shown
        QTest::newRow("a freed slot") << "210" << QStringList{"/a/x.txt", "", "/a/z.txt"} << "1010000000";
        QTest::newRow("no list") << "" << QStringList{} << "0000000000";
        QTest::newRow("List of 11 characters") << "01234567890" << QStringList{"/a/x.txt", "/a/y.txt"}
                                               << "0000000000";
        QTest::newRow("ten files") << "9876543210" << QStringList(10, QStringLiteral("/a/x.txt")) << "1111111111";
        QTest::newRow("a path ending with /") << "0" << QStringList{"/a/"} << "1000000000";
    }
    void freedAndMissingSlotsAreHidden()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, paths);
        QFETCH(QString, visible);
        Store(list, paths);
        RefreshRecentItems(bar);
        QString shown;
        for (int c = 900; c <= 909; ++c)
            shown += Item(bar, c)->isVisible() ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(shown, visible);
    }

    // The list as another instance left it shows when the menu opens, and a
    // digit typed in the open menu chooses its item.
    void readWhenTheMenuOpens()
    {
        ConnectRecentItems(file);
        Store(QStringLiteral("0"), {QStringLiteral("/a/first.txt")});
        RefreshRecentItems(file);
        Store(QStringLiteral("10"), {QStringLiteral("/a/SECOND.TXT"), QStringLiteral("/a/first.txt")});
        QCOMPARE(Item(file, 901)->isVisible(), false);

        bar->show();
        QVERIFY(QTest::qWaitForWindowExposed(bar));
        file->popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(file));
        QCOMPARE(Item(file, 900)->text(), QStringLiteral("&0 Second.txt"));
        QCOMPARE(Item(file, 901)->text(), QStringLiteral("&1 first.txt"));
        QVERIFY(Item(file, 901)->isVisible());

        QSignalSpy chosen(Item(file, 901), &QAction::triggered);
        QTest::keyClick(file, Qt::Key_1);
        QCOMPARE(chosen.count(), 1);
        QTRY_VERIFY(!file->isVisible());
    }
};

QTEST_MAIN(TestRecentItems)
#include "tst_recentitems.moc"
