// Every guide of the shared corpus (real guides: CR LF, NUL bytes, broken
// structure, several encodings) opened in the core: the main page and every
// page its links lead to must be whole (lines, buttons, slots, label height
// and scroll range agree with one another), and every message one of the
// viewer's three.
#include "support/Corpus.h"
#include "support/Viewer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace glimmet::test {
namespace {

// The page as the window shows it must be one rendering's outcome.
void expectWholePage(const MainWindow &w, const QString &where)
{
    SCOPED_TRACE(where.toStdString());
    const int lines = w.state.linecount;
    const int feeds = int(w.Label1.caption().count(QLatin1Char('\n')));
    EXPECT_TRUE(feeds == lines || feeds == lines - 1) << feeds << " feeds, " << lines << " lines";
    EXPECT_EQ(w.Label1.height(), std::max(100000.0f, kPageLineHeight * float(lines)));
    const int vis = w.vars.vislines.toInt();
    EXPECT_EQ(w.sb.max(), std::max(0, lines - vis));
    const int shown = std::min<int>(w.state.linkcount, kLinkButtons);
    const float offset = kPageLineHeight * float(w.sb.value());
    for (int k = 0; k < kLinkButtons; ++k) {
        const Button &b = w.CmdBtn[size_t(k)];
        const LinkSlot &slot = w.state.linkslots[size_t(k)];
        EXPECT_EQ(b.visible(), k < shown) << "button " << k;
        if (k < shown) {
            EXPECT_EQ(b.top(), float(slot.top) - offset) << "button " << k;
            EXPECT_GE(slot.top, kPageOrigin);
            EXPECT_LE(slot.top, kPageOrigin + kPageLineHeight * float(lines - 1));
            EXPECT_EQ(b.width(), 90.0f * float(b.caption().size()) + 65);
        } else {
            EXPECT_TRUE(slot.target.isEmpty());
        }
    }
}

// The messages shown since the last call.
QStringList takeMessages(Viewer &v)
{
    QStringList out = v.host.messages;
    v.host.messages.clear();
    return out;
}

bool isViewerMessage(const QString &m)
{
    return m == QLatin1String("Link does not exist!") || m == QLatin1String("Unable to find main node in Guidefile!")
        || m.startsWith(QLatin1String("File does not exist: "));
}

TEST(Corpus, EveryFirstPageAndTheLinksItHoldsRenderWhole)
{
    GLIMMET_SKIP_WITHOUT_CORPUS();
    for (const QString &path : corpusGuides()) {
        Scratch appDir;
        Viewer v(appDir.folder());
        v.start(path);
        MainWindow &w = *v.w;
        for (const QString &m : takeMessages(v))
            EXPECT_TRUE(isViewerMessage(m)) << m.toStdString();
        if (w.state.guidefile.isEmpty())
            continue; // gave up: no main node
        expectWholePage(w, path);
        const int links = std::min<int>(w.state.linkcount, kLinkButtons);
        for (int k = 0; k < links; ++k) {
            w.linkButtonClick(k);
            for (const QString &m : takeMessages(v))
                EXPECT_TRUE(isViewerMessage(m)) << m.toStdString();
            if (w.state.guidefile.isEmpty())
                break; // gave up: the window shows a text document now
            if (w.Label1.visible())
                expectWholePage(w, path + QStringLiteral(" link %1").arg(k));
            w.backClick();
        }
    }
}

} // namespace
} // namespace glimmet::test
