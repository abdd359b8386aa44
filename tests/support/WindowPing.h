#pragma once
// Pinging a top-level window as a window manager does (_NET_WM_PING), from an
// X connection of one's own. The window's event loop sends the ping back to
// the root window, where a connection that selected StructureNotify sees it.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

inline xcb_atom_t InternAtom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

struct WindowPing {
    xcb_atom_t protocols = XCB_ATOM_NONE, ping = XCB_ATOM_NONE;

    explicit WindowPing(xcb_connection_t *c)
        : protocols(InternAtom(c, "WM_PROTOCOLS")), ping(InternAtom(c, "_NET_WM_PING"))
    {
    }

    void Send(xcb_connection_t *c, xcb_window_t window, std::uint32_t serial) const
    {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = window;
        m.type = protocols;
        m.data.data32[0] = ping;
        m.data.data32[1] = serial;
        m.data.data32[2] = window;
        xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&m));
        xcb_flush(c);
    }

    // Whether e is window's answer to the ping numbered serial.
    bool IsAnswer(const xcb_generic_event_t *e, xcb_window_t root, xcb_window_t window, std::uint32_t serial) const
    {
        if ((e->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
            return false;
        const auto *m = reinterpret_cast<const xcb_client_message_event_t *>(e);
        return m->window == root && m->type == protocols && m->data.data32[0] == ping && m->data.data32[1] == serial
               && m->data.data32[2] == window;
    }
};
