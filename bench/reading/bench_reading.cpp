// Reading figures on a 50 MB document. Pure part: the cost of the portion
// search per sentence, the first portion at the start, middle and end, and
// text without any delimiter. Through the editor: the time from StartReading
// to the first portion handed to the engine (the whole StartReading call,
// which TextData is part of) at the start, middle and end, and the cost of a
// portion switch (AudioStop -> next TextData).
#include "support/RecordingEngine.h"

#include "editor/EditorControl.h"
#include "editor/EditorSetup.h"
#include "encodings/CodePages.h"
#include "core/AppState.h"
#include "core/DocumentState.h"
#include "core/Settings.h"
#include "support/BenchFigures.h"
#include "support/TestUiHost.h"
#include "reading/Portions.h"
#include "reading/ReadingAloud.h"
#include "speech/SpeechObjects.h"
#include "reading/TTSNotifySink.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTextDocument>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

QString MakeDocument(qsizetype size, const QString &sentences)
{
    QString text;
    text.reserve(size + sentences.size());
    while (text.size() < size)
        text += sentences;
    return text;
}

double NsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0)
        .count();
}

// Walks the whole text portion by portion; returns ns per sentence.
double WalkAll(const QString &text, qsizetype *portions, qsizetype *sentences)
{
    *sentences = 0;
    for (QChar c : text)
        if (c == u'.' || c == u'!' || c == u'?' || c == u';')
            ++*sentences;
    *portions = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (qsizetype s = 0;;) {
        const qsizetype e = NextPortion(text, s);
        if (e == s)
            break;
        ++*portions;
        s = e;
    }
    return NsSince(t0) / qMax<qsizetype>(1, *sentences);
}

double FirstPortionNs(const QString &text, qsizetype at)
{
    constexpr int rounds = 1000;
    volatile qsizetype sink = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        sink = sink + NextPortion(text, at);
    return NsSince(t0) / rounds;
}

void ThroughTheEditor(const QString &sentences, BenchSummary &summary)
{
    constexpr qsizetype size = 50 * 1024 * 1024;
    QByteArray bytes;
    {
        const QByteArray one = UnicodeToWin1251(sentences);
        bytes.reserve(size + one.size());
        while (bytes.size() < size)
            bytes += one;
    }
    AppState = AppStateRecord();
    AppState.RTFWordWrap = NoWordWrap;
    AppState.SpeakColor = 0xFF0000;
    AppState.Delta = 7;
    AppState.SpeechAvailable = true;
    QWidget window;
    window.resize(800, 600);
    DocumentState document;
    SpeechObjects speech;
    TestUiHost host;
    EditorControl &editor = *CreateEditor(&window, document);
    ReadingAloud reading(editor, document, speech, host);
    editor.resize(800, 600);
    window.show();
    QElapsedTimer load;
    load.start();
    editor.SetPlainBytes(bytes, Win1251);
    QApplication::processEvents();
    std::printf("  editor: 50 MB document loaded in %lld ms\n", (long long)load.elapsed());

    auto engine = std::make_unique<RecordingEngine>();
    RecordingEngine *e = engine.get();
    speech.Engine = std::move(engine);
    speech.SelectedMode = std::make_unique<TTSMODEINFO>(TTSMODEINFO{QUuid(), "bench", "bench"});
    speech.NotifySink = std::make_unique<TTSNotifySink>(reading);
    e->Register(speech.NotifySink.get(), &speech.SinkKey);

    const int length = editor.Document()->characterCount() - 1;
    for (const auto &[where, at] :
         {std::pair{"start", 0}, std::pair{"middle", length / 2}, std::pair{"end", length - 300}}) {
        // Round 0 warms up; the next 15 count.
        std::vector<double> starts, switches;
        for (int round = 0; round < 16; ++round) {
            QTextCursor c = editor.TextCursor();
            c.setPosition(at + round * 7);
            editor.SetTextCursor(c);
            QApplication::processEvents();
            e->texts.clear();
            auto t0 = std::chrono::steady_clock::now();
            reading.StartReading();
            const double start = NsSince(t0) / 1e9;
            if (round > 0)
                starts.push_back(start);
            for (int k = 0; k < 3 && AppState.Speaking; ++k) {
                e->TriggerAudioStart();
                QApplication::processEvents();
                const auto before = e->texts.size();
                t0 = std::chrono::steady_clock::now();
                e->TriggerAudioStop();
                if (e->texts.size() > before && round > 0)
                    switches.push_back(NsSince(t0) / 1e9);
            }
            reading.StopReading();
            QApplication::processEvents();
        }
        const Spread first = SpreadOf(starts), next = SpreadOf(switches);
        std::printf("  editor: first portion at the %-6s %s (%d rounds)\n", where, ShownMs(first, 3).c_str(), first.runs);
        summary.Add(Printed("first portion at the %s of 50 MB", where), ShownMs(first, 3), "-", "-", "< 20 ms",
                    Meets(first.median < 20e-3));
        if (next.runs > 0) {
            std::printf("  editor: portion switch at the %-6s %s (%d switches)\n", where, ShownMs(next, 3).c_str(), next.runs);
            summary.Add(Printed("portion switch at the %s of 50 MB", where), ShownMs(next, 3), "-", "-", "< 5 ms",
                        Meets(next.median < 5e-3));
        } else {
            summary.Fail(Printed("portion switch at the %s of 50 MB", where), "no next portion was sent");
        }
    }
    std::printf("  targets: first portion < 20 ms anywhere, portion switch < 5 ms\n");
    speech.Engine.reset();
    speech.NotifySink.reset();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr qsizetype size = 50 * 1024 * 1024;
    const QString mixed = QStringLiteral(
        "Солнце ещё не поднялось над лесом, а туман уже медленно сползал с воды. "
        "Где-то за поворотом крикнула птица; ей ответила другая. "
        "— Так ведь клюёт только на рассвете! — ответил тот и засмеялся. "
        "Поплавок качнулся, ушёл под воду... и снова всплыл. Ты видел? Да.\r\n");
    const QString stopsOnly = QStringLiteral(
        "Вода была тёмной и спокойной. По ней плыли жёлтые листья, первые в этом году. "
        "Мальчик сел на мостки, размотал леску и замер.\r\n");

    std::printf("reading portions, 50 MB document (%lld characters)\n", (long long)size);
    for (const auto &[name, sentences] :
         {std::pair{"mixed delimiters", mixed}, std::pair{"full stops only", stopsOnly}}) {
        const QString text = MakeDocument(size, sentences);
        qsizetype portions = 0, count = 0;
        const double perSentence = WalkAll(text, &portions, &count);
        std::printf("  %-17s whole text: %lld portions, %lld sentences, %.1f ns per sentence\n",
                    name, (long long)portions, (long long)count, perSentence);
        for (const auto &[where, at] : {std::pair{"start", qsizetype(0)},
                                        std::pair{"middle", text.size() / 2},
                                        std::pair{"end", text.size() - 200}})
            std::printf("  %-17s first portion at the %-6s %.0f ns\n", name, where,
                        FirstPortionNs(text, at));
    }
    // No delimiter at all: every search runs its whole window.
    const QString plain = MakeDocument(size, QStringLiteral("слово без знаков, "));
    std::printf("  %-17s first portion at the middle %.0f ns\n", "no delimiters",
                FirstPortionNs(plain, plain.size() / 2));

    BenchSummary summary;
    ThroughTheEditor(mixed, summary);
    return summary.Finish();
}
