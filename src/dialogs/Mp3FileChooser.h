#pragma once
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The save dialog of an export to MP3: "*.mp3" files, the name proposed
// preselected, asking before a file is replaced. Nothing when cancelled.
std::optional<QString> ChooseMp3FileToSave(QWidget *parent, const QString &proposed);

// Tests answer the dialog through this instead of a user; empty: the dialog.
void SetMp3FileChooserHook(std::function<std::optional<QString>(const QString &proposed)> hook);
