#pragma once
#include <QString>
#include <functional>

enum class KeyboardLanguage { Other, English, Russian };

// The language of an XKB layout group, from its name ("English (US)",
// "Russian (phonetic)") or, without one, its symbols code ("us", "ru(winkeys)").
KeyboardLanguage LanguageOfLayout(const QString &groupName, const QString &layoutCode);

// The active group of the X11 keyboard; Other without an X11 display.
KeyboardLanguage ActiveKeyboardLanguage();

// Calls changed (on the main thread) whenever the active group or the
// keyboard's layouts change. Once per run.
void WatchKeyboardLayout(std::function<void()> changed);
