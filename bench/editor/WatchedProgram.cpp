#include "WatchedProgram.h"
#include "support/WindowPing.h"

#include <QFile>

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <poll.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double PromptAnswer = 0.050; // a ping answered within this is prompt
constexpr double QuietTime = 0.200;    // no paint and prompt answers this long: idle
constexpr double PingEvery = 0.010;
// A caret and its blink repaint a few pixels' width; typed text repaints its line.
constexpr int CaretWidth = 24;

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

} // namespace

struct WatchedProgram::X {
    xcb_connection_t *c = nullptr;
    xcb_window_t root = 0;
    std::uint8_t damageEvent = 0;
    xcb_atom_t netName = 0, netPid = 0, utf8 = 0;
    std::optional<WindowPing> pings;
    Clock::time_point t0;
    std::uint32_t pid = 0;

    struct Window {
        QString title;
        std::uint32_t pid = 0;
        bool mapped = false;
        int width = 0, height = 0;
    };
    std::map<xcb_window_t, Window> windows;
    xcb_window_t watched = 0;
    double lastPaint = -1;     // time of the last paint wider than a caret on the watched window
    std::uint32_t pingSerial = 0, pingAnswered = 0;
    double pingSent = 0, pingAnsweredAt = -1;
    xcb_window_t pinged = 0;   // the window the last ping went to
    double longestWait = 0;    // the longest a ping has waited for its answer
    std::map<xcb_keysym_t, xcb_keycode_t> keycodes;

    ~X()
    {
        if (c)
            xcb_disconnect(c);
    }

    double Now() const { return Since(t0); }

    std::uint32_t CardinalProperty(xcb_window_t w, xcb_atom_t property)
    {
        xcb_get_property_reply_t *r =
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        std::uint32_t v = 0;
        if (r && xcb_get_property_value_length(r) >= 4)
            std::memcpy(&v, xcb_get_property_value(r), 4);
        std::free(r);
        return v;
    }

    QString TextProperty(xcb_window_t w, xcb_atom_t property, xcb_atom_t type)
    {
        xcb_get_property_reply_t *r =
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 4096), nullptr);
        QString s;
        if (r && r->format == 8)
            s = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        std::free(r);
        return s;
    }

    void ReadTitle(xcb_window_t w)
    {
        Window &win = windows[w];
        win.title = TextProperty(w, netName, utf8);
        if (win.title.isEmpty())
            win.title = TextProperty(w, XCB_ATOM_WM_NAME, XCB_ATOM_ANY);
        if (!win.pid)
            win.pid = CardinalProperty(w, netPid);
    }

    // A new top-level window: its title, its paints and its mapping are followed from now on.
    void Follow(xcb_window_t w, int width, int height)
    {
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);
        xcb_damage_create(c, xcb_generate_id(c), w, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        Window &win = windows[w];
        win.width = width;
        win.height = height;
        ReadTitle(w);
    }

    void Handle(xcb_generic_event_t *e)
    {
        const std::uint8_t type = e->response_type & 0x7F;
        if (damageEvent && type == damageEvent + XCB_DAMAGE_NOTIFY) {
            const auto *d = reinterpret_cast<xcb_damage_notify_event_t *>(e);
            if (d->drawable == watched && d->area.width > CaretWidth)
                lastPaint = Now();
            return;
        }
        switch (type) {
        case XCB_CREATE_NOTIFY: {
            const auto *n = reinterpret_cast<xcb_create_notify_event_t *>(e);
            if (n->parent == root)
                Follow(n->window, n->width, n->height);
            break;
        }
        case XCB_DESTROY_NOTIFY:
            windows.erase(reinterpret_cast<xcb_destroy_notify_event_t *>(e)->window);
            break;
        case XCB_MAP_NOTIFY: {
            const auto *n = reinterpret_cast<xcb_map_notify_event_t *>(e);
            if (windows.count(n->window))
                windows[n->window].mapped = true;
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            const auto *n = reinterpret_cast<xcb_unmap_notify_event_t *>(e);
            if (windows.count(n->window))
                windows[n->window].mapped = false;
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto *n = reinterpret_cast<xcb_configure_notify_event_t *>(e);
            if (windows.count(n->window)) {
                windows[n->window].width = n->width;
                windows[n->window].height = n->height;
            }
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto *n = reinterpret_cast<xcb_property_notify_event_t *>(e);
            if (windows.count(n->window) && (n->atom == netName || n->atom == XCB_ATOM_WM_NAME || n->atom == netPid))
                ReadTitle(n->window);
            break;
        }
        case XCB_CLIENT_MESSAGE:
            // A ping comes back to the root window.
            if (pings && pings->IsAnswer(e, root, pinged, pingSerial)) {
                pingAnswered = pingSerial;
                pingAnsweredAt = Now();
                longestWait = std::max(longestWait, pingAnsweredAt - pingSent);
            }
            break;
        default:
            break;
        }
    }

    // Handles what has arrived, waiting at most `wait` seconds for the first.
    // Events read along with a reply wait in the library's queue, where a
    // poll of the socket would not see them.
    void Pump(double wait)
    {
        xcb_flush(c);
        bool handled = false;
        while (xcb_generic_event_t *e = xcb_poll_for_queued_event(c)) {
            Handle(e);
            std::free(e);
            handled = true;
        }
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        if (!handled && wait > 0)
            poll(&p, 1, int(wait * 1000) + 1);
        while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
            Handle(e);
            std::free(e);
        }
    }

    void SendPing(xcb_window_t to)
    {
        pings->Send(c, to, ++pingSerial);
        pinged = to;
        pingSent = Now();
    }
    void SendPing() { SendPing(watched); }

    // Pings a mapped window of the process every PingEvery once the last
    // ping was answered; one still unanswered counts as waiting until now.
    void PingWhileOpening()
    {
        if (pingSerial != pingAnswered) {
            longestWait = std::max(longestWait, Now() - pingSent);
            return;
        }
        if (Now() - pingSent < PingEvery)
            return;
        for (const auto &[w, win] : windows)
            if (win.pid == pid && win.mapped) {
                SendPing(w);
                return;
            }
    }

    xcb_keycode_t Keycode(xcb_keysym_t keysym)
    {
        if (keycodes.empty()) {
            const xcb_setup_t *setup = xcb_get_setup(c);
            const int count = setup->max_keycode - setup->min_keycode + 1;
            xcb_get_keyboard_mapping_reply_t *r = xcb_get_keyboard_mapping_reply(
                c, xcb_get_keyboard_mapping(c, setup->min_keycode, std::uint8_t(count)), nullptr);
            if (r) {
                const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(r);
                for (int k = count - 1; k >= 0; --k)
                    if (syms[k * r->keysyms_per_keycode])
                        keycodes[syms[k * r->keysyms_per_keycode]] = xcb_keycode_t(setup->min_keycode + k);
                std::free(r);
            }
        }
        const auto it = keycodes.find(keysym);
        return it == keycodes.end() ? 0 : it->second;
    }

    void Key(std::uint8_t type, xcb_keysym_t keysym)
    {
        xcb_test_fake_input(c, type, Keycode(keysym), XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_flush(c);
    }
};

WatchedProgram::WatchedProgram() : x_(std::make_unique<X>())
{
    int screen = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(c, &xcb_damage_id);
    const xcb_query_extension_reply_t *test = xcb_get_extension_data(c, &xcb_test_id);
    if (!damage || !damage->present || !test || !test->present) {
        xcb_disconnect(c);
        return;
    }
    std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    x_->c = c;
    x_->damageEvent = damage->first_event;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen; ++i)
        xcb_screen_next(&it);
    x_->root = it.data->root;
    x_->pings.emplace(c);
    x_->netName = InternAtom(c, "_NET_WM_NAME");
    x_->netPid = InternAtom(c, "_NET_WM_PID");
    x_->utf8 = InternAtom(c, "UTF8_STRING");
    // New top-level windows, and the answers to pings (sent to the root).
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, x_->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
}

WatchedProgram::~WatchedProgram() { Stop(); }

bool WatchedProgram::Connected() const { return x_->c != nullptr; }

QString WatchedProgram::Failure() const { return failure_; }

bool WatchedProgram::Running()
{
    return process_.state() != QProcess::NotRunning && !process_.waitForFinished(0);
}

bool WatchedProgram::Start(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
                           const QString &log)
{
    if (!Connected()) {
        failure_ = QStringLiteral("no X display with the damage and test extensions");
        return false;
    }
    x_->Pump(0);
    x_->windows.clear();
    x_->watched = 0;
    x_->lastPaint = -1;
    x_->pingAnswered = x_->pingSerial;
    x_->pingSent = -1;
    x_->pinged = 0;
    x_->longestWait = 0;
    process_.setProcessEnvironment(environment);
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(log.isEmpty() ? QProcess::nullDevice() : log);
    x_->t0 = Clock::now();
    process_.start(program, arguments);
    if (!process_.waitForStarted()) {
        failure_ = QStringLiteral("could not start: %1").arg(process_.errorString());
        return false;
    }
    x_->pid = std::uint32_t(process_.processId());
    return true;
}

double WatchedProgram::ShownAndIdle(const QString &titlePart, double timeoutSeconds)
{
    while (!x_->watched) {
        if (x_->Now() > timeoutSeconds || !Running()) {
            QStringList titles;
            for (const auto &[w, win] : x_->windows)
                if (win.pid == x_->pid && win.mapped)
                    titles << QStringLiteral("\"%1\"").arg(win.title);
            failure_ = QStringLiteral("%1 after %2 s with no window naming %3 (its windows: %4)")
                           .arg(Running() ? QStringLiteral("timed out") : QStringLiteral("ended"))
                           .arg(x_->Now(), 0, 'f', 1)
                           .arg(titlePart, titles.join(QStringLiteral(", ")));
            return -1;
        }
        x_->Pump(0.005);
        x_->PingWhileOpening();
        for (const auto &[w, win] : x_->windows)
            if (win.pid == x_->pid && win.mapped && win.title.contains(titlePart)) {
                // Work still to be seen counts from the title on.
                x_->watched = w;
                x_->lastPaint = x_->Now();
            }
    }
    // The ping on its way is answered (or times out) before idle is waited for.
    if (x_->pingSerial != x_->pingAnswered) {
        while (x_->pingSerial != x_->pingAnswered && x_->Now() < timeoutSeconds && Running())
            x_->Pump(0.005);
        if (x_->pingSerial != x_->pingAnswered)
            x_->longestWait = std::max(x_->longestWait, x_->Now() - x_->pingSent);
    }
    return WaitIdle(timeoutSeconds - x_->Now());
}

double WatchedProgram::WaitIdle(double timeoutSeconds)
{
    X &x = *x_;
    const double deadline = x.Now() + timeoutSeconds;
    // The end of the work: the last paint, or the last ping answered late
    // (the loop was busy until then).
    double busyUntil = std::max(x.lastPaint, x.Now());
    x.SendPing();
    while (x.Now() < deadline) {
        if (!Running()) {
            failure_ = QStringLiteral("ended after %1 s").arg(x.Now(), 0, 'f', 1);
            return -1;
        }
        x.Pump(PingEvery);
        if (x.pingAnswered == x.pingSerial) {
            if (x.pingAnsweredAt - x.pingSent > PromptAnswer)
                busyUntil = std::max(busyUntil, x.pingAnsweredAt);
            busyUntil = std::max(busyUntil, x.lastPaint);
            if (x.Now() - busyUntil >= QuietTime && x.pingAnsweredAt - x.pingSent <= PromptAnswer)
                return busyUntil;
            x.SendPing();
        } else if (x.Now() - x.pingSent > PromptAnswer) {
            // Unanswered so far: busy at least until now.
            busyUntil = std::max(busyUntil, x.Now());
            x.longestWait = std::max(x.longestWait, x.Now() - x.pingSent);
        }
    }
    return -1;
}

bool WatchedProgram::Focus()
{
    if (!x_->watched)
        return false;
    xcb_set_input_focus(x_->c, XCB_INPUT_FOCUS_POINTER_ROOT, x_->watched, XCB_CURRENT_TIME);
    return WaitIdle(30) >= 0;
}

bool WatchedProgram::Resize(int width, int height)
{
    if (!x_->watched)
        return false;
    const std::uint32_t size[] = {std::uint32_t(width), std::uint32_t(height)};
    xcb_configure_window(x_->c, x_->watched, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    xcb_flush(x_->c);
    return WaitIdle(30) >= 0;
}

double WatchedProgram::KeyToScreen(std::uint32_t keysym, bool control, double timeoutSeconds)
{
    X &x = *x_;
    if (!x.watched || !x.Keycode(keysym) || (control && !x.Keycode(0xFFE3)))
        return -1;
    if (control)
        x.Key(XCB_KEY_PRESS, 0xFFE3);
    const double pressed = x.Now();
    x.lastPaint = -1;
    x.Key(XCB_KEY_PRESS, keysym);
    while (x.lastPaint < 0 && x.Now() - pressed < timeoutSeconds && Running())
        x.Pump(0.050);
    x.Key(XCB_KEY_RELEASE, keysym);
    if (control)
        x.Key(XCB_KEY_RELEASE, 0xFFE3);
    if (x.lastPaint < 0)
        failure_ = QStringLiteral("no paint within %1 s of a key").arg(timeoutSeconds, 0, 'f', 0);
    return x.lastPaint < 0 ? -1 : x.lastPaint - pressed;
}

double WatchedProgram::Now() const { return x_->Now(); }

double WatchedProgram::LongestUnanswered() const { return x_->longestWait; }

long WatchedProgram::PeakKb() const
{
    QFile status(QStringLiteral("/proc/%1/status").arg(x_->pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

QString WatchedProgram::WindowSize() const
{
    const auto it = x_->windows.find(x_->watched);
    return it == x_->windows.end() ? QString() : QStringLiteral("%1x%2").arg(it->second.width).arg(it->second.height);
}

void WatchedProgram::Stop()
{
    if (Running()) {
        process_.kill();
        process_.waitForFinished();
    }
    x_->watched = 0;
}
