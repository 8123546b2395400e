// Finding the file a cross-file reference names, as Amiga authors wrote it.
//
// The cross-file view first asks for the path as it is built: the guide's
// folder followed by the name. Only when no file stands there does it ask
// findNamedFile, so every name that finds its file as written keeps it:
//
// - Letter case: the name is looked up folder by folder; where nothing
//   stands under the exact name (links followed, so a dangling link counts
//   as nothing), an entry whose name equals it, letter case ignored (each
//   code unit's simple upper-case form), is taken: the first such name in
//   sorted (code unit) order among the folder's names.
// - Parent folder: a name that starts with "/" counts from the guide's
//   parent folder; each further leading "/" goes up one more folder.
// - Volumes and assigns: a name "NAME:rest" (NAME not empty, no "/" before
//   the colon) looks for `rest`, with the two rules above, under the guide's
//   folder, then under each of its parent folders, up to four levels up;
//   the first file found is taken. Nothing outside those folders is asked.
//
// Folders are paths that end in "/", or "" for the current folder; a
// folder's parent is found by removing its last name ("/a/b/" gives "/a/",
// "" gives "../"). The root has no parent.
#pragma once

#include <QString>

#include <optional>

namespace glimmet {

class FileStore;

namespace guide {

// How many parent folders a volume name looks in, above the guide's own.
constexpr int kVolumeLevels = 4;

// The file that `name` names from the guide folder `guidedir` by the rules
// above, asked of `files`: the path of a regular file, or nothing when none
// is found.
std::optional<QString> findNamedFile(FileStore &files, const QString &guidedir, const QString &name);

} // namespace guide
} // namespace glimmet
