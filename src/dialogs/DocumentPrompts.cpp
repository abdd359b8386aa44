#include "dialogs/DocumentPrompts.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>

namespace {

const QString Caption = QStringLiteral("Ondravelix");

// String 65504: descriptions and patterns of the eight file types.
const char16_t FileTypes[] =
    u"Текстовые файлы (*.txt; *.nfo; *.diz)|*.txt; *.nfo; *.diz|Текст в формате RTF (*.rtf)|*.rtf|"
    u"Файлы Windows (*.bat; *.ini; *.log)|*.bat; *.ini; *.log|Файлы HTML (*.htm; *.html)|*.htm; *.html|"
    u"Файлы Pascal, Delphi (*.pas; *.dpr)|*.pas; *.dpr|Файлы C++ (*.c; *.cpp; *.h; *.rc)|*.c; *.cpp; *.h; *.rc|"
    u"Файлы Assembler (*.asm)|*.asm|Все файлы|*.*|";

// A save dialog opens where the proposed file is, that name selected.
void Propose(QFileDialog &dialog, const QString &proposed)
{
    const QFileInfo info(proposed);
    if (info.isAbsolute())
        dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
}

// Folders are typed with the file dialog's own word, which Qt's Russian
// texts have; the one of the icon provider they lack.
class FolderTypeProvider : public QFileIconProvider {
public:
    QString type(const QFileInfo &info) const override
    {
        if (info.isDir() && !info.isRoot())
            return QCoreApplication::translate("QFileDialog", "Folder");
        return QFileIconProvider::type(info);
    }
};

// Qt's own file dialog (where the desktop gives none of its own) lays its
// columns out for short English texts: the Russian type names, dates and
// headers would be cut. The columns take the width of what they show, the
// name the rest, the side bar the width of its places, and the dialog opens
// wide enough for all of them.
void FitColumns(QFileDialog &dialog)
{
    auto *tree = dialog.findChild<QTreeView *>();
    if (!tree)
        return;
    QHeaderView *header = tree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    dialog.resize(dialog.size().expandedTo(QSize(820, 460)));
    auto *splitter = dialog.findChild<QSplitter *>();
    auto *sidebar = dialog.findChild<QListView *>(QStringLiteral("sidebar"));
    if (splitter && sidebar && splitter->count() == 2) {
        const int side = sidebar->sizeHintForColumn(0) + 2 * sidebar->frameWidth()
                         + sidebar->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const QList<int> sizes = splitter->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        if (total > side && sizes.value(0) < side)
            splitter->setSizes({side, total - side});
    }
}

} // namespace

PromptAnswer AskQuestion(QWidget *parent, const QString &text, bool withCancel)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    QMessageBox box(QMessageBox::Question, Caption, text, buttons, parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    if (withCancel)
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
    switch (box.exec()) {
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    default: return withCancel ? PromptAnswer::Cancel : PromptAnswer::No;
    }
}

std::optional<FileChoice> ChooseDocumentFile(QWidget *parent, bool save, const QString &proposed,
                                             std::uint32_t type)
{
    const QStringList filters = DocumentNameFilters();
    if (type < 1 || type > std::uint32_t(filters.size()))
        type = 1;
    FolderTypeProvider types;
    QFileDialog dialog(parent, save ? QStringLiteral("Сохранить как") : QStringLiteral("Открыть"));
    dialog.setIconProvider(&types);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.at(int(type - 1)));
    dialog.setDefaultSuffix(DefaultExtension(type));
    if (save && !proposed.isEmpty())
        Propose(dialog, proposed);
    FitColumns(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    FileChoice choice;
    choice.path = dialog.selectedFiles().constFirst();
    const int index = filters.indexOf(dialog.selectedNameFilter());
    choice.type = index < 0 ? type : std::uint32_t(index + 1);
    return choice;
}

std::optional<QString> ChooseMp3FileToSave(QWidget *parent, const QString &proposed)
{
    QFileDialog dialog(parent, QStringLiteral("Сохранить в MP3"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("Файлы MP3 (*.mp3)"), QStringLiteral("Все файлы (*)")});
    dialog.setDefaultSuffix(QStringLiteral("mp3"));
    Propose(dialog, proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> ChooseRecordingFileToSave(QWidget *parent, const QString &current)
{
    QFileDialog dialog(parent, QStringLiteral("Сохранить как"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("Звуковые файлы (*.mp3)")});
    dialog.setDefaultSuffix(QStringLiteral("mp3"));
    Propose(dialog, current);
    FitColumns(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

QStringList DocumentNameFilters()
{
    // The dialogs take "description (patterns)", patterns apart by blanks.
    const QStringList parts = QString::fromUtf16(FileTypes).split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        patterns = patterns.simplified();
        if (patterns == QLatin1String("*.*"))
            patterns = QStringLiteral("*");
        QString description = parts.at(i);
        const qsizetype open = description.lastIndexOf(QLatin1String(" ("));
        if (open > 0)
            description.truncate(open);
        filters << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

QString DefaultExtension(std::uint32_t type)
{
    static const char *const extensions[] = {"txt", "rtf", "bat", "htm", "pas", "c", "asm", ""};
    return QString::fromLatin1(type >= 1 && type <= 8 ? extensions[type - 1] : "");
}

void ShowMessage(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, Caption, text);
}
