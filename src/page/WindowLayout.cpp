/*
 * Lays out the window in two stages: the common controls first, then either the guide view or the
 * hiding of its scroll bar and frame. The second stage measures from Frame2 and the window's inner
 * size.
 */
#include "page/WindowLayout.h"

#include "app/MainWindowModel.h"
#include "app/ViewSets.h"
#include "guide/GuideFormat.h"

namespace glimmet {

void resizeHandler(MainWindowModel &w)
{
    const float width = w.window.scaleWidth();
    const float height = w.window.scaleHeight();
    w.tb.setLeft(20);
    w.tb.setWidth(width - 40);
    w.tb.setTop(0);
    w.tb.setHeight(height - 20);
    // Read back from tb, so Frame1 matches what tb really holds even when tb refused a size.
    w.Frame1.setLeft(w.tb.left());
    w.Frame1.setTop(w.tb.top());
    w.Frame1.setWidth(w.tb.width());
    w.Frame1.setHeight(w.tb.height());
    w.Image1.setLeft(0);
    w.Image1.setTop(0);
    w.Image1.setWidth(w.Frame1.width());
    w.Image1.setHeight(w.Frame1.height());
    w.Frame2.setWidth(25000);
    w.Label1.setLeft(30);
    w.Label1.setWidth(width - 70);
    if (guide::namesGuide(w.state.guidefile)) {
        w.ResizeGuideStuff();
        return;
    }
    w.sb.setVisible(false);
    w.Frame2.setVisible(false);
}

void resizeGuideStuff(MainWindowModel &w)
{
    w.sb.setLeft(w.window.scaleWidth() - w.sb.width() - 30);
    w.sb.setTop(60 + w.Frame2.height());
    // Inner height 6000 and Frame2 height 500 give top 560 and height 5395, ending 45 above the
    // bottom.
    w.sb.setHeight(w.window.scaleHeight() - 105 - w.Frame2.height());
    // Must follow setHeight, since the range is worked out from sb's height.
    w.UpdateScroller();
    w.sb.setVisible(false);
    w.sb.setEnabled(false);
    w.sb.setEnabled(true);
    w.sb.setVisible(true);
    w.Frame2.setVisible(true);
    w.Image1.setVisible(false);
    w.Frame1.setVisible(false);
    applyGuideSet(w);
}

} // namespace glimmet
