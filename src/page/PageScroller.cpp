#include "page/PageScroller.h"

#include "app/MainWindowModel.h"

#include <algorithm>
#include <cmath>

namespace glimmet {

namespace {

// vislines read back as a whole number; 0 when it holds no number. A scroll
// bar of any height fits: the count is kept within what a page can hold.
qint64 visibleLines(const MainWindowModel &w)
{
    bool ok = false;
    const double v = w.vars.vislines.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return 0;
    return qint64(std::clamp(std::trunc(v), -1e15, 1e15));
}

} // namespace

void clearContents(MainWindowModel &w)
{
    w.Label1.setCaption(QString());
    for (int i = 0; i < kLinkButtons; ++i) {
        LinkSlot &slot = w.state.linkslots[size_t(i)];
        slot.spare = 0;
        slot.top = 0;
        slot.target.clear();
        w.CmdBtn[size_t(i)].setCaption(QString());
        w.CmdBtn[size_t(i)].setVisible(false);
    }
    w.sb.setMax(0); // a position above 0 returns to 0 and runs the change handler
    w.sb.setVisible(false);
    w.sb.setEnabled(false);
    w.sb.setEnabled(true);
    w.sb.setVisible(true);
    w.vars.vislines = QStringLiteral("0");
    w.state.linecount = 0;
    w.state.linkcount = 0;
    w.tb.setVisible(false);
    w.Label1.setVisible(true);
}

void updateScroller(MainWindowModel &w)
{
    // Written from the double: a bar of any height gives its whole number
    // of lines, with no conversion that could overflow.
    w.vars.vislines = QString::number(std::floor(double(w.sb.height()) / kPageLineHeight), 'f', 0);
    const qint64 v = visibleLines(w);
    w.sb.setMax(v < w.state.linecount ? int(w.state.linecount - v) : 0);
}

void scrollChanged(MainWindowModel &w)
{
    // 32-bit: the page follows the bar at every position.
    const qint32 offset = qint32(w.sb.value()) * qint32(kPageLineHeight);
    w.Label1.setTop(pageOrigin(w.Frame2.height()) - float(offset));
    for (int i = 0; i < kLinkButtons; ++i)
        w.CmdBtn[size_t(i)].setTop(float(w.state.linkslots[size_t(i)].top - offset));
}

} // namespace glimmet
