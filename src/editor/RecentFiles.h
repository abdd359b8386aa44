#pragma once
#include <QString>
#include <cstdint>
#include <functional>

// The last ten documents opened, each with the caret position it was left at.
// The list lives only in the settings and is read afresh at every use, so a
// second running instance sees (and overwrites) the same list:
//   "List"             the slot digits in use, most recent first (at most 10)
//   digit + "F"        the slot's path as it was loaded; empty: freed
//   digit + "FC"       the caret position to restore; −1 (missing): none
class RecentFiles {
public:
    struct Hooks {
        // Loads a file as the document (which records it here); false leaves
        // the document as it was.
        std::function<bool(const QString &path, std::uint32_t format)> loadDocument;
        // Puts the caret at a character position with nothing selected.
        std::function<void(int position)> placeCaret;
        // The list changed: the menu items are to show it.
        std::function<void()> listChanged;
        // "SaveCaretPos": when off, carets are neither stored nor restored.
        std::function<bool()> saveCaretPos;
    };

    explicit RecentFiles(Hooks hooks);

    // After every successful load: records the file, or moves it to the front
    // and (restoreCaret) puts the caret where the file was left.
    void AddRecentFile(const QString &path, bool restoreCaret);
    // Menu position k (commands 900-909), after QuerySaveChanges has agreed.
    void OpenRecentFile(int k);
    // The document with this file is being left with the caret at position.
    void RememberCaret(const QString &currentFile, int position);

    // "List", empty when missing or longer than ten characters.
    static QString Order();
    // The path shown at menu position k, empty when none.
    static QString PathAt(int k);
    // Whether a file may enter the list at all.
    static bool Recordable(const QString &path);

private:
    Hooks hooks_;
    bool SaveCaretPos() const;
    void Changed() const;
};
