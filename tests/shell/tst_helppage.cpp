#include "core/AppState.h"
#include "core/MainThread.h"
#include "core/SettingsStore.h"
#include "dialogs/ToolBarCustomizeDialog.h"
#include "shell/HelpPage.h"
#include "shell/MenuBuilder.h"
#include "shell/ToolBar.h"
#include "speech/Dictionary.h"
#include "support/TestHome.h"
#include "support/TestWindow.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QUrl>
#include <QtTest>

// Stands in for the desktop's browser: keeps the addresses it is asked to open.
class Browser : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

class TestHelpPage : public QObject {
    Q_OBJECT
    TestWindow *window = nullptr;
    Browser browser;
    QStringList dialogsSeen;   // class names of the modal dialogs that came up
    QTimer closer;

    static QString Read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void initTestCase()
    {
        // A modal dialog is noted and closed, so that a test never waits on it.
        closer.setInterval(20);
        connect(&closer, &QTimer::timeout, this, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                dialogsSeen << QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            }
        });
        closer.start();
    }
    void init()
    {
        ResetTestHome();
        AppState = AppStateRecord{};
        dialogsSeen.clear();
        browser.opened.clear();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "open");
        window = new TestWindow;
        QVERIFY(window->CreateWindows());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    void cleanup()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        delete window;
        window = nullptr;
        AppState = AppStateRecord{};
    }

    void f1OpensTheHelpPageInTheBrowser()
    {
        Send(Command::Help);
        QTest::qWait(100);
        QCOMPARE(dialogsSeen, QStringList());
        QCOMPARE(browser.opened.size(), 1);
        const QUrl url = browser.opened.first();
        QVERIFY(url.isLocalFile());
        // Where the browser can read it, in this user's runtime directory.
        QVERIFY2(url.toLocalFile().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")), qPrintable(url.toString()));
        const QString page = Read(url.toLocalFile());
        QVERIFY(page.contains(QStringLiteral("<h2>Клавиши</h2>")));
        QVERIFY(page.contains(QStringLiteral("<h2>Командная строка</h2>")));
        for (const char *option : {"-read", "-readbuf", "-stop", "-s n", "-v n", "-p n", "-h", "-exit"})
            QVERIFY2(page.contains(QStringLiteral("<td>%1</td>").arg(QLatin1String(option))), option);
        // The paths of this run, not placeholders.
        QVERIFY(page.contains(SettingsFilePath().toHtmlEscaped()));
        QVERIFY(page.contains(DictionaryPath().toHtmlEscaped()));
        QVERIFY(!page.contains(QStringLiteral("{{")));
        QCOMPARE(window->messages, QStringList());
    }

    void withoutABrowserTheMessageNamesThePage()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(TestHome())))
            QSKIP("this platform has a browser to start");
        Send(Command::Help);
        QCOMPARE(window->messages.size(), 1);
        const QString path = WriteHelpPage();
        QVERIFY(QFile::exists(path));
        QVERIFY2(window->messages.first().endsWith(path), qPrintable(window->messages.first()));
    }

    // The customise dialog stays where it is asked for by name.
    void customiseDialogHasItsOwnPlaces()
    {
        const QList<QAction *> items = FindCommandActions(window->menuBar(), Command::CustomizeToolBar);
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first()->text(), QStringLiteral("Настроить панель инструментов..."));
        items.first()->trigger();
        QTRY_COMPARE(dialogsSeen, QStringList{QStringLiteral("ToolBarCustomizeDialog")});

        ToolBar *bar = window->ToolBarWindow();
        QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 220, bar->height() / 2));
        QTRY_COMPARE(dialogsSeen.size(), 2);

        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), bar->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(bar, &menuEvent);
        QTRY_VERIFY(bar->ContextMenu()->isVisible());
        QCOMPARE(bar->ContextMenu()->actions().size(), 1);
        QCOMPARE(bar->ContextMenu()->actions().first()->text(), QStringLiteral("Настроить панель инструментов..."));
        bar->ContextMenu()->actions().first()->trigger();
        bar->ContextMenu()->close();
        QTRY_COMPARE(dialogsSeen.size(), 3);
        QCOMPARE(browser.opened.size(), 0);
    }
};

QTEST_MAIN(TestHelpPage)
#include "tst_helppage.moc"
