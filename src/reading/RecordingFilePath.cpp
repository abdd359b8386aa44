#include "reading/RecordingFilePath.h"

#include <QDir>
#include <QFileInfo>

QString RecordingFilePath(const QString &mp3File, const QString &documentFile, bool unnamed)
{
    if (QDir::isAbsolutePath(mp3File))
        return QDir::cleanPath(mp3File);
    const QString folder = unnamed || documentFile.isEmpty() ? QDir::homePath()
                                                             : QFileInfo(documentFile).absolutePath();
    return QDir::cleanPath(QDir(folder).absoluteFilePath(mp3File));
}
