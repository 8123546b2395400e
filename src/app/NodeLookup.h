// ReadSelLink: shows the history's current entry, a node of the open guide
// or, for a reference that holds "/", another file as plain text. That file
// is guidedir followed by the name the reference gives; when no file stands
// there, the file that name finds by the cross-file rules of CrossFilePath
// (letter case, parent folders, volume names), which docfile then holds.
//
// Every run opens the file anew through the platform's file-system object
// (the platform's FileStore, read and decoded by TextFile as a document is)
// and reads it from its first line. A node is found by the first line that
// begins with the reference or its quoted form (letter case ignored); while
// nodeguard is on, the search gives up after 32760 read attempts, reads past
// the end of the file included. Once a read has failed the current line can
// no longer change, so the search gives up at once with the outcome those
// attempts would have had: a header on line 32760 is found, on 32761 not.
// Giving up shows "Unable to find main node in Guidefile!", runs New text
// file and empties docfile, guidefile and guidedir.
#pragma once

namespace glimmet {

class MainWindowModel;

void readSelLink(MainWindowModel &w);

} // namespace glimmet
