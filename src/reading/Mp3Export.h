#pragma once
#include "recording/BitrateTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

// A whole text spoken by the embedded engine straight into an MP3 file, far
// faster than it would play. The text is cut into pieces at sentence ends;
// the engine's own thread speaks them in order while encoders on several
// processors turn finished pieces into frames, which are written in order as
// one stream behind the tag of a recording. Only a few pieces are held at any
// time, whatever the length of the text.
class Mp3Export {
public:
    struct Options {
        std::string voice;                  // an embedded engine voice
        int rate = 175;                     // the engine's words per minute
        int pitch = 50;                     // the engine's 0..100
        std::uint8_t volume = 255;          // plays at volume/255 of full scale
        std::uint32_t bitrateIndex = DefaultBitrateIndex;
        QByteArray title;                   // Windows-1251, for the tag
        qsizetype chunkTarget = 200;        // bytes of text a piece holds at least ...
        qsizetype chunkLimit = 1000;        // ... and at most
        int encoders = 0;                   // 0: one per processor this process may use, up to six
    };

    struct Progress {
        qsizetype doneBytes = 0;            // of the text, written to the file
        qsizetype totalBytes = 0;
        double audioSeconds = 0;            // of sound written
        double elapsedSeconds = 0;
    };

    struct Stats {
        std::size_t pieces = 0;             // pieces with sound
        std::uint64_t spokenSamples = 0;    // the engine's samples, at its rate
        int engineRate = 0;
        std::uint64_t mp3Samples = 0;       // per channel, at the MP3 rate
        int encoders = 0;
    };

    explicit Mp3Export(Options options) : options_(std::move(options)) {}

    // Called on the thread of Run after each piece is written.
    void SetProgressHandler(std::function<void(const Progress &)> handler) { progress_ = std::move(handler); }

    // Speaks text1251 (the dictionary already applied) into the file at path.
    // The file is written under a temporary name beside it and renamed at the
    // end, so nothing is left under that name unless all went well. Returns
    // the reason of a failure, empty on success.
    QString Run(QByteArrayView text1251, const QString &path);

    // From any thread: Run stops soon and leaves no file.
    void Cancel() { cancelled_.store(true); }
    bool Cancelled() const { return cancelled_.load(); }

    const Stats &LastStats() const { return stats_; }

private:
    Options options_;
    std::function<void(const Progress &)> progress_;
    std::atomic<bool> cancelled_{false};
    Stats stats_;
};
