#include "shell/CommandTable.h"
#include "shell/CompactPanel.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QtTest>

class TestCompactPanel : public QObject {
    Q_OBJECT

    std::vector<Command> commands_;
    int closed_ = 0;
    std::unique_ptr<CompactPanel> panel_;

    static std::array<QString, 4> MenuTexts()
    {
        return {MainMenuText(Command::ReadDocument), MainMenuText(Command::ReadClipboard),
                MainMenuText(Command::StopReading), MainMenuText(Command::StartRecording)};
    }

private slots:
    void init()
    {
        commands_.clear();
        closed_ = 0;
        panel_ = std::make_unique<CompactPanel>(
            MenuTexts(), [this](Command c) { commands_.push_back(c); }, [this] { ++closed_; });
        panel_->Open();
        QVERIFY(QTest::qWaitForWindowActive(panel_.get()));
    }
    void cleanup()
    {
        panel_.reset();
    }

    void looksAsItShould()
    {
        QCOMPARE(panel_->windowTitle(), QStringLiteral("Ondravelix"));
        QVERIFY(panel_->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(panel_->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(panel_->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(!panel_->parentWidget());
        const QString names[4] = {"Читать текст файла", "Читать буфер обмена", "Остановить чтение", "Начать запись"};
        for (int i = 0; i < 4; ++i) {
            QPushButton *b = panel_->Button(i);
            QCOMPARE(b->accessibleName(), names[i]);
            QCOMPARE(b->toolTip(), i == 3 ? names[i] + "\nУдерживайте Ctrl, чтобы начать запись" : names[i]);
            QCOMPARE(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name), names[i]);
            QCOMPARE(b->iconSize(), QSize(16, 16));
            QVERIFY(!b->icon().pixmap(16, 16).isNull());
            QVERIFY(b->text().isEmpty());
            // Side by side, left to right, all of a size.
            QCOMPARE(b->size(), panel_->Button(0)->size());
            QCOMPARE(b->y(), panel_->Button(0)->y());
            if (i > 0)
                QCOMPARE(b->x(), panel_->Button(i - 1)->geometry().right() + 1);
        }
        // A small window, wider than high.
        QVERIFY(panel_->width() > 3 * panel_->height());
        QVERIFY(panel_->width() < 300);
    }

    void focusOnTheFirstButton()
    {
        QTRY_COMPARE(QApplication::focusWidget(), panel_->Button(0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(commands_, std::vector<Command>{Command::ReadDocument});
    }

    // Each button sends its command, Ctrl or not: whether a recording may
    // start is the dispatcher's rule, the same for every sender.
    void buttonsSendTheirCommands_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<Command>("sent");
        QTest::newRow("read the document") << 0 << Qt::KeyboardModifiers() << Command::ReadDocument;
        QTest::newRow("read the clipboard") << 1 << Qt::KeyboardModifiers() << Command::ReadClipboard;
        QTest::newRow("stop") << 2 << Qt::KeyboardModifiers() << Command::StopReading;
        QTest::newRow("record") << 3 << Qt::KeyboardModifiers() << Command::StartRecording;
        QTest::newRow("record with Ctrl") << 3 << Qt::KeyboardModifiers(Qt::ControlModifier) << Command::StartRecording;
        QTest::newRow("read with Ctrl") << 0 << Qt::KeyboardModifiers(Qt::ControlModifier) << Command::ReadDocument;
    }
    void buttonsSendTheirCommands()
    {
        QFETCH(int, button);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(Command, sent);
        QTest::mouseClick(panel_->Button(button), Qt::LeftButton, modifiers);
        QCOMPARE(commands_, std::vector<Command>{sent});
        QCOMPARE(closed_, 0);
        QVERIFY(panel_->isVisible());
    }

    void escCloses()
    {
        QTest::keyClick(panel_.get(), Qt::Key_Escape);
        QCOMPARE(closed_, 1);
        QVERIFY(!panel_->isVisible());
        QVERIFY(commands_.empty());
    }

    void theCloseBoxCloses()
    {
        QVERIFY(panel_->close());
        QCOMPARE(closed_, 1);
        QVERIFY(!panel_->isVisible());
    }

    void opensAgain()
    {
        QTest::keyClick(panel_.get(), Qt::Key_Escape);
        panel_->Open();
        QVERIFY(QTest::qWaitForWindowActive(panel_.get()));
        QTRY_COMPARE(QApplication::focusWidget(), panel_->Button(0));
        QTest::keyClick(panel_.get(), Qt::Key_Escape);
        QCOMPARE(closed_, 2);
    }
};

QTEST_MAIN(TestCompactPanel)
#include "tst_compactpanel.moc"
