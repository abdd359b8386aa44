#pragma once
#include <QByteArray>
#include <QByteArrayView>

// The conversions with the document's current code page (AppState).
QByteArray FromWin1251(QByteArrayView text);
QByteArray ToWin1251(QByteArrayView text);
char CharFromWin1251(char c);
