#pragma once
#include <QLineEdit>
#include <cstdint>

// A field that records one key combination when it is pressed and shows it
// ("Ctrl+F5"; "Нет" when empty). Its value is the 16-bit hotkey value the
// settings hold. Backspace or Delete alone clears it; Tab, Esc and Enter alone
// keep their usual meaning in the dialog.
class HotkeyField : public QLineEdit {
    Q_OBJECT
public:
    explicit HotkeyField(QWidget *parent = nullptr);

    // HKM_SETHOTKEY: only the low 16 bits count.
    void SetHotkey(std::uint32_t value);
    // HKM_GETHOTKEY.
    std::uint16_t Hotkey() const { return value_; }

signals:
    void HotkeyChanged(std::uint16_t value);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void Record(std::uint16_t value);
    void ShowValue();

    std::uint16_t value_ = 0;
};
