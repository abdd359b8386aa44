#include "shell/MenuLayout.h"
#include "shell/CommandTable.h"

namespace {

MenuNode Item(Command command, MenuKind kind)
{
    const CommandInfo *c = FindCommand(command);
    QString text;
    if (c)
        text = kind == MenuKind::Main ? c->mainText : kind == MenuKind::Context ? c->contextText : c->trayText;
    return {MenuNode::Command, command, text, {}};
}

MenuNode Sep()
{
    return {MenuNode::Separator, Command::None, QString(), {}};
}

MenuNode Popup(const QString &title, std::vector<MenuNode> children)
{
    return {MenuNode::Popup, Command::None, title, std::move(children)};
}

// Commands in menu order, Command::None for a separator.
std::vector<MenuNode> Items(std::initializer_list<Command> commands, MenuKind kind)
{
    std::vector<MenuNode> v;
    for (Command c : commands)
        v.push_back(c != Command::None ? Item(c, kind) : Sep());
    return v;
}

MenuNode RecodePopup(MenuKind kind)
{
    return Popup(QStringLiteral("Перекодировать в ..."),
                 Items({Command::RecodeWin1251, Command::RecodeDos866, Command::RecodeKoi8r, Command::RecodeUtf8,
                        Command::Transliterate},
                       kind));
}

} // namespace

std::vector<MenuNode> MainMenuLayout()
{
    constexpr MenuKind K = MenuKind::Main;
    std::vector<MenuNode> file = Items({Command::NewDocument, Command::OpenDocument, Command::EditDictionary, Command::None, Command::SaveDocument, Command::SaveDocumentAs, Command::SaveDocumentAsMp3, Command::None}, K);
    for (int i = 0; i < 10; ++i)
        file.push_back(Item(RecentFileCommand(i), K));
    file.push_back(Sep());
    file.push_back(Item(Command::Exit, K));

    std::vector<MenuNode> view = Items({Command::ToggleToolBar, Command::ToggleMediaBar, Command::ToggleStatusBar, Command::CustomizeToolBar, Command::None, Command::BackgroundColour}, K);
    view.push_back(Item(Command::TextColour, K));
    view.push_back(Item(Command::SpeakColour, K));
    view.push_back(Popup(QStringLiteral("Шрифт"), Items({Command::FontWin1251, Command::FontDos866, Command::FontKoi8r}, K)));
    view.push_back(Sep());
    view.push_back(Popup(QStringLiteral("Кодировка"), Items({Command::CodePageWin1251, Command::CodePageDos866, Command::CodePageKoi8r, Command::CodePageUtf8}, K)));
    view.push_back(RecodePopup(K));

    return {
        Popup(QStringLiteral("&Файл"), std::move(file)),
        Popup(QStringLiteral("&Правка"), Items({Command::Undo, Command::None, Command::Cut, Command::Copy, Command::Paste, Command::Delete, Command::None, Command::SelectAll, Command::WordWrap, Command::None, Command::Options}, K)),
        Popup(QStringLiteral("Вы&равнивание"), Items({Command::AlignJustify, Command::AlignCentre, Command::AlignLeft, Command::AlignRight}, K)),
        Popup(QStringLiteral("&Вид"), std::move(view)),
        Popup(QStringLiteral("&Синтезатор"), Items({Command::ReadDocument, Command::ReadClipboard, Command::StopReading, Command::StartRecording}, K)),
        Popup(QStringLiteral("П&оиск"), Items({Command::Find, Command::FindNext, Command::Replace, Command::GoToLine}, K)),
        Popup(QStringLiteral("&?"), Items({Command::Help, Command::About}, K)),
    };
}

MenuNode ContextMenuLayout()
{
    constexpr MenuKind K = MenuKind::Context;
    std::vector<MenuNode> items = Items({Command::ReadDocument, Command::StopReading, Command::ContextMenuBlank}, K);
    items.push_back(Popup(QStringLiteral("Кодировка текста"), Items({Command::CodePageWin1251, Command::CodePageDos866, Command::CodePageKoi8r, Command::CodePageUtf8}, K)));
    items.push_back(RecodePopup(K));
    for (MenuNode &n : Items({Command::None, Command::Undo, Command::None, Command::Cut, Command::Copy, Command::Paste, Command::Delete, Command::None, Command::SelectAll, Command::WordWrap, Command::None, Command::Options}, K))
        items.push_back(std::move(n));
    return Popup(QString(), std::move(items));
}

MenuNode TrayMenuLayout()
{
    return Popup(QString(), Items({Command::ShowWindow, Command::None, Command::ReadClipboard, Command::ReadDocument, Command::StopReading, Command::None, Command::Exit}, MenuKind::Tray));
}
