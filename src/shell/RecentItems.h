#pragma once
#include <QIcon>
#include <QString>

class QMenu;
class QWidget;

// The recent-file items 900-909 of the "&Файл" menu: ordinary actions with
// the file's name and an icon by its ending; a free slot is hidden.

enum class RecentIcon { None, Text, Html, Document, Application, Settings, Cpp, Header, Pascal };

// "&k name": the name after the last "/", every letter after its first in
// lower case; a label of 50 characters or more is cut to 50 and gets "...".
QString RecentItemLabel(int k, const QString &path);
// The label as a menu shows it: an "&" of the name is a letter, not a mnemonic.
QString RecentItemText(const QString &label);
// By the end of the path, letter case ignored, the first match of the table.
RecentIcon RecentItemIconKind(const QString &path);
QIcon RecentItemIcon(RecentIcon kind);

// Sets the ten items under root (a menu or the menu bar) from the list as the
// settings hold it now.
void RefreshRecentItems(const QWidget *root);
// The items are read afresh whenever the menu opens: another instance may
// have changed the list.
void ConnectRecentItems(QMenu *fileMenu);
