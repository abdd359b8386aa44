#include "shell/RecentItems.h"
#include "editor/RecentFiles.h"
#include "shell/MenuBuilder.h"

#include <QAction>
#include <QMenu>

namespace {

constexpr int LongestLabel = 50;

struct Ending {
    const char *ending;
    RecentIcon icon;
};

// Tested in this order; the first match wins.
constexpr Ending Endings[] = {
    {".diz", RecentIcon::Text},         {".nfo", RecentIcon::Text},     {".txt", RecentIcon::Text},
    {".html", RecentIcon::Html},        {".htm", RecentIcon::Html},     {".rtf", RecentIcon::Document},
    {".bat", RecentIcon::Application},  {".ini", RecentIcon::Settings}, {".cpp", RecentIcon::Cpp},
    {".c", RecentIcon::Cpp},            {".h", RecentIcon::Header},     {".dpr", RecentIcon::Pascal},
    {".pas", RecentIcon::Pascal},
};

QIcon Own(const char *name)
{
    return QIcon(QStringLiteral(":/recent/%1.svg").arg(QLatin1String(name)));
}

// The desktop's icon when its theme has one, else ours.
QIcon Themed(const char *themeName, const char *own)
{
    return QIcon::fromTheme(QLatin1String(themeName), Own(own));
}

} // namespace

QString RecentItemLabel(int k, const QString &path)
{
    QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    QString label = QLatin1Char('&') + QString::number(k) + QLatin1Char(' ') + name;
    if (label.size() >= LongestLabel)
        label = label.left(LongestLabel) + QLatin1String("...");
    return label;
}

QString RecentItemText(const QString &label)
{
    // The leading "&k" stays the mnemonic.
    return label.left(2) + QString(label.mid(2)).replace(QLatin1Char('&'), QLatin1String("&&"));
}

RecentIcon RecentItemIconKind(const QString &path)
{
    for (const Ending &e : Endings)
        if (path.endsWith(QLatin1String(e.ending), Qt::CaseInsensitive))
            return e.icon;
    return RecentIcon::None;
}

QIcon RecentItemIcon(RecentIcon kind)
{
    switch (kind) {
    case RecentIcon::Text:
        return Own("text");
    case RecentIcon::Html:
        return Own("html");
    case RecentIcon::Document:
        return Themed("x-office-document", "document");
    case RecentIcon::Application:
        return Themed("application-x-executable", "application");
    case RecentIcon::Settings:
        return Themed("preferences-system", "settings");
    case RecentIcon::Cpp:
        return Own("cpp");
    case RecentIcon::Header:
        return Own("header");
    case RecentIcon::Pascal:
        return Own("pascal");
    case RecentIcon::None:
        break;
    }
    return {};
}

void RefreshRecentItems(const QWidget *root)
{
    for (int k = 0; k < 10; ++k) {
        const QString path = RecentFiles::PathAt(k);
        const QString label = path.isEmpty() ? QString() : RecentItemLabel(k, path);
        for (QAction *a : FindCommandActions(root, RecentFileCommand(k))) {
            a->setText(label.isEmpty() ? QStringLiteral("-") : RecentItemText(label));
            // A greyed item keeps its icon.
            a->setIcon(RecentItemIcon(RecentItemIconKind(path)));
            a->setIconVisibleInMenu(true);
            a->setVisible(!label.isEmpty());
        }
    }
}

void ConnectRecentItems(QMenu *fileMenu)
{
    if (fileMenu)
        QObject::connect(fileMenu, &QMenu::aboutToShow, fileMenu, [fileMenu] { RefreshRecentItems(fileMenu); });
}
