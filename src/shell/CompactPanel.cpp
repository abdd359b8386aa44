#include "shell/CompactPanel.h"
#include "shell/CommandHints.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>

namespace {

// The pictures of the four buttons, the tool bar's own.
constexpr std::array<const char *, 4> Pictures = {"read-file", "read-clipboard", "stop", "record"};

QString PlainText(const QString &menuText)
{
    QString text = menuText.section(QLatin1Char('\t'), 0, 0);
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

} // namespace

CompactPanel::CompactPanel(const std::array<QString, 4> &texts, std::function<void(Command command)> command,
                           std::function<void()> closed)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::WindowStaysOnTopHint),
      command_(std::move(command)), closed_(std::move(closed))
{
    setWindowTitle(QStringLiteral("Ondravelix"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/ondravelix.svg")));
    // Laid out in dialog units of the window's font: 2-unit margins, four
    // 18 × 14 buttons side by side, 76 × 18 in all.
    const QFontMetrics metrics(font());
    const double unitX = metrics.averageCharWidth() / 4.0;
    const double unitY = metrics.height() / 8.0;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(qRound(2 * unitX), qRound(2 * unitY), qRound(2 * unitX), qRound(2 * unitY));
    row->setSpacing(0);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        auto *button = new QPushButton(this);
        button->setIcon(QIcon(QStringLiteral(":/toolbar/%1.svg").arg(QLatin1String(Pictures[i]))));
        button->setIconSize(QSize(16, 16));
        button->setFixedSize(qRound(18 * unitX), qRound(14 * unitY));
        const QString text = PlainText(texts[i]);
        button->setAccessibleName(text);
        const Command c = Commands[i];
        // The window's status bar is hidden while the panel is up, so the
        // button's own tip says what a plain click would not.
        button->setToolTip(ToolTipWithHint(text, c));
        connect(button, &QPushButton::clicked, this, [this, c] {
            if (command_)
                command_(c);
        });
        row->addWidget(button);
        buttons_[i] = button;
    }
    row->setSizeConstraint(QLayout::SetFixedSize);
    connect(this, &QDialog::rejected, this, [this] {
        if (closed_)
            closed_();
    });
}

void CompactPanel::Open()
{
    show();
    raise();
    activateWindow();
    buttons_[0]->setFocus(Qt::OtherFocusReason);
}
