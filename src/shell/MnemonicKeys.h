#pragma once
#include <QList>
#include <QObject>

class QAction;
class QMainWindow;
class QWidget;

// Alt and a key open the menu whose mnemonic sits on that key, in an open
// menu a key chooses the item whose mnemonic sits on it, and in a dialog Alt
// and a key press the button (or reach the field) whose mnemonic sits on it,
// in the English layout as in the Russian one. The mnemonics are mostly Cyrillic ("&Файл") and Qt
// matches a mnemonic by the character a key gives, so Alt+A in the English
// layout would not open "&Файл" by itself. Whatever Qt matches by itself is
// left to it, and so is a key the focus widget has a use for.
class MnemonicKeys : public QObject {
    Q_OBJECT
public:
    // Watches the key events of window and of its menus from now on.
    explicit MnemonicKeys(QMainWindow &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool IsOwnMenu(const QObject *object) const;

    QMainWindow &window_;
};

// The mnemonic character of a menu text ("&Файл" → Ф; "&&" is a plain "&"),
// null when it has none.
QChar MnemonicOf(const QString &text);

// What a key stands for among the visible actions of one menu: the mnemonic
// that sits on the same key as `key` but is another character than `typed`,
// when no action has `typed` itself as its mnemonic. Null otherwise.
QChar MnemonicOnKey(const QList<QAction *> &actions, int key, QChar typed);

// The same for a dialog's visible buttons and labelled fields: the one whose
// mnemonic sits on `key` is pressed (or its field focused); false when none
// is, or when one has `typed` itself as its mnemonic.
bool ActivateDialogMnemonic(QWidget &dialog, int key, QChar typed);
