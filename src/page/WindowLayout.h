// The resize handler and the guide view's layout.
//
// Sizes follow the window's inner size (twips). A negative width or height
// is refused by its control: that step is skipped and the rest still runs.
#pragma once

namespace glimmet {

class MainWindowModel;

// Lays out tb, Frame1, Image1, Frame2 and Label1 from the inner size; in
// guide mode (guidefile ends in "GUIDE", any case) runs ResizeGuideStuff,
// otherwise hides sb and Frame2.
void resizeHandler(MainWindowModel &w);
// Places sb beside the page, recomputes the scroll range as UpdateScroller
// does, shows sb and Frame2, hides the picture and applies the guide view's
// menu set.
void resizeGuideStuff(MainWindowModel &w);

} // namespace glimmet
