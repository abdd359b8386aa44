#include "shell/ToolBarImages.h"
#include "core/Command.h"

#include <QString>

namespace {

struct Image {
    const char *themeName;   // null: our own image only
    const char *file;        // in :/toolbar/, null: theme only
};

// Strip order.
constexpr Image Strip[ToolBarImageCount] = {
    {"edit-cut", "cut"},
    {"edit-copy", "copy"},
    {"edit-paste", "paste"},
    {"edit-undo", "undo"},
    {"edit-redo", "redo"},
    {"edit-delete", "delete"},
    {"document-new", "new"},
    {"document-open", "open"},
    {"document-save", "save"},
    {"document-print-preview", nullptr},
    {"document-properties", nullptr},
    {"help-contents", nullptr},
    {"edit-find", "find"},
    {"edit-find-replace", "replace"},
    {"document-print", nullptr},
    {nullptr, "read-file"},
    {nullptr, "read-clipboard"},
    {nullptr, "stop"},
    {nullptr, "cp-win"},
    {nullptr, "cp-dos"},
    {nullptr, "cp-koi"},
    {nullptr, "options"},
    {nullptr, "colour"},
    {nullptr, "help"},
    {nullptr, "about"},
    {nullptr, "find-next"},
    {nullptr, "save-as"},
    {nullptr, "show-window"},
    {nullptr, "word-wrap"},
    {nullptr, "exit"},
    {nullptr, "align-justify"},
    {nullptr, "align-center"},
    {nullptr, "align-left"},
    {nullptr, "align-right"},
    {nullptr, "record"},
    {nullptr, "cp-utf8"},
};

} // namespace

QIcon ToolBarImage(int index)
{
    if (index < 0 || index >= ToolBarImageCount)
        return {};
    const Image &image = Strip[index];
    const QIcon own = image.file ? QIcon(QStringLiteral(":/toolbar/%1.svg").arg(QLatin1String(image.file))) : QIcon();
    return image.themeName ? QIcon::fromTheme(QLatin1String(image.themeName), own) : own;
}

QIcon ToolBarIcon(int command)
{
    if (command == CommandNumber(Command::CodePageUtf8))
        return ToolBarImage(35);
    return ToolBarImage(command - 1);
}
