#include "shell/KeyPosition.h"

Qt::Key LatinKeyOf(int key)
{
    static const char16_t cyrillic[] = u"ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮЁ";
    static const char latin[] = "QWERTYUIOP[]ASDFGHJKL;'ZXCVBNM,.`";
    if (key < 0x400 || key > 0x4FF)
        return Qt::Key(key);
    for (int i = 0; cyrillic[i]; ++i)
        if (key == cyrillic[i])
            return Qt::Key(latin[i]);
    return Qt::Key(key);
}

Qt::Key KeyPositionOf(QChar c)
{
    return LatinKeyOf(c.toUpper().unicode());
}
