#include "recording/WaveRecorder.h"
#include "recording/WaveInDevice.h"

#include <algorithm>
#include <new>

namespace {

// Room for any format record the device might be given, as the largest codec
// format would need.
constexpr std::size_t FormatBlockSize = 128;

} // namespace

WaveRecorder::WaveRecorder(std::int32_t bufferSize, std::int32_t bufferCount)
{
    // The ring holds 1 to 8 blocks.
    BufferSize = std::max<std::int32_t>(bufferSize, 0);
    BufferCount = std::clamp<std::int32_t>(bufferCount, 1, MaxBuffers);

    // The format record, with the default format.
    auto *block = new (std::nothrow) unsigned char[FormatBlockSize]();
    if (!block) {
        ErrorMsg = QStringLiteral("Ошибка распределения памяти для структуры WaveFormatEx");
        Ok = false;
        return;
    }
    Format = reinterpret_cast<WAVEFORMATEX *>(block);
    Format->wFormatTag = WAVE_FORMAT_PCM;
    Format->nChannels = 1;
    Format->nSamplesPerSec = 20000;
    Format->nBlockAlign = 2;
    Format->wBitsPerSample = 16;
    Format->nAvgBytesPerSec = Format->nSamplesPerSec * (Format->wBitsPerSample / 8) * Format->nChannels;
    Format->cbSize = 0;

    // Something to record from.
    if (WaveInDevice::InputCount() == 0) {
        ErrorMsg = QStringLiteral("Не найдено устройств, способных записывать звук");
        Ok = false;
        return;
    }

    // The headers.
    for (int i = 0; i < BufferCount; ++i) {
        Headers[i] = new (std::nothrow) WAVEHDR{};
        if (!Headers[i]) {
            ErrorMsg = QStringLiteral("Ошибка распределения памяти для wave-заголовка");
            Ok = false;
            return;
        }
    }
    // The buffers, each at one address for the recorder's whole life.
    for (int i = 0; i < BufferCount; ++i) {
        Buffers[i] = new (std::nothrow) char[std::max<std::int32_t>(BufferSize, 1)];
        if (!Buffers[i]) {
            ErrorMsg = QStringLiteral("Ошибка распределения памяти wave-буфера");
            Ok = false;
            return;
        }
        Headers[i]->lpData = Buffers[i];
    }
    Ok = true;
}

WaveRecorder::~WaveRecorder()
{
    // The device must never outlive the blocks it fills.
    if (Opened)
        Stop();
    if (Device) {
        delete Device;
        Device = nullptr;
    }
    FreeMemory();
}

void WaveRecorder::FreeMemory()
{
    delete[] reinterpret_cast<unsigned char *>(Format);
    Format = nullptr;
    for (int i = 0; i < MaxBuffers; ++i) {
        delete[] Buffers[i];
        Buffers[i] = nullptr;
        delete Headers[i];
        Headers[i] = nullptr;
    }
}

bool WaveRecorder::Open()
{
    // A recorder without its blocks, or one already capturing, is never opened.
    if (!Ok || Opened)
        return false;
    // Blocks too small for one sample frame could never be queued: said
    // before the device opens, so that nothing has begun.
    const std::int32_t align = std::max<std::int32_t>(Format->nBlockAlign, 1);
    if (BufferSize - BufferSize % align <= 0) {
        ErrorMsg = QStringLiteral("Ошибка подготовки заголовка для записи: \r") + WaveErrorText(MMSYSERR_INVALPARAM);
        return false;
    }
    // The counts of a fresh capture.
    NextBuffer = 0;
    DoneCount = 0;
    QueuedCount = 0;
    WaveInDevice *device = nullptr;
    const MMRESULT e = WaveInDevice::Open(&device, Format, &WaveInCallback,
                                           reinterpret_cast<std::uintptr_t>(this));
    if (e != MMSYSERR_NOERROR) {
        ErrorMsg = QStringLiteral("Не могу открыть входное устройство для записи: \r") + WaveErrorText(e);
        return false;
    }
    Device = device;
    Opened = true;
    // The blocks hold whole sample frames only.
    UsableSize = BufferSize - BufferSize % align;
    for (int i = 0; i < BufferCount; ++i) {
        *Headers[i] = WAVEHDR{};
        Headers[i]->lpData = Buffers[i];
        Headers[i]->dwBufferLength = std::uint32_t(UsableSize);
    }
    for (int i = 0; i < BufferCount; ++i) {
        const MMRESULT pe = Device->PrepareHeader(Headers[i]);
        if (pe != MMSYSERR_NOERROR) {
            Close();
            ErrorMsg = QStringLiteral("Ошибка подготовки заголовка для записи: \r") + WaveErrorText(pe);
            return false;
        }
    }
    // The first block is queued; Start queues the others.
    return AddNextBuffer();
}

bool WaveRecorder::Start()
{
    if (!Opened || !Device) {
        ErrorMsg = QStringLiteral("Ошибка начала записи wave: ") + WaveErrorText(MMSYSERR_INVALHANDLE);
        return false;
    }
    // The whole ring is queued before the device starts filling it, so the
    // capture thread never queues a block at the same time as this one.
    Active = true;
    for (int i = 1; i < BufferCount; ++i) {
        if (!AddNextBuffer())
            return false;
    }
    const MMRESULT e = Device->Start();
    if (e != MMSYSERR_NOERROR) {
        Active = false;
        Close();
        ErrorMsg = QStringLiteral("Ошибка начала записи wave: ") + WaveErrorText(e);
        return false;
    }
    CaptureStarted();
    return true;
}

bool WaveRecorder::AddNextBuffer()
{
    const MMRESULT e = Device ? Device->AddBuffer(Headers[NextBuffer]) : MMSYSERR_INVALHANDLE;
    if (e != MMSYSERR_NOERROR) {
        Stop();
        ErrorMsg = QStringLiteral("Ошибка добавления буфера") + WaveErrorText(e);
        return false;
    }
    NextBuffer = (NextBuffer + 1) % BufferCount;
    ++QueuedCount;
    return true;
}

void WaveRecorder::Stop()
{
    // First, so that the blocks the reset hands back are not queued again.
    Active = false;
    if (!Device || Device->Reset() != MMSYSERR_NOERROR)
        ErrorMsg = QStringLiteral("Ошибка в waveInReset");
    Close();
}

void WaveRecorder::Close()
{
    if (!Opened)
        return;
    for (int i = 0; i < BufferCount; ++i) {
        if (!Device || Device->UnprepareHeader(Headers[i]) != MMSYSERR_NOERROR)
            ErrorMsg = QStringLiteral("Ошибка в waveInUnprepareHeader");
    }
    if (Device && Device->Close() == MMSYSERR_NOERROR)
        Device = nullptr;
    else
        ErrorMsg = QStringLiteral("Ошибка закрытия входного устройства");
    Opened = false;
}

void WaveRecorder::ProcessMessage(std::uint16_t, char *, std::int32_t, WAVEHDR *) {}

void WaveRecorder::WaveInCallback(WaveInDevice *, std::uint16_t msg, std::uintptr_t instance,
                                   std::uintptr_t param1, std::uintptr_t)
{
    auto *recorder = reinterpret_cast<WaveRecorder *>(instance);
    const std::int32_t count = std::max<std::int32_t>(recorder->BufferCount, 1);
    recorder->ProcessMessage(msg, recorder->Buffers[recorder->DoneCount % count],
                             recorder->UsableSize, reinterpret_cast<WAVEHDR *>(param1));
    if (recorder->Active && msg == WIM_DATA) {
        recorder->AddNextBuffer();
        ++recorder->DoneCount;
    }
}

QString WaveRecorder::WaveErrorText(MMRESULT error)
{
    switch (error) {
    case MMSYSERR_NOERROR: return QStringLiteral("Ошибки нет.");
    case MMSYSERR_ERROR: return QStringLiteral("Ошибка звукового сервера.");
    case MMSYSERR_BADDEVICEID: return QStringLiteral("Источник звука не найден.");
    case MMSYSERR_INVALHANDLE: return QStringLiteral("Устройство записи не открыто.");
    case MMSYSERR_NODRIVER: return QStringLiteral("Звуковой сервер недоступен.");
    case MMSYSERR_NOMEM: return QStringLiteral("Недостаточно памяти.");
    case MMSYSERR_INVALPARAM: return QStringLiteral("Неверный параметр.");
    case MMSYSERR_HANDLEBUSY: return QStringLiteral("Устройство занято другим потоком.");
    case WAVERR_BADFORMAT: return QStringLiteral("Формат записи не поддерживается.");
    case WAVERR_STILLPLAYING: return QStringLiteral("Буфер ещё в очереди.");
    case WAVERR_UNPREPARED: return QStringLiteral("Заголовок буфера не подготовлен.");
    default: return QStringLiteral("Неизвестная ошибка (код %1).").arg(error);
    }
}
