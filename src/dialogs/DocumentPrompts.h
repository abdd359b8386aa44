#pragma once
#include "core/UiHost.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class QWidget;

// The questions, messages and file choosers of the document commands, modal
// over parent and captioned "Ondravelix": what the main window answers its
// UiHost questions with.
PromptAnswer AskQuestion(QWidget *parent, const QString &text, bool withCancel);
void ShowMessage(QWidget *parent, const QString &text);
std::optional<FileChoice> ChooseDocumentFile(QWidget *parent, bool save, const QString &proposed,
                                             std::uint32_t startType);
// The save dialog of an export to MP3: "*.mp3" files, the name proposed
// preselected, asking before a file is replaced. Nothing when cancelled.
std::optional<QString> ChooseMp3FileToSave(QWidget *parent, const QString &proposed);
// The options dialog's chooser of where recordings go: "Звуковые файлы
// (*.mp3)", starting at `current`, asking before a file is replaced.
std::optional<QString> ChooseRecordingFileToSave(QWidget *parent, const QString &current);

// The eight file types: name filters in the dialogs' order, default extensions.
QStringList DocumentNameFilters();
QString DefaultExtension(std::uint32_t type);
