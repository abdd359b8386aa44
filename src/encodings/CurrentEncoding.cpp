#include "encodings/CurrentEncoding.h"

#include "encodings/CodePages.h"
#include "core/AppState.h"

QByteArray FromWin1251(QByteArrayView text) { return FromWin1251(text, AppState.CurrentEncoding); }
QByteArray ToWin1251(QByteArrayView text) { return ToWin1251(text, AppState.CurrentEncoding); }
char CharFromWin1251(char c) { return CharFromWin1251(c, AppState.CurrentEncoding); }
