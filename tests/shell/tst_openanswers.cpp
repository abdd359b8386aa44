// While a large file opens the window's own X events are handled, not only
// its timers: a ping sent to it from another connection, as a window manager
// sends one, comes back within a slice or two.
#include "core/AppState.h"
#include "editor/DocumentFiles.h"
#include "editor/EditorControl.h"
#include "support/TestHome.h"
#include "support/TestWindow.h"
#include "support/WindowPing.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include <cstdlib>

class TestOpenAnswers : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void aPingIsAnsweredWhileAFileOpens()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display");
        ResetTestHome();
        AppState = AppStateRecord{};
        TestWindow window;
        QVERIFY(window.CreateWindows());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Lines of prose in Windows-1251, 24 MB: the file is read ahead of
        // what the editor has taken in for most of the open.
        const QString path = dir.filePath(QStringLiteral("book.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray line = QByteArray("\xd1\xee\xeb\xed\xf6\xe5 \xe5\xf9\xb8 \xed\xe5 \xef\xee\xe4\xed\xff\xeb\xee\xf1\xfc "
                                           "\xed\xe0\xe4 \xeb\xe5\xf1\xee\xec, \xe0 \xf2\xf3\xec\xe0\xed \xf3\xe6\xe5 "
                                           "\xec\xe5\xe4\xeb\xe5\xed\xed\xee \xf1\xef\xee\xeb\xe7\xe0\xeb.\r\n");
        const int lines = int((24 << 20) / line.size());
        QVERIFY(file.write(line.repeated(lines)) == line.size() * lines);
        file.close();
        window.Files()->SetPiecesFrom(0);

        // Pinged as _NET_WM_PING asks; the answer goes to the root window.
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        QVERIFY(c && !xcb_connection_has_error(c));
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        const WindowPing pings(c);
        const auto target = xcb_window_t(window.winId());
        std::uint32_t serial = 0;
        bool waiting = false;
        int answered = 0;
        qint64 longest = 0;
        QElapsedTimer sent;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] {
            if (!window.IsBusy())
                return;
            while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
                if (waiting && pings.IsAnswer(e, root, target, serial)) {
                    waiting = false;
                    ++answered;
                    longest = qMax(longest, sent.elapsed());
                }
                std::free(e);
            }
            if (waiting) {
                longest = qMax(longest, sent.elapsed());
                return;
            }
            pings.Send(c, target, ++serial);
            sent.start();
            waiting = true;
        });
        tick.start(5);
        QVERIFY(window.Files()->LoadDocument(path, PlainText));
        tick.stop();
        xcb_disconnect(c);
        QCOMPARE(window.Editor()->Document()->blockCount(), lines + 1);
        // The bound only tells a window that answers (0.1 s here at worst)
        // from one whose X events wait behind the slices (0.9 s).
        QVERIFY2(answered > 0, "no ping answered during the open");
        QVERIFY2(longest < 600, qPrintable(QStringLiteral("a ping waited %1 ms").arg(longest)));
    }
};

QTEST_MAIN(TestOpenAnswers)
#include "tst_openanswers.moc"
