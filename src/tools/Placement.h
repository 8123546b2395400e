// The four window placement files in the program's folder.
//
// "leftpos.cfg", "toppos.cfg", "widthsize.cfg" and "heightsize.cfg" each hold
// the decimal text of one of the window's outer Left, Top, Width and Height
// in twips, written from and read into the holders leftpos, toppos,
// widthsize and heightsize (hidden text boxes that keep the text). AppPath
// is the program's folder with a "/" at its end. A file that cannot be read
// is passed over without a word; a save that fails is reported like any
// other (reportSave), and its holder keeps the text all the same.
#pragma once

#include <QString>

#include <optional>

namespace glimmet {

class MainWindowModel;

// Sets AppPath, then applies each file that holds a number, in the order
// Left, Top, Width, Height; a missing, empty or non-numeric file, or a value
// the window refuses, leaves that one value as it was.
void restorePlacement(MainWindowModel &w);
// Writes Left and Top (Options > Save window position), creating the folder when needed.
void saveWindowPosition(MainWindowModel &w);
// Writes Width and Height (Options > Save window size), creating the folder when needed.
void saveWindowSize(MainWindowModel &w);

// A placement file's text as a number: surrounding white space is ignored;
// the C locale's form ("1500.9", "-60", "1e3") is read first, then the
// user's locale's (a decimal comma); no group separators. Nothing for any
// other text or a value that is not finite.
std::optional<double> placementNumber(const QString &text);
// The shortest decimal text that reads back as the same single-precision
// value, "." as the decimal point, no exponent: 2115, -60, 1500.5.
QString placementText(float value);

} // namespace glimmet
