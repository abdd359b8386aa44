#pragma once
#include <QByteArrayView>

// True when Windows-1251 text holds nothing an engine pronounces: only blanks,
// control characters, sentence and clause marks, dashes and ellipses. Such a
// portion is skipped instead of being sent for a moment of silence.
bool IsSilentText(QByteArrayView text1251);
