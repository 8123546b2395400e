// The two words the desktop program answers itself instead of opening them.
//
// The command line is one document path. Only when it is exactly "--help"
// or exactly "--version", and no file or folder of that name exists in the
// working folder, the program prints a text to standard output and ends
// with status 0 without making a window; a file named "--help" is opened
// like any other document.
#pragma once

#include <QString>

#include <optional>

namespace glimmet::qt {

enum class CommandLineOption { None, Help, Version };

// Which option `commandLine` (the arguments joined by single blanks) asks
// for, looking for a file of that name in `workingFolder`.
CommandLineOption commandLineOption(const QString &commandLine, const QString &workingFolder);

// "Glimmet 1.4.0" from the project's version, with a line end.
QString versionText();

// The short usage: what the program opens, its keys, and where the window
// placement files live (`placementFolder`, the folder this run keeps them
// in).
QString usageText(const QString &placementFolder);

// The arguments after the program's name joined by single blanks, their
// bytes decoded as NativePath decodes a path (UTF-8 when valid, else
// Latin-1).
QString joinedArguments(int argc, char *argv[]);

// Answers an option on standard output: 0 when `commandLine` was --help or
// --version in the current working folder, nothing when it names a
// document. Needs no QCoreApplication; call it before the QApplication is
// made, so that it works without a display.
std::optional<int> answerCommandLineOption(const QString &commandLine);

} // namespace glimmet::qt
