// Letter case as the viewer ignores it: one function for the text box's find
// and for every case-blind comparison of the guide reader (commands, "LINK",
// "@ENDNODE", node references, the ".guide" ending).
//
// Each UTF-16 code unit is compared by its simple upper-case form, one code
// unit for one, so no comparison changes a length. QChar::toUpper leaves a
// character unchanged when its full upper case is two letters; for 27 of them
// the simple upper case is one letter all the same (the Greek letters with
// ypogegrammeni, U+1F80-1FA7 and U+1FB3, U+1FC3, U+1FF3), and this function
// gives it, so that "U+1FBC" and "U+1FB3" match as other letter pairs do.
#pragma once

namespace glimmet {

char16_t upperCaseBeyondAscii(char16_t c);

// The simple upper-case form of one code unit. A surrogate half, and any
// code unit without an upper-case form of one unit, is returned unchanged.
inline char16_t foldUpper(char16_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c;
    return upperCaseBeyondAscii(c);
}

// The code units whose simple upper-case form is the ASCII character `c`
// (an upper-case letter or no letter at all): `c` itself, the lower-case
// letter of a letter, and for "I" and "S" the one code unit beyond ASCII
// with that upper case (dotless i U+0131, long s U+017F); no other code unit
// beyond ASCII has an ASCII upper case. A search looks for these alone where
// a match can begin. Writes them to `out` and returns how many (1 to 3).
int codeUnitsWithUpper(char16_t c, char16_t out[3]);

} // namespace glimmet
