#pragma once
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

// The questions, messages and file choosers of the document commands, all
// owned by the main window. Tests answer them through the hooks instead of a
// user.
enum class PromptAnswer { Yes, No, Cancel };

struct FileChoice {
    QString path;
    std::uint32_t type = 1;   // the 1-based file type left selected
};

PromptAnswer AskYesNo(const QString &text);
PromptAnswer AskYesNoCancel(const QString &text);
void ShowInformation(const QString &text);
std::optional<FileChoice> ChooseFileToOpen(std::uint32_t startType);
std::optional<FileChoice> ChooseFileToSave(const QString &proposed, std::uint32_t startType);

// The eight file types: name filters in the dialogs' order, default extensions.
QStringList DocumentNameFilters();
QString DefaultExtension(std::uint32_t type);

struct DocumentPromptHooks {
    std::function<PromptAnswer(const QString &text, bool withCancel)> question;
    std::function<void(const QString &text)> information;
    std::function<std::optional<FileChoice>(bool save, const QString &proposed, std::uint32_t type)>
        file;
};
void SetDocumentPromptHooks(DocumentPromptHooks hooks);
