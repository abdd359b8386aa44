#include "shell/CompactPanelButton.h"

#include <QAccessible>
#include <QMainWindow>
#include <QMenuBar>
#include <QSignalSpy>
#include <QtTest>

class TestCompactPanelButton : public QObject {
    Q_OBJECT

private slots:
    void sitsAtTheRightEndOfTheMenuBar()
    {
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("&Файл"));
        auto *button = new CompactPanelButton;
        window.menuBar()->setCornerWidget(button, Qt::TopRightCorner);
        window.resize(600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(button->isVisible());
        const QRect inBar(button->mapTo(window.menuBar(), QPoint()), button->size());
        QVERIFY(window.menuBar()->rect().contains(inBar));
        QVERIFY(inBar.left() > window.menuBar()->width() / 2);
        // In the middle of the bar's height, a caption button's face wide.
        QVERIFY(qAbs(inBar.center().y() - window.menuBar()->rect().center().y()) <= 1);
        QVERIFY(button->width() >= 16 && button->width() <= 20);
    }

    void namedAndClickable()
    {
        CompactPanelButton button;
        QCOMPARE(button.accessibleName(), QStringLiteral("Компактная панель"));
        QCOMPARE(button.toolTip(), QStringLiteral("Компактная панель"));
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&button);
        QCOMPARE(a->role(), QAccessible::Button);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Компактная панель"));
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

    // Raised, and sunken with the glyph moved while held.
    void drawnPressedWhileHeld()
    {
        CompactPanelButton button;
        button.resize(18, 14);
        const QImage raised = button.grab().toImage();
        button.setDown(true);
        const QImage pressed = button.grab().toImage();
        QVERIFY(raised != pressed);
        const QColor text = button.palette().color(QPalette::ButtonText);
        // The glyph's outline starts a fifth in and a third down.
        const int w = 16 - 3, h = 14 - 3;
        QCOMPARE(raised.pixelColor(1 + w / 5, 1 + h / 3), text);
        QCOMPARE(pressed.pixelColor(2 + w / 5, 2 + h / 3), text);
        QVERIFY(pressed.pixelColor(1 + w / 5, 1 + h / 3) != text);
    }
};

QTEST_MAIN(TestCompactPanelButton)
#include "tst_compactpanelbutton.moc"
