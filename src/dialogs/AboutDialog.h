#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

// "О программе...": the program's name and version, three links (the project
// pages and its address, opened by the desktop) and a summary of this
// computer, whose memory load is refreshed five times a second while open.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    // memInfo gives the text of /proc/meminfo; the system's own by default.
    explicit AboutDialog(QWidget *parent = nullptr, std::function<QString()> memInfo = {});

    // The project's pages and its address, as the links show them.
    static QString HomePage();
    static QString DocsPage();
    static QString MailAddress();

    QLabel *HomeLink() const { return home_; }
    QLabel *DocsLink() const { return docs_; }
    QLabel *MailLink() const { return mail_; }
    QLabel *ComputerName() const { return computer_; }
    QLabel *SystemName() const { return system_; }
    QLabel *UserName() const { return user_; }
    QLabel *PhysicalMemory() const { return memory_; }
    QLabel *MemoryLoad() const { return load_; }
    QLabel *Version() const { return version_; }
    QLabel *Picture() const { return picture_; }
    QPushButton *OkButton() const { return ok_; }
    QTimer *LoadTimer() const { return timer_; }

    void done(int result) override;   // OK, Esc and the close box: the timer stops

private:
    QLabel *MakeLink(const QString &text, std::function<void()> open);
    void RefreshLoad();

    std::function<QString()> memInfo_;
    QLabel *picture_ = nullptr;
    QLabel *version_ = nullptr;
    QLabel *home_ = nullptr;
    QLabel *docs_ = nullptr;
    QLabel *mail_ = nullptr;
    QLabel *computer_ = nullptr;
    QLabel *system_ = nullptr;
    QLabel *user_ = nullptr;
    QLabel *memory_ = nullptr;
    QLabel *load_ = nullptr;
    QPushButton *ok_ = nullptr;
    QTimer *timer_ = nullptr;
};
