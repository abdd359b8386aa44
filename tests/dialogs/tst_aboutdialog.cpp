#include "dialogs/AboutDialog.h"
#include "dialogs/SystemSummary.h"

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <memory>

namespace {

const char *const MemInfoSample =
    "MemTotal:       16384000 kB\n"
    "MemFree:         1000000 kB\n"
    "MemAvailable:   10321920 kB\n"
    "Buffers:          200000 kB\n"
    "Cached:          5000000 kB\n"
    "HugePages_Total:       0\n";

} // namespace

// Receives what the dialog hands to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

class TestAboutDialog : public QObject {
    Q_OBJECT
    UrlCatcher catcher;

    static void Activate(QWidget *w)
    {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

private slots:
    void initTestCase()
    {
        for (const char *scheme : {"http", "https", "mailto"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &catcher, "open");
    }
    void cleanupTestCase()
    {
        for (const char *scheme : {"http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    void init() { catcher.urls.clear(); }

    void memInfo_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("physical");
        QTest::addColumn<QString>("load");
        QTest::newRow("sample") << MemInfoSample << "16384000 Kb" << "37 %";
        QTest::newRow("512 MB") << "MemTotal: 524288 kB\nMemAvailable: 524288 kB\n" << "524288 Kb" << "0 %";
        QTest::newRow("all in use") << "MemTotal: 1000 kB\nMemAvailable: 0 kB\n" << "1000 Kb" << "100 %";
        QTest::newRow("whole per cent, not rounded") << "MemTotal: 1000 kB\nMemAvailable: 1 kB\n" << "1000 Kb"
                                                     << "99 %";
        QTest::newRow("no MemAvailable") << "MemTotal: 1000 kB\nMemFree: 10 kB\n" << "1000 Kb" << "—";
        QTest::newRow("empty") << "" << "—" << "—";
        QTest::newRow("garbage") << "MemTotal: lots\nMemAvailable:\n" << "—" << "—";
        QTest::newRow("zero total") << "MemTotal: 0 kB\nMemAvailable: 0 kB\n" << "0 Kb" << "—";
        QTest::newRow("more available than total") << "MemTotal: 100 kB\nMemAvailable: 200 kB\n" << "100 Kb"
                                                   << "0 %";
    }
    void memInfo()
    {
        QFETCH(QString, text);
        QFETCH(QString, physical);
        QFETCH(QString, load);
        const MemInfo m = ParseMemInfo(text);
        QCOMPARE(PhysicalMemoryText(m), physical);
        QCOMPARE(MemoryLoadText(m), load);
    }

    void osRelease_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("system");
        QTest::newRow("Debian") << "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
                                << "Debian GNU/Linux 12 (bookworm) 6.1.0-18-amd64";
        QTest::newRow("unquoted") << "NAME=Arch\nPRETTY_NAME=Arch\n" << "Arch 6.1.0-18-amd64";
        QTest::newRow("single quotes") << "PRETTY_NAME='My \"own\" Linux'\n" << "My \"own\" Linux 6.1.0-18-amd64";
        QTest::newRow("escapes in double quotes") << "PRETTY_NAME=\"A \\\"B\\\" \\\\ \\$x \\n\"\n"
                                                  << "A \"B\" \\ $x \\n 6.1.0-18-amd64";
        QTest::newRow("comments and blanks") << "# PRETTY_NAME=\"No\"\n\n  PRETTY_NAME=\"Yes\"  \n"
                                             << "Yes 6.1.0-18-amd64";
        QTest::newRow("a later line wins") << "PRETTY_NAME=One\nPRETTY_NAME=Two\n" << "Two 6.1.0-18-amd64";
        QTest::newRow("without PRETTY_NAME") << "NAME=\"Fedora Linux\"\nPRETTY_NAME_X=no\n" << "Linux 6.1.0-18-amd64";
        QTest::newRow("empty PRETTY_NAME") << "PRETTY_NAME=\"\"\n" << "Linux 6.1.0-18-amd64";
        QTest::newRow("no file") << "" << "Linux 6.1.0-18-amd64";
    }
    void osRelease()
    {
        QFETCH(QString, text);
        QFETCH(QString, system);
        QCOMPARE(SystemName(text, QStringLiteral("6.1.0-18-amd64")), system);
    }

    void noKernelReleaseNoTrailingSpace()
    {
        QCOMPARE(SystemName(u"PRETTY_NAME=Arch", QString()), QStringLiteral("Arch"));
    }

    void dashForMissingNames()
    {
        QCOMPARE(NameOrDash(QString()), QStringLiteral("—"));
        QCOMPARE(NameOrDash(QStringLiteral("  ")), QStringLiteral("—"));
        QCOMPARE(NameOrDash(QStringLiteral("ann")), QStringLiteral("ann"));
    }

    // What the dialog shows of this machine, and the version --version prints.
    void showsThisMachine()
    {
        AboutDialog d(nullptr, [] { return QString::fromLatin1(MemInfoSample); });
        QCOMPARE(d.windowTitle(), QStringLiteral("О программе..."));
        QCOMPARE(d.Version()->text(), QStringLiteral("Версия " ONDRAVELIX_VERSION));
        QProcess p;
        p.start(qEnvironmentVariable("ONDRAVELIX_BINARY"), {QStringLiteral("--version")});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                 QStringLiteral("Ondravelix ") + d.Version()->text().mid(7));

        const QStringList texts = [&] {
            QStringList t;
            for (const QLabel *l : d.findChildren<QLabel *>())
                t << l->text();
            return t;
        }();
        for (const char *fixed : {"Ondravelix (Text-To-Speech)", "Страница:", "E-mail:", "Компьютер:", "Система:",
                                  "Пользователь:", "Доступная физическая память:",
                                  "Загрузка памяти:  использовано"})
            QVERIFY2(texts.contains(QString::fromUtf8(fixed)), fixed);
        for (const QString &t : texts)
            QVERIFY2(!t.contains(QLatin1String("Windows")), qPrintable(t));

        QCOMPARE(d.ComputerName()->text(), NameOrDash(QSysInfo::machineHostName()));
        QVERIFY(d.SystemName()->text().endsWith(QLatin1Char(' ') + QSysInfo::kernelVersion()));
        QFile osRelease(QStringLiteral("/etc/os-release"));
        if (osRelease.open(QIODevice::ReadOnly)) {
            const auto pretty = OsReleaseValue(QString::fromUtf8(osRelease.readAll()), u"PRETTY_NAME");
            if (pretty)
                QVERIFY(d.SystemName()->text().startsWith(*pretty + QLatin1Char(' ')));
        }
        QVERIFY(d.UserName()->text() != QStringLiteral("—"));
        QCOMPARE(d.PhysicalMemory()->text(), QStringLiteral("16384000 Kb"));
        QCOMPARE(d.MemoryLoad()->text(), QStringLiteral("37 %"));

        const QPixmap picture = d.Picture()->pixmap();
        QVERIFY(!picture.isNull());
        QVERIFY(picture.width() >= 32);
    }

    void realMemory()
    {
        AboutDialog d;
        QVERIFY(d.PhysicalMemory()->text().endsWith(QLatin1String(" Kb")));
        QVERIFY(d.PhysicalMemory()->text().chopped(3).toULongLong() > 0);
        QVERIFY(d.MemoryLoad()->text().endsWith(QLatin1String(" %")));
    }

    void loadChangesWhileOpen()
    {
        auto text = std::make_shared<QString>(QString::fromLatin1(MemInfoSample));
        AboutDialog d(nullptr, [text] { return *text; });
        d.open();
        QCOMPARE(d.MemoryLoad()->text(), QStringLiteral("37 %"));
        QCOMPARE(d.LoadTimer()->interval(), 200);
        QVERIFY(d.LoadTimer()->isActive());
        *text = QStringLiteral("MemTotal: 16384000 kB\nMemAvailable: 4096000 kB\n");
        QTRY_COMPARE_WITH_TIMEOUT(d.MemoryLoad()->text(), QStringLiteral("75 %"), 2000);
        QCOMPARE(d.PhysicalMemory()->text(), QStringLiteral("16384000 Kb"));
    }

    void closingStopsTheTimer_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("OK") << "ok";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("close box") << "close";
        QTest::newRow("Enter on OK") << "enter";
    }
    void closingStopsTheTimer()
    {
        QFETCH(QString, how);
        AboutDialog d;
        d.open();
        Activate(&d);
        QVERIFY(d.LoadTimer()->isActive());
        QCOMPARE(QApplication::focusWidget(), d.OkButton());
        if (how == QLatin1String("ok"))
            QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        else if (how == QLatin1String("esc"))
            QTest::keyClick(&d, Qt::Key_Escape);
        else if (how == QLatin1String("enter"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else
            d.close();
        QVERIFY(!d.isVisible());
        QVERIFY(!d.LoadTimer()->isActive());
        QVERIFY(catcher.urls.isEmpty());
    }

    void linksOpenByMouse_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<QString>("url");
        QTest::newRow("source page") << 0 << "https://ondravelix.org/source/";
        QTest::newRow("documentation") << 1 << "https://ondravelix.org/docs/";
        QTest::newRow("e-mail") << 2 << "mailto:contact@ondravelix.org?Subject=Ondravelix";
    }
    void linksOpenByMouse()
    {
        QFETCH(int, link);
        QFETCH(QString, url);
        AboutDialog d;
        Activate(&d);
        QLabel *label = QList<QLabel *>{d.HomeLink(), d.DocsLink(), d.MailLink()}[link];
        QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(4, label->height() / 2));
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl(url)});
        QCOMPARE(catcher.urls.first().toString(), url);
        QVERIFY(d.isVisible());
    }

    // Tab from OK reaches the three links in turn; Enter opens the one with the focus.
    void linksOpenByKeyboard()
    {
        AboutDialog d;
        Activate(&d);
        QCOMPARE(QApplication::focusWidget(), d.OkButton());
        const QStringList expected = {QStringLiteral("https://ondravelix.org/source/"),
                                      QStringLiteral("https://ondravelix.org/docs/"),
                                      QStringLiteral("mailto:contact@ondravelix.org?Subject=Ondravelix")};
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), (QList<QWidget *>{d.HomeLink(), d.DocsLink(), d.MailLink()}[i]));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(catcher.urls.size(), i + 1);
            QCOMPARE(catcher.urls.last().toString(), expected[i]);
            QVERIFY(d.isVisible());
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), d.OkButton());
        // Back to the address with Shift+Tab; Space opens it as well.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), d.MailLink());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(catcher.urls.size(), 4);
        QCOMPARE(catcher.urls.last().toString(), expected[2]);
    }
};

QTEST_MAIN(TestAboutDialog)
#include "tst_aboutdialog.moc"
