#pragma once
#include <QMainWindow>
#include <cstdint>

// MainWindow: the frame that holds the bars and the editor. Closing it asks
// about unsaved changes first; its end runs Shutdown.
class TMainWindow : public QMainWindow {
    Q_OBJECT
public:
    TMainWindow();

    // Ends the program at once, without asking about the document.
    void Destroy();

    // The private messages. Other threads reach them only through a queued
    // call (PostCommand, PostRecordProgress).
    void UpdatePosition();                   // UM_UPDATE_POSITION
    void RecordProgress(qint64 bytesWritten);   // UM_RECORD_PROGRESS
    // UM_SET_VOLUME, UM_SET_SPEED, UM_SET_PITCH: the slider goes to value XOR
    // 255, so value is what is applied. Speech only.
    void SetVolume(std::uint32_t value);
    void SetSpeed(std::uint32_t value);
    void SetPitch(std::uint32_t value);

protected:
    void closeEvent(QCloseEvent *event) override;
    QMenu *createPopupMenu() override;

private:
    bool destroyed_ = false;
};

// Queued from any thread: a command for MainWindowProc, the recorder's progress.
void PostCommand(int command);
void PostRecordProgress(qint64 bytesWritten);
