#include "shell/MenuLayout.h"
#include "shell/CommandTable.h"

namespace {

MenuNode Item(int command, MenuKind kind)
{
    const CommandInfo *c = FindCommand(command);
    QString text;
    if (c)
        text = kind == MenuKind::Main ? c->mainText : kind == MenuKind::Context ? c->contextText : c->trayText;
    return {MenuNode::Command, command, text, {}};
}

MenuNode Named(int command, const QString &text)
{
    return {MenuNode::Command, command, text, {}};
}

MenuNode Sep()
{
    return {MenuNode::Separator, 0, QString(), {}};
}

MenuNode Popup(const QString &title, std::vector<MenuNode> children)
{
    return {MenuNode::Popup, 0, title, std::move(children)};
}

std::vector<MenuNode> Items(std::initializer_list<int> commands, MenuKind kind)
{
    std::vector<MenuNode> v;
    for (int c : commands)
        v.push_back(c ? Item(c, kind) : Sep());
    return v;
}

MenuNode RecodePopup(MenuKind kind)
{
    return Popup(QStringLiteral("Перекодировать в ..."),
                 {Named(64, QStringLiteral("Windows-1251")), Item(65, kind), Item(66, kind), Item(67, kind)});
}

} // namespace

std::vector<MenuNode> MainMenuLayout()
{
    constexpr MenuKind K = MenuKind::Main;
    std::vector<MenuNode> file = Items({7, 8, 50, 0, 9, 27, 0}, K);
    for (int i = 0; i < 10; ++i)
        file.push_back(Item(900 + i, K));
    file.push_back(Sep());
    file.push_back(Item(30, K));

    std::vector<MenuNode> view = Items({59, 60, 61, 0, 23}, K);
    view.push_back(Item(64, K));
    view.push_back(Item(62, K));
    view.push_back(Popup(QStringLiteral("Шрифт"), Items({56, 57, 58}, K)));
    view.push_back(Sep());
    view.push_back(Popup(QStringLiteral("Кодировка"), Items({19, 20, 21}, K)));
    view.push_back(RecodePopup(K));

    return {
        Popup(QStringLiteral("&Файл"), std::move(file)),
        Popup(QStringLiteral("&Правка"), Items({4, 0, 1, 2, 3, 6, 0, 51, 29, 0, 22}, K)),
        Popup(QStringLiteral("Вы&равнивание"), Items({52, 53, 54, 55}, K)),
        Popup(QStringLiteral("&Вид"), std::move(view)),
        Popup(QStringLiteral("&Синтезатор"), Items({16, 17, 18, 35}, K)),
        Popup(QStringLiteral("П&оиск"), Items({13, 26, 14, 63}, K)),
        Popup(QStringLiteral("&?"), Items({24, 25}, K)),
    };
}

MenuNode ContextMenuLayout()
{
    constexpr MenuKind K = MenuKind::Context;
    std::vector<MenuNode> items = Items({16, 18, 12345}, K);
    items.push_back(Popup(QStringLiteral("Кодировка текста"), Items({19, 20, 21}, K)));
    items.push_back(RecodePopup(K));
    for (MenuNode &n : Items({0, 4, 0, 1, 2, 3, 6, 0, 51, 29, 0, 22}, K))
        items.push_back(std::move(n));
    return Popup(QString(), std::move(items));
}

MenuNode TrayMenuLayout()
{
    return Popup(QString(), Items({28, 0, 17, 16, 18, 0, 30}, MenuKind::Tray));
}
