#include "platform/x11/KeyboardLayout.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QStringList>
#include <bit>
#include <memory>
#include <xcb/xcb.h>
// The XKB header names a field "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

KeyboardLanguage LanguageOfLayout(const QString &groupName, const QString &layoutCode)
{
    if (!groupName.isEmpty()) {
        if (groupName.startsWith(QLatin1String("English")))
            return KeyboardLanguage::English;
        if (groupName.startsWith(QLatin1String("Russian")))
            return KeyboardLanguage::Russian;
        return KeyboardLanguage::Other;
    }
    const QString code = layoutCode.section(QLatin1Char('('), 0, 0).trimmed();
    if (code == QLatin1String("us") || code == QLatin1String("gb"))
        return KeyboardLanguage::English;
    if (code == QLatin1String("ru"))
        return KeyboardLanguage::Russian;
    return KeyboardLanguage::Other;
}

namespace {

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_connection_t *Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

bool XkbReady(xcb_connection_t *c)
{
    static bool ready = [c] {
        Reply<xcb_xkb_use_extension_reply_t> r(
            xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION),
                                        nullptr));
        return r && r->supported;
    }();
    return ready;
}

QString AtomName(xcb_connection_t *c, xcb_atom_t atom)
{
    if (atom == XCB_ATOM_NONE)
        return {};
    Reply<xcb_get_atom_name_reply_t> r(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr));
    if (!r)
        return {};
    return QString::fromUtf8(xcb_get_atom_name_name(r.get()), xcb_get_atom_name_name_length(r.get()));
}

// The layout code of a group in a symbols name such as "pc+us+ru:2+inet(evdev)".
QString LayoutCodeOf(const QString &symbols, int group)
{
    int next = 1;
    for (const QString &part : symbols.split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
        QString token = part;
        int index = 0;
        if (const int colon = token.indexOf(QLatin1Char(':')); colon >= 0) {
            index = token.mid(colon + 1).toInt();
            token.truncate(colon);
        }
        const QString base = token.section(QLatin1Char('('), 0, 0);
        static const QStringList notLayouts = {"pc", "inet", "group", "compose", "ctrl", "level3", "level5",
                                               "terminate", "altwin", "capslock", "keypad", "kpdl", "nbsp",
                                               "eurosign", "lv3", "shift", "srvr_ctrl", "grp", "caps"};
        if (notLayouts.contains(base))
            continue;
        if (index == 0)
            index = next;
        next = index + 1;
        if (index == group + 1)
            return token;
    }
    return {};
}

} // namespace

KeyboardLanguage ActiveKeyboardLanguage()
{
    xcb_connection_t *c = Connection();
    if (!c || !XkbReady(c))
        return KeyboardLanguage::Other;
    Reply<xcb_xkb_get_state_reply_t> state(
        xcb_xkb_get_state_reply(c, xcb_xkb_get_state(c, XCB_XKB_ID_USE_CORE_KBD), nullptr));
    if (!state)
        return KeyboardLanguage::Other;
    const int group = state->group;
    Reply<xcb_xkb_get_names_reply_t> names(xcb_xkb_get_names_reply(
        c, xcb_xkb_get_names(c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_NAME_DETAIL_GROUP_NAMES | XCB_XKB_NAME_DETAIL_SYMBOLS),
        nullptr));
    if (!names)
        return KeyboardLanguage::Other;
    xcb_xkb_get_names_value_list_t list{};
    xcb_xkb_get_names_value_list_unpack(xcb_xkb_get_names_value_list(names.get()), names->nTypes, names->indicators,
                                        names->virtualMods, names->groupNames, names->nKeys, names->nKeyAliases,
                                        names->nRadioGroups, names->which, &list);
    QString groupName;
    if ((names->which & XCB_XKB_NAME_DETAIL_GROUP_NAMES) && (names->groupNames & (1u << group))) {
        // Only the named groups are in the list, in group order.
        const int slot = std::popcount(unsigned(names->groupNames) & ((1u << group) - 1));
        groupName = AtomName(c, list.groups[slot]);
    }
    const QString symbols = (names->which & XCB_XKB_NAME_DETAIL_SYMBOLS) ? AtomName(c, list.symbolsName) : QString();
    return LanguageOfLayout(groupName, LayoutCodeOf(symbols, group));
}

namespace {

class XkbEventFilter : public QAbstractNativeEventFilter {
public:
    XkbEventFilter(std::uint8_t firstEvent, std::function<void()> changed)
        : firstEvent_(firstEvent), changed_(std::move(changed))
    {
    }
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto *ev = static_cast<xcb_generic_event_t *>(message);
        if ((ev->response_type & ~0x80) != firstEvent_)
            return false;
        // Every XKB event carries its own type in the second byte.
        const std::uint8_t xkbType = reinterpret_cast<const std::uint8_t *>(ev)[1];
        bool relevant = xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_NAMES_NOTIFY;
        if (xkbType == XCB_XKB_STATE_NOTIFY) {
            auto *state = reinterpret_cast<const xcb_xkb_state_notify_event_t *>(ev);
            relevant = state->changed & (XCB_XKB_STATE_PART_GROUP_STATE | XCB_XKB_STATE_PART_GROUP_LOCK);
        }
        if (relevant)
            QMetaObject::invokeMethod(qApp, changed_, Qt::QueuedConnection);
        return false;
    }

private:
    std::uint8_t firstEvent_;
    std::function<void()> changed_;
};

} // namespace

void WatchKeyboardLayout(std::function<void()> changed)
{
    static bool watching = false;
    xcb_connection_t *c = Connection();
    if (watching || !c || !XkbReady(c))
        return;
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_xkb_id);
    if (!ext || !ext->present)
        return;
    watching = true;
    // Ask for group changes ourselves too; the selection adds to what the
    // toolkit already asked for on this connection.
    const std::uint16_t events = XCB_XKB_EVENT_TYPE_STATE_NOTIFY | XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY
                                 | XCB_XKB_EVENT_TYPE_NAMES_NOTIFY;
    const std::uint16_t groupParts = XCB_XKB_STATE_PART_GROUP_STATE | XCB_XKB_STATE_PART_GROUP_LOCK;
    xcb_xkb_select_events_details_t details{};
    details.affectState = groupParts;
    details.stateDetails = groupParts;
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.affectNames = XCB_XKB_NAME_DETAIL_GROUP_NAMES | XCB_XKB_NAME_DETAIL_SYMBOLS;
    details.namesDetails = XCB_XKB_NAME_DETAIL_GROUP_NAMES | XCB_XKB_NAME_DETAIL_SYMBOLS;
    xcb_xkb_select_events_aux(c, XCB_XKB_ID_USE_CORE_KBD, events, 0, 0, 0, 0, &details);
    xcb_flush(c);
    qGuiApp->installNativeEventFilter(new XkbEventFilter(ext->first_event, std::move(changed)));
}
