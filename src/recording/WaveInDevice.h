#pragma once
#include "recording/WaveFormat.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class CaptureStream;

// The wave-input device: fills queued blocks from the sound server in queue
// order on a thread of its own and reports each through the callback, on that
// thread: WIM_OPEN once the stream is open, WIM_DATA for every filled block and
// for every block handed back by Reset, WIM_LOST when the server goes away,
// WIM_CLOSE when it closes. Reset and Close cut a block being filled short and
// wait for the thread; called from the callback they fail with
// MMSYSERR_HANDLEBUSY.
class WaveInDevice {
public:
    using Callback = void (*)(WaveInDevice *device, std::uint16_t msg, std::uintptr_t instance,
                              std::uintptr_t param1, std::uintptr_t param2);

    // The number of inputs there are to record from: 1 or 0.
    static unsigned InputCount();

    // Returns once WIM_OPEN has been handled.
    static MMRESULT Open(WaveInDevice **device, const WAVEFORMATEX *format, Callback callback,
                         std::uintptr_t instance);
    MMRESULT PrepareHeader(WAVEHDR *header);
    MMRESULT UnprepareHeader(WAVEHDR *header);
    MMRESULT AddBuffer(WAVEHDR *header);
    MMRESULT Start();
    MMRESULT Reset();
    MMRESULT Close();   // on success the device is gone

    ~WaveInDevice();

private:
    WaveInDevice(const WAVEFORMATEX &format, Callback callback, std::uintptr_t instance);
    void Run();
    void Fill(WAVEHDR *header);
    void HandBack(WAVEHDR *header);
    bool OnOwnThread() const { return std::this_thread::get_id() == thread_.get_id(); }

    const WAVEFORMATEX format_;
    const Callback callback_;
    const std::uintptr_t instance_;
    const std::size_t fragmentBytes_;
    std::unique_ptr<CaptureStream> stream_;
    std::thread thread_;

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<WAVEHDR *> queue_;
    bool openDone_ = false;
    MMRESULT openResult_ = MMSYSERR_NOERROR;
    bool started_ = false;
    bool lost_ = false;
    std::atomic<bool> resetting_{false};
    std::atomic<bool> closing_{false};
};
