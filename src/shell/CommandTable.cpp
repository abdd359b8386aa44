#include "shell/CommandTable.h"

#include <algorithm>

namespace {

constexpr unsigned M = InMainMenu, C = InContextMenu, T = InTrayMenu, B = OnToolBar, P = OnPanel;

QKeyCombination Ctrl(Qt::Key k) { return QKeyCombination(Qt::ControlModifier, k); }
QKeyCombination Shift(Qt::Key k) { return QKeyCombination(Qt::ShiftModifier, k); }
QKeyCombination Alt(Qt::Key k) { return QKeyCombination(Qt::AltModifier, k); }
QKeyCombination CtrlAlt(Qt::Key k) { return QKeyCombination(Qt::ControlModifier | Qt::AltModifier, k); }
QKeyCombination Plain(Qt::Key k) { return QKeyCombination(k); }

CommandInfo Same(int n, const QString &text, unsigned places, std::vector<QKeyCombination> keys = {})
{
    return {n, text, (places & C) ? text : QString(), (places & T) ? text : QString(), places,
            std::move(keys), false};
}

std::vector<CommandInfo> BuildTable()
{
    std::vector<CommandInfo> t = {
        Same(1, QStringLiteral("&Вырезать\tCtrl+X"), M | C | B, {Ctrl(Qt::Key_X), Shift(Qt::Key_Delete)}),
        Same(2, QStringLiteral("&Копировать\tCtrl+C"), M | C | B, {Ctrl(Qt::Key_C), Ctrl(Qt::Key_Insert)}),
        Same(3, QStringLiteral("Вст&авить \tCtrl+V"), M | C | B, {Ctrl(Qt::Key_V), Shift(Qt::Key_Insert)}),
        Same(4, QStringLiteral("&Отменить\tCtrl+Z"), M | C | B, {Ctrl(Qt::Key_Z), Alt(Qt::Key_Backspace)}),
        Same(5, QString(), B),
        Same(6, QStringLiteral("&Удалить  \tDel"), M | C),
        Same(7, QStringLiteral("&Новый\tCtrl+N"), M | B, {Ctrl(Qt::Key_N)}),
        Same(8, QStringLiteral("&Открыть...\tCtrl+O"), M | B, {Ctrl(Qt::Key_O)}),
        Same(9, QStringLiteral("&Сохранить\tCtrl+S"), M | B, {Ctrl(Qt::Key_S), Plain(Qt::Key_F2)}),
        Same(13, QStringLiteral("&Найти...\tCtrl+F"), M | B, {Ctrl(Qt::Key_F), Plain(Qt::Key_F7)}),
        Same(14, QStringLiteral("&Заменить\tCtrl+R"), M | B, {Ctrl(Qt::Key_F7)}),
        {16, QStringLiteral("&Читать текст файла"), QStringLiteral("&Читать"),
         QStringLiteral("Читать текст файла"), M | C | T | B | P, {}, true},
        {17, QStringLiteral("Читать &буфер обмена"), QString(), QStringLiteral("Читать буфер обмена"),
         M | T | B | P, {}, true},
        {18, QStringLiteral("&Остановить чтение"), QStringLiteral("&Остановить"),
         QStringLiteral("Остановить чтение"), M | C | T | B | P, {}, true},
        Same(19, QStringLiteral("&Windows-1251\tCtrl+W"), M | C | B, {Ctrl(Qt::Key_W)}),
        Same(20, QStringLiteral("&DOS (OEM-866)\tCtrl+D"), M | C | B, {Ctrl(Qt::Key_D)}),
        Same(21, QStringLiteral("&KOI-8r\tCtrl+K"), M | C | B, {Ctrl(Qt::Key_K)}),
        Same(22, QStringLiteral("&Настройки..."), M | C, {Ctrl(Qt::Key_P)}),
        Same(23, QStringLiteral("Цвет фона"), M),
        Same(24, QStringLiteral("&Справка\tF1"), M, {Plain(Qt::Key_F1)}),
        Same(25, QStringLiteral("&О программе..."), M),
        Same(26, QStringLiteral("Н&айти далее\tF3"), M | B, {Plain(Qt::Key_F3)}),
        Same(27, QStringLiteral("Сохранить &как...\tShift+F2"), M | B, {Shift(Qt::Key_F2)}),
        Same(28, QStringLiteral("Показать окно"), T),
        Same(29, QStringLiteral("П&еренос по словам"), M | C | B, {Plain(Qt::Key_F8)}),
        {30, QStringLiteral("В&ыход\tEsc"), QString(), QStringLiteral("Выход"), M | T, {}, false},
        {35, QStringLiteral("Начать &запись"), QString(), QString(), M | B | P, {}, true},
        Same(50, QStringLiteral("&Редактировать словарь"), M),
        Same(51, QStringLiteral("В&ыделить все\tCtrl+A"), M | C),
        Same(52, QStringLiteral("По &ширине"), M),
        Same(53, QStringLiteral("По &центру"), M),
        Same(54, QStringLiteral("По &левому краю"), M),
        Same(55, QStringLiteral("По &правому краю"), M),
        Same(56, QStringLiteral("Windows-1251"), M),
        Same(57, QStringLiteral("DOS (OEM-866)"), M),
        Same(58, QStringLiteral("KOI-8r"), M),
        Same(59, QStringLiteral("Панель инструментов"), M),
        Same(60, QStringLiteral("Панель регуляторов"), M),
        Same(61, QStringLiteral("Строка состояния"), M),
        Same(62, QStringLiteral("Цвет читаемого текста"), M),
        Same(63, QStringLiteral("&Перейти на строку...\tAlt+F8"), M, {Alt(Qt::Key_F8)}),
        // In "Перекодировать в ..." the same command reads "Windows-1251" (see MenuLayout).
        Same(64, QStringLiteral("Цвет текста"), M | C),
        Same(65, QStringLiteral("DOS (OEM-866)"), M | C),
        Same(66, QStringLiteral("KOI-8r"), M | C),
        Same(67, QStringLiteral("Транслит"), M | C),
        Same(98, QString(), 0, {Plain(Qt::Key_Escape)}),
        Same(99, QString(), 0, {Plain(Qt::Key_F4)}),
    };
    const Qt::Key sliderKeys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
    for (int i = 0; i < 6; ++i) {
        const QKeyCombination key = (i == 2 || i == 3) ? CtrlAlt(sliderKeys[i]) : Alt(sliderKeys[i]);
        t.push_back({100 + i, QString(), QString(), QString(), 0, {key}, true});
    }
    t.push_back({106, QString(), QString(), QString(), 0, {Ctrl(Qt::Key_Down)}, true});
    for (int i = 0; i < 10; ++i)
        t.push_back(Same(900 + i, QStringLiteral("-"), M, {Ctrl(Qt::Key(Qt::Key_0 + i))}));
    t.push_back(Same(12345, QString(), C));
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

const CommandInfo *FindCommand(int number)
{
    const auto &t = Table();
    auto it = std::find_if(t.begin(), t.end(), [&](const CommandInfo &c) { return c.number == number; });
    return it == t.end() ? nullptr : &*it;
}

QString MainMenuText(int number)
{
    const CommandInfo *c = FindCommand(number);
    return c && (c->places & InMainMenu) ? c->mainText : QString();
}
