#include "platform/x11/GlobalHotkeys.h"
#include "platform/VirtualKeys.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
// The XKB header names a field "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace {

constexpr xcb_keysym_t XK_Num_Lock = 0xff7f;
constexpr xcb_keysym_t XK_Alt_L = 0xffe9;

xcb_connection_t *Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

struct KeySymbols {
    explicit KeySymbols(xcb_connection_t *c) : syms(xcb_key_symbols_alloc(c)) {}
    ~KeySymbols() { xcb_key_symbols_free(syms); }
    KeySymbols(const KeySymbols &) = delete;
    KeySymbols &operator=(const KeySymbols &) = delete;

    std::vector<xcb_keycode_t> Keycodes(xcb_keysym_t keysym) const
    {
        std::vector<xcb_keycode_t> codes;
        if (xcb_keycode_t *list = xcb_key_symbols_get_keycode(syms, keysym)) {
            for (xcb_keycode_t *k = list; *k != XCB_NO_SYMBOL; ++k)
                if (std::find(codes.begin(), codes.end(), *k) == codes.end())
                    codes.push_back(*k);
            std::free(list);
        }
        return codes;
    }

    xcb_key_symbols_t *syms;
};

// The modifier bit that holds a key (NumLock, Alt), 0 when none does.
std::uint16_t ModifierOfKey(xcb_connection_t *c, const KeySymbols &syms, xcb_keysym_t keysym,
                            std::uint16_t fallback)
{
    const std::vector<xcb_keycode_t> codes = syms.Keycodes(keysym);
    std::unique_ptr<xcb_get_modifier_mapping_reply_t, decltype(&std::free)> map(
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr), &std::free);
    if (!map || codes.empty())
        return fallback;
    const xcb_keycode_t *keys = xcb_get_modifier_mapping_keycodes(map.get());
    const int perModifier = map->keycodes_per_modifier;
    for (int mod = 0; mod < 8; ++mod)
        for (int i = 0; i < perModifier; ++i)
            if (keys[mod * perModifier + i] != 0
                && std::find(codes.begin(), codes.end(), keys[mod * perModifier + i]) != codes.end())
                return std::uint16_t(1u << mod);
    return fallback;
}

struct Grab {
    int id;
    std::vector<xcb_keycode_t> keycodes;
    std::uint16_t modifiers;
};

} // namespace

class GlobalHotkeys::Grabs : public QObject, public QAbstractNativeEventFilter {
public:
    Grabs(xcb_connection_t *c, std::function<void(int)> pressed) : c_(c), pressed_(std::move(pressed))
    {
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it))
            roots_.push_back(it.data->root);
        if (const xcb_query_extension_reply_t *xkb = xcb_get_extension_data(c, &xcb_xkb_id); xkb && xkb->present)
            xkbEvent_ = xkb->first_event;
        qGuiApp->installNativeEventFilter(this);
    }
    ~Grabs() override
    {
        qGuiApp->removeNativeEventFilter(this);
        ReleaseAll();
        xcb_flush(c_);
    }

    void Register(const Values &values)
    {
        ReleaseAll();
        values_ = values;
        registered_ = true;
        KeySymbols syms(c_);
        numLock_ = ModifierOfKey(c_, syms, XK_Num_Lock, 0);
        alt_ = ModifierOfKey(c_, syms, XK_Alt_L, XCB_MOD_MASK_1);
        for (int i = 0; i < Count; ++i)
            RegisterOne(syms, FirstId + i, values[std::size_t(i)]);
        xcb_flush(c_);
    }

    void Unregister()
    {
        ReleaseAll();
        registered_ = false;
        xcb_flush(c_);
    }

    bool IsRegistered(int id) const
    {
        return std::any_of(grabs_.begin(), grabs_.end(), [id](const Grab &g) { return g.id == id; });
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto *ev = static_cast<xcb_generic_event_t *>(message);
        const std::uint8_t kind = ev->response_type & ~0x80;
        if (kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE) {
            auto *key = reinterpret_cast<xcb_key_press_event_t *>(ev);
            const Grab *grab = Find(key);
            if (!grab)
                return false;
            if (kind == XCB_KEY_PRESS) {
                const int id = grab->id;
                QMetaObject::invokeMethod(this, [this, id] { pressed_(id); }, Qt::QueuedConnection);
            }
            return true;
        }
        // The keys may sit on other keycodes now; the grabs follow, later.
        const bool xkbMapChanged = xkbEvent_ && kind == xkbEvent_
                                   && (reinterpret_cast<const std::uint8_t *>(ev)[1] == XCB_XKB_NEW_KEYBOARD_NOTIFY
                                       || reinterpret_cast<const std::uint8_t *>(ev)[1] == XCB_XKB_MAP_NOTIFY);
        if ((kind == XCB_MAPPING_NOTIFY || xkbMapChanged) && registered_ && !regrabQueued_) {
            regrabQueued_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    regrabQueued_ = false;
                    if (registered_)
                        Register(values_);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::uint16_t LockVariants(int i) const
    {
        const std::uint16_t variants[4] = {0, XCB_MOD_MASK_LOCK, numLock_, std::uint16_t(numLock_ | XCB_MOD_MASK_LOCK)};
        return variants[i];
    }
    int LockVariantCount() const { return numLock_ ? 4 : 2; }

    std::uint16_t XModifiers(std::uint8_t mods) const
    {
        std::uint16_t x = 0;
        if (mods & MOD_SHIFT)
            x |= XCB_MOD_MASK_SHIFT;
        if (mods & MOD_CONTROL)
            x |= XCB_MOD_MASK_CONTROL;
        if (mods & MOD_ALT)
            x |= alt_;
        return x;
    }

    void RegisterOne(const KeySymbols &syms, int id, std::uint32_t value)
    {
        const std::uint8_t flags = HotkeyFlags(value);
        const VirtualKey *key = FindVirtualKey(HotkeyVirtualKey(value), flags & HOTKEYF_EXT);
        if (!key)
            return;
        Grab grab{id, syms.Keycodes(key->keysym), XModifiers(HotkeyModifiers(flags))};
        if (grab.keycodes.empty())
            return;
        // A combination an earlier id holds stays with it.
        for (const Grab &held : grabs_)
            if (held.modifiers == grab.modifiers
                && std::find_first_of(held.keycodes.begin(), held.keycodes.end(), grab.keycodes.begin(),
                                      grab.keycodes.end())
                       != held.keycodes.end())
                return;
        std::vector<xcb_void_cookie_t> cookies;
        for (xcb_window_t root : roots_)
            for (xcb_keycode_t code : grab.keycodes)
                for (int v = 0; v < LockVariantCount(); ++v)
                    cookies.push_back(xcb_grab_key_checked(c_, 0, root, grab.modifiers | LockVariants(v), code,
                                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        bool held = true;
        for (xcb_void_cookie_t cookie : cookies) {
            if (xcb_generic_error_t *error = xcb_request_check(c_, cookie)) {
                held = false;   // BadAccess: another client has it
                std::free(error);
            }
        }
        // Only the whole combination counts: a key that works in some lock
        // states only would puzzle more than one that does not work at all.
        if (held)
            grabs_.push_back(std::move(grab));
        else
            Release(grab);
    }

    void Release(const Grab &grab)
    {
        for (xcb_window_t root : roots_)
            for (xcb_keycode_t code : grab.keycodes)
                for (int v = 0; v < LockVariantCount(); ++v)
                    xcb_ungrab_key(c_, code, root, grab.modifiers | LockVariants(v));
    }

    void ReleaseAll()
    {
        for (const Grab &grab : grabs_)
            Release(grab);
        grabs_.clear();
    }

    const Grab *Find(const xcb_key_press_event_t *key) const
    {
        if (std::find(roots_.begin(), roots_.end(), key->event) == roots_.end())
            return nullptr;
        const std::uint16_t mods = key->state & 0xff & ~(XCB_MOD_MASK_LOCK | numLock_);
        for (const Grab &g : grabs_)
            if (g.modifiers == mods && std::find(g.keycodes.begin(), g.keycodes.end(), key->detail) != g.keycodes.end())
                return &g;
        return nullptr;
    }

    xcb_connection_t *c_;
    std::function<void(int)> pressed_;
    std::vector<xcb_window_t> roots_;
    std::uint8_t xkbEvent_ = 0;
    std::uint16_t numLock_ = 0;
    std::uint16_t alt_ = XCB_MOD_MASK_1;
    std::vector<Grab> grabs_;
    Values values_{};
    bool registered_ = false;
    bool regrabQueued_ = false;
};

GlobalHotkeys::GlobalHotkeys(std::function<void(int id)> pressed)
{
    if (xcb_connection_t *c = Connection())
        grabs_ = std::make_unique<Grabs>(c, std::move(pressed));
}

GlobalHotkeys::~GlobalHotkeys() = default;

bool GlobalHotkeys::Available() const
{
    return grabs_ != nullptr;
}

void GlobalHotkeys::RegisterHotkeys(const Values &values)
{
    if (grabs_)
        grabs_->Register(values);
}

void GlobalHotkeys::UnregisterHotkeys()
{
    if (grabs_)
        grabs_->Unregister();
}

bool GlobalHotkeys::IsRegistered(int id) const
{
    return grabs_ && grabs_->IsRegistered(id);
}

std::vector<std::uint32_t> GlobalHotkeys::KeysymsOfKeycode(std::uint32_t keycode)
{
    std::vector<std::uint32_t> keysyms;
    xcb_connection_t *c = Connection();
    if (!c || keycode > 255)
        return keysyms;
    KeySymbols syms(c);
    // Beyond the last level every column reads as no symbol.
    for (int col = 0; col < 16; ++col)
        if (const xcb_keysym_t sym = xcb_key_symbols_get_keysym(syms.syms, xcb_keycode_t(keycode), col);
            sym != XCB_NO_SYMBOL && std::find(keysyms.begin(), keysyms.end(), sym) == keysyms.end())
            keysyms.push_back(sym);
    return keysyms;
}
