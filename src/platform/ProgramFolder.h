// Where the program keeps its window placement files.
//
// A program run from its build tree or from an unpacked folder keeps them
// beside itself. An installed program (one whose folder lies in /usr, /opt,
// or below either) never writes there, even where it may, as root may
// write /usr/bin: it keeps them in the per-user configuration folder,
// $XDG_CONFIG_HOME/glimmet (~/.config/glimmet when the variable is not set
// or not absolute). That folder is also taken when the program's own folder
// cannot be written to. Folders are returned cleaned, without a trailing
// "/"; nothing here makes a folder.
#pragma once

#include <QString>

namespace glimmet::ProgramFolder {

// Whether `folder` (absolute) is /usr, /opt or lies below one of them, by
// whole path components: /usr/local/bin is, /usrlocal is not.
bool isInstalled(const QString &folder);

// The per-user configuration folder of the program, by the rule above.
QString userConfigFolder();

// The placement folder for a program file in `programDir`: the per-user
// configuration folder for an installed program or a folder that is not
// writable (or missing), else `programDir` itself.
QString placementFolder(const QString &programDir);

// The user guide for a program file in `programDir`: the installed one,
// share/doc/glimmet/glimmet.guide beside the program's prefix (the parent
// of `programDir`), else docs/glimmet.guide in `sourceDir`; the first that
// is a regular file, else empty.
QString userGuideFor(const QString &programDir, const QString &sourceDir);
// The same with the source tree this program was built from.
QString userGuide(const QString &programDir);

} // namespace glimmet::ProgramFolder
