#include "core/AppState.h"
#include "editor/EditorControl.h"
#include "shell/MenuBuilder.h"
#include "support/TestHome.h"
#include "support/TestWindow.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtTest>

// Runs on its own X server (with-xvfb): the keys are pressed through the X
// server with xdotool, so that each layout set with setxkbmap gives what the
// same key caps give a user.
class TestMnemonicKeys : public QObject {
    Q_OBJECT
    TestWindow *window = nullptr;

    static bool Run(const QString &program, const QStringList &args)
    {
        return QProcess::execute(program, args) == 0;
    }
    void SetLayout(const QString &layout)
    {
        QVERIFY(Run(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), layout}));
        // The window has taken the new layout in once its part says so.
        const QString part = layout == QLatin1String("ru") ? QStringLiteral(" RU") : QStringLiteral(" EN");
        QTRY_COMPARE(window->StatusPartText(StatusPart::Keyboard), part);
    }
    static void Press(const QStringList &keys)
    {
        for (const QString &k : keys)
            QVERIFY(Run(QStringLiteral("xdotool"), {QStringLiteral("key"), k}));
    }
    static void CloseMenus()
    {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }
    QString Text() const { return window->Editor()->Document()->toPlainText(); }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        ResetTestHome();
        window = new TestWindow;
        QVERIFY(window->CreateWindows());
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    void cleanupTestCase()
    {
        delete window;
        AppState = AppStateRecord{};
    }
    void init()
    {
        CloseMenus();
        window->Editor()->Document()->clear();
        window->Editor()->setFocus();
        QTRY_VERIFY(window->Editor()->isAncestorOf(QApplication::focusWidget()));
    }
    void cleanup() { CloseMenus(); }

    void altAndAKeyOpenTheMenuOnIt_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("menu");
        QTest::newRow("EN Alt+A: Файл") << "us" << "alt+a" << 0;
        QTest::newRow("EN Alt+G: Правка") << "us" << "alt+g" << 1;
        QTest::newRow("EN Alt+H: Выравнивание") << "us" << "alt+h" << 2;
        QTest::newRow("EN Alt+D: Вид") << "us" << "alt+d" << 3;
        QTest::newRow("EN Alt+C: Синтезатор") << "us" << "alt+c" << 4;
        QTest::newRow("EN Alt+J: Поиск") << "us" << "alt+j" << 5;
        QTest::newRow("EN Alt+F: nothing") << "us" << "alt+f" << -1;
        QTest::newRow("EN Alt+X: nothing") << "us" << "alt+x" << -1;
        QTest::newRow("RU Alt+Ф: Файл") << "ru" << "alt+Cyrillic_ef" << 0;
        QTest::newRow("RU Alt+В: Вид") << "ru" << "alt+Cyrillic_ve" << 3;
        QTest::newRow("RU Alt+А: nothing") << "ru" << "alt+Cyrillic_a" << -1;
    }
    void altAndAKeyOpenTheMenuOnIt()
    {
        QFETCH(QString, layout);
        QFETCH(QString, keys);
        QFETCH(int, menu);
        SetLayout(layout);
        Press({keys});
        if (menu >= 0) {
            QTRY_COMPARE(QApplication::activePopupWidget(), MainMenuPopup(window->menuBar(), menu));
        } else {
            QTest::qWait(200);
            QCOMPARE(QApplication::activePopupWidget(), nullptr);
        }
        // Alt and a key never type.
        QCOMPARE(Text(), QString());
    }

    // In an open menu the key of an item's mnemonic chooses it, whatever the layout.
    void anOpenMenuTakesTheKeyOfAnItem_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("EN: Alt+G, S") << "us" << QStringList{"alt+g", "s"};
        QTest::newRow("RU: Alt+П, Ы") << "ru" << QStringList{"alt+Cyrillic_pe", "Cyrillic_yeru"};
        QTest::newRow("EN: Alt+A, then Alt+G, S") << "us" << QStringList{"alt+a", "alt+g", "s"};
    }
    void anOpenMenuTakesTheKeyOfAnItem()
    {
        QFETCH(QString, layout);
        QFETCH(QStringList, keys);
        SetLayout(layout);
        window->Editor()->TypeText(QStringLiteral("слово"));
        QVERIFY(!window->Editor()->TextCursor().hasSelection());
        Press(keys);
        // "В&ыделить все" of "&Правка".
        QTRY_COMPARE(window->Editor()->TextCursor().selectedText(), QStringLiteral("слово"));
        QTRY_COMPARE(QApplication::activePopupWidget(), nullptr);
        QCOMPARE(Text(), QStringLiteral("слово"));
    }

    // In a dialog too: Alt and the key of "Н" reach the field of "&Найти:",
    // Alt and the key of "З" press "&Закрыть", in either layout.
    void altAndAKeyReachADialogsControls_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("en");   // the keys of Н and З
        QTest::addColumn<QString>("ze");
        QTest::newRow("EN") << "us" << "alt+y" << "alt+p";
        QTest::newRow("RU") << "ru" << "alt+Cyrillic_en" << "alt+Cyrillic_ze";
    }
    void altAndAKeyReachADialogsControls()
    {
        QFETCH(QString, layout);
        QFETCH(QString, en);
        QFETCH(QString, ze);
        SetLayout(layout);
        QDialog dialog(window);
        auto *rows = new QVBoxLayout(&dialog);
        auto *label = new QLabel(QStringLiteral("&Найти:"), &dialog);
        auto *field = new QLineEdit(&dialog);
        label->setBuddy(field);
        auto *close = new QPushButton(QStringLiteral("&Закрыть"), &dialog);
        close->setAutoDefault(false);
        connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
        rows->addWidget(label);
        rows->addWidget(field);
        rows->addWidget(close);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        close->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), close);
        Press({en});
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QVERIFY(field->text().isEmpty());
        Press({ze});
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(field->text().isEmpty());
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
};

QTEST_MAIN(TestMnemonicKeys)
#include "tst_mnemonickeys.moc"
