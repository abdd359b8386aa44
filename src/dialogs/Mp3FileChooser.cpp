#include "dialogs/Mp3FileChooser.h"

#include <QFileDialog>
#include <QFileInfo>

std::optional<QString> ChooseMp3FileToSave(QWidget *parent, const QString &proposed)
{
    QFileDialog dialog(parent, QStringLiteral("Сохранить в MP3"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("Файлы MP3 (*.mp3)"), QStringLiteral("Все файлы (*)")});
    dialog.setDefaultSuffix(QStringLiteral("mp3"));
    const QFileInfo info(proposed);
    if (info.isAbsolute())
        dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
