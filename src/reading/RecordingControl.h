#pragma once
#include <QString>
#include <cstdint>

// A recording is the recording of a reading: it starts the capture into the
// MP3 file, then the reading; the end of the reading ends it. All of these run
// on the main thread.

// Startup: the stopwatch and the recorder of Mp3Buffer KB in 4 blocks.
void CreateRecordingObjects();
// Shutdown: stops a recording still running, then frees the recorder and the
// stopwatch.
void FreeRecordingObjects();
// The options dialog: a new recorder of bufferSize bytes in bufferCount blocks.
// During a recording the running capture is kept and replaced when it ends.
void ReplaceRecorder(std::int32_t bufferSize, std::int32_t bufferCount);

// Command 35 with Ctrl held. Ignored while a recording runs.
void StartRecording();
// The end of the reading.
void StopRecording();

// UM_RECORD_PROGRESS: status bar part 6 shows the bytes written so far.
void ShowRecordProgress(std::uint32_t bytes);
// The capture cannot go on: the recording ends with its file finished, and
// part 6 says why.
void RecordingInterrupted(const QString &reason);
