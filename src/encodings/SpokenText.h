#pragma once
#include <QByteArray>
#include <QStringView>

// Text -> the Windows-1251 bytes the speech engine and the dictionary read.
// No "?" for what the page cannot hold (the engine would hear a question and
// the portions would end a sentence there): combining marks such as the
// stress mark vanish and their letter stays, letters are reduced to their
// Windows-1251 base letter (é -> e), anything else becomes a space.
QByteArray SpokenWin1251(QStringView text);
