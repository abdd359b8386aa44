#include "recording/WaveInDevice.h"
#include "recording/CaptureStream.h"

#include <algorithm>

namespace {

// What the server hands over at a time: 20 ms, so that a stop loses at most
// that much of the end.
std::size_t FragmentBytes(const WAVEFORMATEX &f)
{
    const std::size_t align = std::max<std::size_t>(f.nBlockAlign, 1);
    const std::size_t frames = std::max<std::size_t>(f.nSamplesPerSec / 50, 1);
    return frames * align;
}

} // namespace

unsigned WaveInDevice::InputCount()
{
    return CaptureStream::Probe() == SoundInput::Present ? 1 : 0;
}

WaveInDevice::WaveInDevice(const WAVEFORMATEX &format, Callback callback, std::uintptr_t instance)
    : format_(format), callback_(callback), instance_(instance), fragmentBytes_(FragmentBytes(format))
{
}

WaveInDevice::~WaveInDevice()
{
    if (thread_.joinable()) {
        if (OnOwnThread()) {
            thread_.detach();
        } else {
            {
                std::lock_guard g(lock_);
                closing_ = true;
                if (stream_)
                    stream_->Interrupt();
            }
            changed_.notify_all();
            thread_.join();
        }
    }
}

MMRESULT WaveInDevice::Open(WaveInDevice **device, const WAVEFORMATEX *format, Callback callback,
                             std::uintptr_t instance)
{
    if (!device || !format)
        return MMSYSERR_INVALPARAM;
    *device = nullptr;
    auto d = std::unique_ptr<WaveInDevice>(new WaveInDevice(*format, callback, instance));
    d->thread_ = std::thread(&WaveInDevice::Run, d.get());
    MMRESULT result;
    {
        std::unique_lock g(d->lock_);
        d->changed_.wait(g, [&] { return d->openDone_; });
        result = d->openResult_;
    }
    if (result != MMSYSERR_NOERROR) {
        d->thread_.join();
        return result;
    }
    *device = d.release();
    return MMSYSERR_NOERROR;
}

MMRESULT WaveInDevice::PrepareHeader(WAVEHDR *h)
{
    if (!h || !h->lpData || h->dwBufferLength == 0)
        return MMSYSERR_INVALPARAM;
    h->dwFlags = (h->dwFlags & ~WHDR_DONE) | WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT WaveInDevice::UnprepareHeader(WAVEHDR *h)
{
    if (!h)
        return MMSYSERR_INVALPARAM;
    std::lock_guard g(lock_);
    if (h->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    h->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT WaveInDevice::AddBuffer(WAVEHDR *h)
{
    if (!h)
        return MMSYSERR_INVALPARAM;
    if (!(h->dwFlags & WHDR_PREPARED))
        return WAVERR_UNPREPARED;
    {
        std::lock_guard g(lock_);
        if (h->dwFlags & WHDR_INQUEUE)
            return WAVERR_STILLPLAYING;
        h->dwFlags = (h->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
        h->dwBytesRecorded = 0;
        queue_.push_back(h);
    }
    changed_.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT WaveInDevice::Start()
{
    {
        std::lock_guard g(lock_);
        if (lost_)
            return MMSYSERR_NODRIVER;
        started_ = true;
        stream_->SetRunning(true);
    }
    changed_.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT WaveInDevice::Reset()
{
    if (OnOwnThread())
        return MMSYSERR_HANDLEBUSY;
    std::unique_lock g(lock_);
    resetting_ = true;
    stream_->Interrupt();
    changed_.notify_all();
    changed_.wait(g, [&] { return !resetting_; });
    return MMSYSERR_NOERROR;
}

MMRESULT WaveInDevice::Close()
{
    if (OnOwnThread())
        return MMSYSERR_HANDLEBUSY;
    {
        std::lock_guard g(lock_);
        closing_ = true;
        stream_->Interrupt();
    }
    changed_.notify_all();
    thread_.join();
    delete this;
    return MMSYSERR_NOERROR;
}

void WaveInDevice::HandBack(WAVEHDR *h)
{
    {
        std::lock_guard g(lock_);
        h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    }
    callback_(this, WIM_DATA, instance_, reinterpret_cast<std::uintptr_t>(h), 0);
}

void WaveInDevice::Fill(WAVEHDR *h)
{
    // Returns full, or cut short by a reset, a close or the end of the stream.
    while (h->dwBytesRecorded < h->dwBufferLength && !resetting_ && !closing_) {
        std::size_t got = 0;
        const MMRESULT e = stream_->Read(h->lpData + h->dwBytesRecorded,
                                         h->dwBufferLength - h->dwBytesRecorded, got);
        h->dwBytesRecorded += std::uint32_t(got);
        if (e != MMSYSERR_NOERROR) {
            std::lock_guard g(lock_);
            lost_ = true;
            return;
        }
    }
}

void WaveInDevice::Run()
{
    MMRESULT result = MMSYSERR_NOERROR;
    stream_ = CaptureStream::Open(format_, fragmentBytes_, result);
    if (stream_)
        callback_(this, WIM_OPEN, instance_, 0, 0);
    {
        std::lock_guard g(lock_);
        openResult_ = stream_ ? MMSYSERR_NOERROR : result;
        openDone_ = true;
    }
    changed_.notify_all();
    if (!stream_)
        return;

    std::unique_lock g(lock_);
    for (;;) {
        changed_.wait(g, [&] {
            return closing_ || resetting_ || (started_ && !lost_ && !queue_.empty());
        });
        if (resetting_) {
            // Every queued block comes back, in queue order, then capture halts.
            std::deque<WAVEHDR *> back;
            back.swap(queue_);
            started_ = false;
            stream_->SetRunning(false);
            g.unlock();
            for (WAVEHDR *h : back)
                HandBack(h);
            g.lock();
            resetting_ = false;
            changed_.notify_all();
            continue;
        }
        if (closing_)
            break;
        WAVEHDR *h = queue_.front();
        queue_.pop_front();
        g.unlock();
        Fill(h);
        bool lost;
        {
            std::lock_guard l(lock_);
            lost = lost_;
        }
        // A block cut short by a reset or by the server's end still carries
        // what it holds; it comes back before the queued ones.
        HandBack(h);
        if (lost)
            callback_(this, WIM_LOST, instance_, 0, 0);
        g.lock();
    }
    for (WAVEHDR *h : queue_)
        h->dwFlags &= ~WHDR_INQUEUE;
    queue_.clear();
    stream_.reset();
    g.unlock();
    callback_(this, WIM_CLOSE, instance_, 0, 0);
}
