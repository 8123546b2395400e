// The window side of a page: a rendered page put into the window's controls,
// and the closing steps every page view shares.
#pragma once

namespace glimmet {

class MainWindowModel;
namespace guide {
struct RenderedPage;
}

// Puts `page` into the window as the node's rendering does: appends its text
// and its gaps to Label1, sets linecount and linkcount, and for each link k sets
// CmdBtn(k)'s caption, left, shown flag, height, top and width and fills
// linkslots(k) with its target and top. Controls of links not on the page
// are left as ClearContents left them.
void applyRenderedPage(MainWindowModel &w, const guide::RenderedPage &page);

// The closing steps of a page, in order: close guidestream; make Label1 tall
// enough for the page (max(100000, 240 x linecount) twips); UpdateScroller;
// the guide-page title.
void closePage(MainWindowModel &w);

// The closing step that sets the guide-page title from docfile and nodename.
void setGuidePageTitle(MainWindowModel &w);

} // namespace glimmet
