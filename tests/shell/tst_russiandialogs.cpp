#include "dialogs/DocumentPrompts.h"
#include "shell/QtTranslations.h"
#include "support/TestHome.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

// Runs under ru_RU.UTF-8 (with-russian-locale), as a Russian-speaking user's
// session does.
class TestRussianDialogs : public QObject {
    Q_OBJECT
    bool russian_ = false;

    // Qt's Russian texts, loaded once as at start-up.
    void LoadRussian()
    {
        if (!russian_)
            QVERIFY(LoadQtTranslations());
        russian_ = true;
    }

    static QStringList ButtonTexts(const QWidget &dialog)
    {
        QStringList texts;
        for (const QAbstractButton *b : dialog.findChildren<QAbstractButton *>())
            if (!b->text().isEmpty())
                texts << b->text();
        return texts;
    }

private slots:
    void otherLocalesKeepQtsOwnTexts()
    {
        QVERIFY(!LoadQtTranslations(QLocale(QLocale::English, QLocale::UnitedStates)));
        QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancel"));
    }

    void aRussianLocaleBringsQtsRussianTexts()
    {
        QCOMPARE(QLocale::system().language(), QLocale::Russian);
        LoadRussian();

        QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Отмена"));
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Да"));

        QColorDialog colours;
        colours.setOption(QColorDialog::DontUseNativeDialog);
        QVERIFY(ButtonTexts(colours).contains(QStringLiteral("&Взять цвет с экрана")));

        QFileDialog files;
        files.setOption(QFileDialog::DontUseNativeDialog);
        auto *lookIn = files.findChild<QLabel *>(QStringLiteral("lookInLabel"));
        QVERIFY(lookIn);
        QCOMPARE(lookIn->text(), QStringLiteral("Перейти к:"));
        QVERIFY(ButtonTexts(files).contains(QStringLiteral("&Открыть")));
    }

    // At its first size every column of the document file dialog shows its
    // header and its longest entry whole, folders typed in Russian.
    void theFileDialogShowsItsColumnsWhole()
    {
        LoadRussian();
        ResetTestHome();
        const QString dir = TestHome() + QStringLiteral("/books");
        QVERIFY(QDir().mkpath(dir + QStringLiteral("/Папка с книгами")));
        QFile book(dir + QStringLiteral("/Война и мир.txt"));
        QVERIFY(book.open(QIODevice::WriteOnly) && book.write("x") == 1);
        book.close();

        QStringList problems;
        bool measured = false;
        QTimer probe;
        probe.setInterval(50);
        connect(&probe, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            auto *tree = dialog ? dialog->findChild<QTreeView *>() : nullptr;
            if (!tree || !tree->isVisible() || tree->model()->rowCount(tree->rootIndex()) < 2)
                return;
            QHeaderView *header = tree->header();
            for (int column = 0; column < 4; ++column) {
                const int width = header->sectionSize(column);
                const int wanted = qMax(header->sectionSizeHint(column), static_cast<QAbstractItemView *>(tree)->sizeHintForColumn(column));
                if (width < wanted)
                    problems << QStringLiteral("column %1: %2 < %3").arg(column).arg(width).arg(wanted);
            }
            QAbstractItemModel *model = tree->model();
            for (int row = 0; row < model->rowCount(tree->rootIndex()); ++row) {
                const QModelIndex name = model->index(row, 0, tree->rootIndex());
                if (name.data().toString() == QStringLiteral("Папка с книгами"))
                    if (const QString type = name.siblingAtColumn(2).data().toString(); type != QStringLiteral("Папка"))
                        problems << QStringLiteral("folder type ") + type;
            }
            measured = true;
            dialog->reject();
        });
        probe.start();
        ChooseDocumentFile(nullptr, true, dir + QStringLiteral("/Noname.txt"), 1);
        QVERIFY(measured);
        QCOMPARE(problems, QStringList());
    }
};

QTEST_MAIN(TestRussianDialogs)
#include "tst_russiandialogs.moc"
