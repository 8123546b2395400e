// The viewer's state as the script driver prints it: one JSON object on one
// line, every field always present, in this order:
//
//   title, ended, messages, window, fields, history, tb, label1, label2, sb,
//   frame1, image1, frame2, buttons (all 160), slots (all 160), menus
//   (file 10 items, edit {visible, items: 5}, options 17, help 4), windows,
//   clipboard, printed, styled (StyledJson.h; null when no styled page is
//   on view)
//
// Sizes and positions are twips (JsonWriter's number form: 240, 292.5);
// texts are the texts the program holds, code unit for code unit. `nodeguard`
// is -1 for true and 0 for false; `lastfound` and `vislines` are the hidden
// labels' texts. `picture` is the path of the picture on view, or null.
// `aboutversion` is the About window's version line while the window is
// open, else "".
#pragma once

#include <QByteArray>
#include <QStringList>

namespace glimmet {

class MainWindow;
class HeadlessPlatform;

// The state object of `w` running on `host`. `messages` are the message
// boxes to report (the caller decides since when). No line end.
QByteArray stateJson(const MainWindow &w, const HeadlessPlatform &host, const QStringList &messages);

} // namespace glimmet
