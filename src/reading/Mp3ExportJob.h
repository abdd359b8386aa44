#pragma once
#include "core/Encoding.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QProcess;
class QTemporaryFile;

// An export to MP3 running in the background for the window: the text is
// handed in a temporary file to a child process of the program itself
// ("--export-mp3"), which has an engine of its own, so the window's engine
// and its readings go on untouched and a cancel ends the work at once. The
// child runs at a lower priority and ends when the window's process does.
class Mp3ExportJob : public QObject {
    Q_OBJECT
public:
    explicit Mp3ExportJob(QObject *parent = nullptr);
    ~Mp3ExportJob() override;   // an export still running is cancelled

    // The program that exports; the running one unless set.
    void SetProgram(const QString &path) { program_ = path; }

    bool IsRunning() const;

    // Text as bytes in a code page that has an "--encoding" name, or as
    // letters; title goes in the tag. False when an export is running already
    // or the text cannot be handed over; then nothing is emitted.
    bool Start(const QByteArray &text, Encoding codePage, const QString &outPath, const QString &title);
    bool Start(const QString &text, const QString &outPath, const QString &title);

    // Ends the export; it leaves no file, and cancelled() follows.
    void Cancel();

signals:
    void started();
    void progress(int percent, const QString &line);
    void finished(const QString &outPath);
    void failed(const QString &reason);
    void cancelled();

private:
    void ReadErrors(bool all);
    void Ended(int exitCode, bool normalExit);

    QString program_;
    QString outPath_;
    QProcess *process_ = nullptr;
    std::unique_ptr<QTemporaryFile> textFile_;
    QByteArray pending_;     // stderr not yet a whole line
    QString lastMessage_;    // the child's own last word on a failure
    bool cancelling_ = false;
};
