// The look of a DOS screen: every byte shown as its glyph of code page 437.
//
// Documents that are not valid UTF-8 are decoded as Windows-1252, one
// character a byte; a DOS viewer shows those bytes as the glyphs of code
// page 437 instead (box drawing, the smileys of the control bytes ...). The
// text box shows its text that way under the DOS character set (255): each
// character that Windows-1252 holds becomes the code page 437 glyph of its
// byte. Characters Windows-1252 lacks are shown as they are, and so are tab
// and line feed, which lay out the text. The mapping is one character for
// one, so positions in the shown text are positions in the document.
//
// fromDosGlyphs turns what the user types or pastes into the shown text back
// into document characters: each glyph becomes the character of its byte,
// as typing on a DOS screen stores the byte of the glyph. It undoes
// toDosGlyphs for every text except one that already holds glyph characters
// Windows-1252 lacks (box drawing in a UTF-8 document): those are shown as
// they are, and would come back as the character of their byte.
#pragma once

#include <QString>

namespace glimmet::qt {

QString toDosGlyphs(const QString &text);
QString fromDosGlyphs(const QString &shown);

} // namespace glimmet::qt
