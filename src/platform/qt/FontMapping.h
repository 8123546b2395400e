// The faces the viewer's font names stand for on this desktop.
//
// The text box keeps the names the program assigns ("Fixedsys", "Terminal",
// "System"); the widget shows them in installed faces:
// - "Fixedsys": DejaVu Sans Mono, a fixed-pitch face for the Windows set;
// - "Terminal": Unifont, whose 8 x 16 cells have the DOS look; it is drawn
//   at its cell height (16 pixels, or a whole multiple for large sizes) so
//   that its pixels stay sharp, and with the DOS character set (255) the
//   text shows the code page 437 glyph of each byte (DosGlyphs.h);
// - "System": DejaVu Sans, a proportional face.
// Any other name is asked for as it stands. Sizes are points at 96 pixels
// an inch; bold as the model says.
//
// Characters a face lacks (Devanagari, Bengali, Tamil, Thai, Hangul, ...)
// are shaped and drawn in an installed face that has them, as Qt's font
// merging finds it; the faces are the fonts-noto-* packages (scripts/
// packages.txt). Emoji come first from the colour emoji face, named right
// after the face itself, so that an emoji sequence (a skin tone, a family
// joined by zero-width joiners) is one glyph of one face rather than its
// parts from the several faces the fallback would take them from.
#pragma once

#include "app/TextBox.h"

#include <QFont>

namespace glimmet::qt {

QFont textBoxFont(const FontModel &font);

// Whether the text box shows its text as the glyphs of a DOS screen.
inline bool showsDosGlyphs(const FontModel &font)
{
    return font.charset == 255;
}

// The faces of the guide view and the tool windows, named once.
QFont pageFont();        // the page text: a fixed-pitch face, 11 pixels (PageLabel.h)
QFont linkButtonFont();  // link buttons: the desktop's sans-serif user-interface face, 6.75 points
QFont navButtonFont();   // Main, Back, Forward: a sans-serif face, ~13 pixels

// The face a text is printed in: DejaVu Sans Mono, 10 points, other scripts
// from the faces that have them. No colour emoji face: a PDF carries no
// colour glyphs, so emoji print from the outline faces, one by one.
QFont printFont();

} // namespace glimmet::qt
