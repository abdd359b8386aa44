#include "platform/x11/KeyboardLayout.h"
#include "shell/StatusBar.h"
#include "shell/StatusParts.h"
#include "core/AppState.h"
#include "shell/MainWindow.h"
#include "support/TestHome.h"

#include <QProcess>
#include <QtTest>

// Runs on its own X server (with-xvfb); the layouts are set with setxkbmap and
// the part is expected to follow without being asked.
class TestKeyboardPart : public QObject {
    Q_OBJECT

    MainWindow *window = nullptr;

    static bool Run(const QString &program, const QStringList &args)
    {
        return QProcess::execute(program, args) == 0;
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        // The window watches the layout from its creation on.
        window = new MainWindow;
        QVERIFY(window->CreateWindows());
    }
    void cleanupTestCase()
    {
        delete window;
        AppState = AppStateRecord{};
    }

    void followsTheLayouts()
    {
        QVERIFY(Run("setxkbmap", {"-layout", "us"}));
        QTRY_COMPARE(window->StatusPartText(StatusPart(3)), QStringLiteral(" EN"));
        QVERIFY(!UpdateKeyboardPart(*window));

        QVERIFY(Run("setxkbmap", {"-layout", "ru"}));
        QTRY_COMPARE(window->StatusPartText(StatusPart(3)), QStringLiteral(" RU"));
        QVERIFY(UpdateKeyboardPart(*window));

        QVERIFY(Run("setxkbmap", {"-layout", "de"}));
        QTRY_COMPARE(window->StatusPartText(StatusPart(3)), QString());

        // The first group of two counts.
        QVERIFY(Run("setxkbmap", {"-layout", "ru,us", "-variant", ","}));
        QTRY_COMPARE(window->StatusPartText(StatusPart(3)), QStringLiteral(" RU"));
        QVERIFY(Run("setxkbmap", {"-layout", "us,ru", "-variant", ","}));
        QTRY_COMPARE(window->StatusPartText(StatusPart(3)), QStringLiteral(" EN"));
    }
};

QTEST_MAIN(TestKeyboardPart)
#include "tst_keyboardpart.moc"
