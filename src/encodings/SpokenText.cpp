#include "encodings/SpokenText.h"

#include "encodings/SinglePageForm.h"

QByteArray SpokenWin1251(QStringView text)
{
    return ToSinglePage(text, Win1251, ' ');
}
