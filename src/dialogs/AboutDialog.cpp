#include "dialogs/AboutDialog.h"
#include "dialogs/SystemSummary.h"

#include <QDesktopServices>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <pwd.h>
#include <unistd.h>

namespace {

constexpr int RefreshMs = 200;

QString ReadText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString SystemMemInfo()
{
    return ReadText(QStringLiteral("/proc/meminfo"));
}

QString OsRelease()
{
    // The file's own fallback place, when /etc has none.
    for (const char *path : {"/etc/os-release", "/usr/lib/os-release"}) {
        if (QFile::exists(QLatin1String(path)))
            return ReadText(QLatin1String(path));
    }
    return {};
}

QString UserName()
{
    if (const passwd *pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

// Dialog units of the dialog's font, as the layout was drawn in them.
QSize Units(const QWidget *w, int x, int y)
{
    const QFontMetrics fm(w->font());
    const int average = fm.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")) / 52;
    return {(x * average + 2) / 4, (y * fm.height() + 4) / 8};
}

// A link that the keyboard reaches too: Tab gives it the focus (shown by a
// focus frame), Enter or Space opens it.
class LinkLabel : public QLabel {
public:
    LinkLabel(const QString &text, std::function<void()> open, QWidget *parent)
        : QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), parent), open_(std::move(open))
    {
        setTextFormat(Qt::RichText);
        setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setToolTip(text);
        setContentsMargins(2, 1, 2, 1);
        connect(this, &QLabel::linkActivated, this, [this] { open_(); });
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (event->modifiers() & ~Qt::KeypadModifier)
                break;
            open_();
            return;
        default:
            break;
        }
        QLabel::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        if (!hasFocus())
            return;
        QStylePainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.backgroundColor = palette().color(QPalette::Window);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }

private:
    std::function<void()> open_;
};

QLabel *Centred(const QString &text)
{
    auto *l = new QLabel(text);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return l;
}

} // namespace

QString AboutDialog::HomePage()
{
    return QStringLiteral("https://ondravelix.org/source/");
}

QString AboutDialog::DocsPage()
{
    return QStringLiteral("https://ondravelix.org/docs/");
}

QString AboutDialog::MailAddress()
{
    return QStringLiteral("contact@ondravelix.org");
}

QLabel *AboutDialog::MakeLink(const QString &text, std::function<void()> open)
{
    return new LinkLabel(text, std::move(open), this);
}

AboutDialog::AboutDialog(QWidget *parent, std::function<QString()> memInfo)
    : QDialog(parent), memInfo_(memInfo ? std::move(memInfo) : std::function<QString()>(SystemMemInfo))
{
    setWindowTitle(QStringLiteral("О программе..."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    picture_ = new QLabel(this);
    picture_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setFixedSize(Units(this, 81, 63));
    const int side = qMin(64, qMin(picture_->width(), picture_->height()) - 4);
    picture_->setPixmap(QIcon(QStringLiteral(":/icons/ondravelix.svg")).pixmap(QSize(side, side), devicePixelRatioF()));

    version_ = Centred(QStringLiteral("Версия ") + QStringLiteral(ONDRAVELIX_VERSION));
    auto *line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    home_ = MakeLink(HomePage(), [] { QDesktopServices::openUrl(QUrl(HomePage())); });
    docs_ = MakeLink(DocsPage(), [] { QDesktopServices::openUrl(QUrl(DocsPage())); });
    mail_ = MakeLink(MailAddress(), [] {
        QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + MailAddress() + QStringLiteral("?Subject=Ondravelix")));
    });
    auto *links = new QGridLayout;
    links->addWidget(new QLabel(QStringLiteral("Страница:")), 0, 0);
    // Each link as wide as its text, so that its focus frame fits it.
    links->addWidget(home_, 0, 1, Qt::AlignLeft);
    links->addWidget(docs_, 1, 1, Qt::AlignLeft);
    links->addWidget(new QLabel(QStringLiteral("E-mail:")), 2, 0);
    links->addWidget(mail_, 2, 1, Qt::AlignLeft);
    links->setColumnStretch(1, 1);

    auto *heading = new QVBoxLayout;
    heading->addWidget(Centred(QStringLiteral("Ondravelix (Text-To-Speech)")));
    heading->addWidget(version_);
    heading->addWidget(line);
    heading->addLayout(links);
    heading->addStretch();

    auto *top = new QHBoxLayout;
    top->addWidget(picture_, 0, Qt::AlignTop);
    top->addLayout(heading, 1);

    // The description under the heading is empty, and keeps its room.
    auto *description = Centred(QString());
    description->setWordWrap(true);
    description->setMinimumHeight(Units(this, 0, 34).height());

    computer_ = new QLabel(NameOrDash(QSysInfo::machineHostName()), this);
    system_ = new QLabel(NameOrDash(::SystemName(OsRelease(), QSysInfo::kernelVersion())), this);
    user_ = new QLabel(NameOrDash(::UserName()), this);
    const MemInfo m = ParseMemInfo(memInfo_());
    memory_ = new QLabel(PhysicalMemoryText(m), this);
    load_ = new QLabel(MemoryLoadText(m), this);

    auto *frame = new QGroupBox(this);
    auto *summary = new QGridLayout(frame);
    const std::pair<const char *, QLabel *> rows[] = {
        {"Компьютер:", computer_},
        {"Система:", system_},
        {"Пользователь:", user_},
        {"Доступная физическая память:", memory_},
        {"Загрузка памяти:  использовано", load_},
    };
    for (int r = 0; r < 5; ++r) {
        summary->addWidget(new QLabel(QString::fromUtf8(rows[r].first)), r, 0);
        rows[r].second->setTextInteractionFlags(Qt::TextSelectableByMouse);
        summary->addWidget(rows[r].second, r, 1);
    }
    summary->setColumnStretch(1, 1);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(top);
    layout->addWidget(description);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    setMinimumWidth(Units(this, 208, 0).width());

    setTabOrder(ok_, home_);
    setTabOrder(home_, docs_);
    setTabOrder(docs_, mail_);
    ok_->setFocus();

    timer_ = new QTimer(this);
    timer_->setInterval(RefreshMs);
    connect(timer_, &QTimer::timeout, this, &AboutDialog::RefreshLoad);
    timer_->start();
}

void AboutDialog::RefreshLoad()
{
    load_->setText(MemoryLoadText(ParseMemInfo(memInfo_())));
}

void AboutDialog::done(int result)
{
    timer_->stop();
    QDialog::done(result);
}
