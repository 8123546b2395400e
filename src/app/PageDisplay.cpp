#include "app/PageDisplay.h"

#include "app/MainWindowModel.h"
#include "app/Titles.h"
#include "guide/PageRenderer.h"

#include <algorithm>

namespace glimmet {

void applyRenderedPage(MainWindowModel &w, const guide::RenderedPage &page)
{
    w.Label1.appendPage(page.text, page.gaps);
    for (size_t k = 0; k < page.links.size() && k < size_t(kLinkButtons); ++k) {
        const guide::PageLink &link = page.links[k];
        Button &button = w.CmdBtn[k];
        button.setCaption(link.caption);
        button.setLeft(link.left);
        button.setVisible(true);
        button.setHeight(kPageLineHeight);
        button.setTop(link.top);
        button.setWidth(link.width);
        LinkSlot &slot = w.state.linkslots[k];
        slot.top = link.slotTop;
        slot.target = link.target;
    }
    w.state.linecount = page.linecount;
    w.state.linkcount = page.linkcount;
}

void closePage(MainWindowModel &w)
{
    if (w.state.guidestream)
        w.state.guidestream->close();
    w.Label1.setHeight(std::max(100000.0f, kPageLineHeight * float(w.state.linecount)));
    w.UpdateScroller();
    setGuidePageTitle(w);
}

void setGuidePageTitle(MainWindowModel &w)
{
    w.window.setCaption(guidePageTitle(w.platform.program, w.state.docfile, w.state.nodename));
}

} // namespace glimmet
