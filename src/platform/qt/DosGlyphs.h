// The look of a DOS screen: every byte shown as its glyph of code page 437.
//
// Under the DOS character set (255) the text box shows each character that
// Windows-1252 holds as the code page 437 glyph of its byte (box drawing, the
// smileys of the control bytes ...); other characters, tab and line feed
// show as they are. One character maps to one, so positions in the shown
// text are positions in the document. fromDosGlyphs turns typed or pasted
// glyphs back into the characters of their bytes; it undoes toDosGlyphs
// except for glyph characters Windows-1252 lacks (box drawing in a UTF-8
// document), which come back as the character of their byte.
#pragma once

#include <QString>

namespace glimmet::qt {

QString toDosGlyphs(const QString &text);
QString fromDosGlyphs(const QString &shown);

} // namespace glimmet::qt
