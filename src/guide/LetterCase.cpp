#include "guide/LetterCase.h"

#include <QChar>

namespace glimmet {

char16_t upperCaseBeyondAscii(char16_t c)
{
    // Lower case with ypogegrammeni: the title-case letter with
    // prosgegrammeni 8 places on (U+1F80-1F87, U+1F90-1F97, U+1FA0-1FA7),
    // and the three letters on their own whose pair stands 9 places on.
    if (c >= 0x1F80 && c <= 0x1FA7 && (c & 0x0F) < 8)
        return char16_t(c + 8);
    if (c == 0x1FB3 || c == 0x1FC3 || c == 0x1FF3)
        return char16_t(c + 9);
    return char16_t(QChar::toUpper(c)); // a letter of this plane stays in it
}

int codeUnitsWithUpper(char16_t c, char16_t out[3])
{
    int n = 0;
    out[n++] = c;
    if (c >= 'A' && c <= 'Z')
        out[n++] = char16_t(c + 32);
    if (c == 'I')
        out[n++] = 0x0131;
    else if (c == 'S')
        out[n++] = 0x017F;
    return n;
}

} // namespace glimmet
