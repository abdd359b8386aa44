#include "shell/CommandTable.h"

#include <algorithm>

namespace {

constexpr unsigned M = InMainMenu, C = InContextMenu, T = InTrayMenu, B = OnToolBar, P = OnPanel;

QKeyCombination Ctrl(Qt::Key k) { return QKeyCombination(Qt::ControlModifier, k); }
QKeyCombination Shift(Qt::Key k) { return QKeyCombination(Qt::ShiftModifier, k); }
QKeyCombination Alt(Qt::Key k) { return QKeyCombination(Qt::AltModifier, k); }
QKeyCombination CtrlAlt(Qt::Key k) { return QKeyCombination(Qt::ControlModifier | Qt::AltModifier, k); }
QKeyCombination Plain(Qt::Key k) { return QKeyCombination(k); }

CommandInfo Same(Command n, const QString &text, unsigned places, std::vector<QKeyCombination> keys = {})
{
    return {n, text, (places & C) ? text : QString(), (places & T) ? text : QString(), places,
            std::move(keys), false};
}

std::vector<CommandInfo> BuildTable()
{
    std::vector<CommandInfo> t = {
        Same(Command::Cut, QStringLiteral("&Вырезать\tCtrl+X"), M | C | B, {Ctrl(Qt::Key_X), Shift(Qt::Key_Delete)}),
        Same(Command::Copy, QStringLiteral("&Копировать\tCtrl+C"), M | C | B, {Ctrl(Qt::Key_C), Ctrl(Qt::Key_Insert)}),
        Same(Command::Paste, QStringLiteral("Вст&авить \tCtrl+V"), M | C | B, {Ctrl(Qt::Key_V), Shift(Qt::Key_Insert)}),
        Same(Command::Undo, QStringLiteral("&Отменить\tCtrl+Z"), M | C | B, {Ctrl(Qt::Key_Z), Alt(Qt::Key_Backspace)}),
        Same(Command::Redo, QString(), B),
        Same(Command::Delete, QStringLiteral("&Удалить  \tDel"), M | C),
        Same(Command::NewDocument, QStringLiteral("&Новый\tCtrl+N"), M | B, {Ctrl(Qt::Key_N)}),
        Same(Command::OpenDocument, QStringLiteral("&Открыть...\tCtrl+O"), M | B, {Ctrl(Qt::Key_O)}),
        Same(Command::SaveDocument, QStringLiteral("&Сохранить\tCtrl+S"), M | B, {Ctrl(Qt::Key_S), Plain(Qt::Key_F2)}),
        Same(Command::Find, QStringLiteral("&Найти...\tCtrl+F"), M | B, {Ctrl(Qt::Key_F), Plain(Qt::Key_F7)}),
        // The menu shows Ctrl+R; Ctrl+F7 opens it too.
        Same(Command::Replace, QStringLiteral("&Заменить\tCtrl+R"), M | B, {Ctrl(Qt::Key_F7), Ctrl(Qt::Key_R)}),
        {Command::ReadDocument, QStringLiteral("&Читать текст файла"), QStringLiteral("&Читать"),
         QStringLiteral("Читать текст файла"), M | C | T | B | P, {}, true},
        {Command::ReadClipboard, QStringLiteral("Читать &буфер обмена"), QString(), QStringLiteral("Читать буфер обмена"),
         M | T | B | P, {}, true},
        {Command::StopReading, QStringLiteral("&Остановить чтение"), QStringLiteral("&Остановить"),
         QStringLiteral("Остановить чтение"), M | C | T | B | P, {}, true},
        Same(Command::CodePageWin1251, QStringLiteral("&Windows-1251\tCtrl+W"), M | C | B, {Ctrl(Qt::Key_W)}),
        Same(Command::CodePageDos866, QStringLiteral("&DOS (OEM-866)\tCtrl+D"), M | C | B, {Ctrl(Qt::Key_D)}),
        Same(Command::CodePageKoi8r, QStringLiteral("&KOI-8r\tCtrl+K"), M | C | B, {Ctrl(Qt::Key_K)}),
        Same(Command::Options, QStringLiteral("&Настройки..."), M | C, {Ctrl(Qt::Key_P)}),
        Same(Command::BackgroundColour, QStringLiteral("Цвет фона"), M),
        Same(Command::Help, QStringLiteral("&Справка\tF1"), M, {Plain(Qt::Key_F1)}),
        Same(Command::About, QStringLiteral("&О программе..."), M),
        Same(Command::FindNext, QStringLiteral("Н&айти далее\tF3"), M | B, {Plain(Qt::Key_F3)}),
        Same(Command::SaveDocumentAs, QStringLiteral("Сохранить &как...\tShift+F2"), M | B, {Shift(Qt::Key_F2)}),
        Same(Command::ShowWindow, QStringLiteral("Показать окно"), T),
        Same(Command::WordWrap, QStringLiteral("П&еренос по словам"), M | C | B, {Plain(Qt::Key_F8)}),
        {Command::Exit, QStringLiteral("В&ыход\tEsc"), QString(), QStringLiteral("Выход"), M | T, {}, false},
        {Command::StartRecording, QStringLiteral("Начать &запись"), QString(), QString(), M | B | P, {}, true},
        Same(Command::EditDictionary, QStringLiteral("&Редактировать словарь"), M),
        Same(Command::SelectAll, QStringLiteral("В&ыделить все\tCtrl+A"), M | C),
        Same(Command::AlignJustify, QStringLiteral("По &ширине"), M),
        Same(Command::AlignCentre, QStringLiteral("По &центру"), M),
        Same(Command::AlignLeft, QStringLiteral("По &левому краю"), M),
        Same(Command::AlignRight, QStringLiteral("По &правому краю"), M),
        Same(Command::FontWin1251, QStringLiteral("Windows-1251"), M),
        Same(Command::FontDos866, QStringLiteral("DOS (OEM-866)"), M),
        Same(Command::FontKoi8r, QStringLiteral("KOI-8r"), M),
        Same(Command::ToggleToolBar, QStringLiteral("Панель инструментов"), M),
        Same(Command::ToggleMediaBar, QStringLiteral("Панель регуляторов"), M),
        Same(Command::ToggleStatusBar, QStringLiteral("Строка состояния"), M),
        Same(Command::SpeakColour, QStringLiteral("Цвет читаемого текста"), M),
        Same(Command::GoToLine, QStringLiteral("&Перейти на строку...\tAlt+F8"), M, {Alt(Qt::Key_F8)}),
        Same(Command::TextColour, QStringLiteral("Цвет текста"), M),
        Same(Command::RecodeDos866, QStringLiteral("DOS (OEM-866)"), M | C),
        Same(Command::RecodeKoi8r, QStringLiteral("KOI-8r"), M | C),
        Same(Command::Transliterate, QStringLiteral("Транслит"), M | C),
        Same(Command::CodePageUtf8, QStringLiteral("&UTF-8"), M | C | B),
        Same(Command::RecodeWin1251, QStringLiteral("Windows-1251"), M | C),
        Same(Command::RecodeUtf8, QStringLiteral("UTF-8"), M | C),
        Same(Command::CustomizeToolBar, QStringLiteral("Настроить панель инструментов..."), M),
        Same(Command::EscapeKey, QString(), 0, {Plain(Qt::Key_Escape)}),
        Same(Command::MaximizeKey, QString(), 0, {Plain(Qt::Key_F4)}),
    };
    const Qt::Key sliderKeys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
    for (int i = 0; i < 6; ++i) {
        const QKeyCombination key = (i == 2 || i == 3) ? CtrlAlt(sliderKeys[i]) : Alt(sliderKeys[i]);
        t.push_back({CommandOf(CommandNumber(Command::VolumeUp) + i), QString(), QString(), QString(), 0, {key}, true});
    }
    t.push_back({Command::OpenEngineList, QString(), QString(), QString(), 0, {Ctrl(Qt::Key_Down)}, true});
    // Exports with an engine of its own, so it needs none of the window's.
    t.push_back(Same(Command::SaveDocumentAsMp3, QStringLiteral("Сохранить &в MP3..."), M));
    for (int i = 0; i < 10; ++i)
        t.push_back(Same(RecentFileCommand(i), QStringLiteral("-"), M, {Ctrl(Qt::Key(Qt::Key_0 + i))}));
    t.push_back(Same(Command::ContextMenuBlank, QString(), C));
    return t;
}

const std::vector<CommandInfo> &Table()
{
    static const std::vector<CommandInfo> t = BuildTable();
    return t;
}

} // namespace

std::span<const CommandInfo> CommandTable()
{
    return Table();
}

const CommandInfo *FindCommand(Command command)
{
    const auto &t = Table();
    auto it = std::find_if(t.begin(), t.end(), [&](const CommandInfo &c) { return c.command == command; });
    return it == t.end() ? nullptr : &*it;
}

QString MainMenuText(Command command)
{
    const CommandInfo *c = FindCommand(command);
    return c && (c->places & InMainMenu) ? c->mainText : QString();
}
