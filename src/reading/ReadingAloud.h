#pragma once
#include <QtGlobal>

#include <functional>

// Reading the document aloud, portion by portion, from the caret to the end.
// Everything runs on the main thread; the engine's notifications arrive there.

struct PortionRange {
    qsizetype start = 0;
    qsizetype end = 0;
};

// Where the next portion begins, and the portion shown last.
extern qsizetype NextStart;
extern PortionRange LastPortion;

// Command 16 and its hotkey: reads from the start of the selection.
void StartReading();
// Highlights S..E, puts the caret on its first visible character, holds it on
// line Delta of the view and speaks it.
void ShowAndSpeakPortion(qsizetype s, qsizetype e);
// Back to editing: normal colour, writable, status emptied, flags cleared.
void EndReading();
// Command 18: cuts the engine off and ends any reading. False without an
// engine or when the engine refuses to stop (nothing changes then).
bool StopReading();

// The reading's part of the program's notification sink.
void ReadingAudioStart();
void ReadingAudioStop();

// Ends the recording that goes with a reading (StopRecording unless replaced);
// EndReading calls it while Recording is set.
extern std::function<void()> StopRecordingWithReading;
