#pragma once
#include <QString>
#include <optional>

class QWidget;

// The save dialog of an export to MP3: "*.mp3" files, the name proposed
// preselected, asking before a file is replaced. Nothing when cancelled.
std::optional<QString> ChooseMp3FileToSave(QWidget *parent, const QString &proposed);
