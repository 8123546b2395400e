// Page rendering: a node's lines become the page text, the link buttons and
// their link slots.
//
// renderNode() reads lines from a text stream and returns a RenderedPage, a
// plain value: page text, counters, and each link button's caption, place
// and slot. The window puts it into its controls (app/PageDisplay.h).
//
// Nothing is measured: a button's place comes from counts of characters and
// lines, kCharacterWidth a character across and kPageLineHeight a page line
// down (PageGeometry.h). Page tops are 32-bit, so every page line keeps its
// true top.
#pragma once

#include "guide/PageGap.h"
#include "guide/PageGeometry.h"

#include <QString>

#include <vector>

namespace glimmet {

class TextStream;

namespace guide {

// Link button k and link slot k of a rendered page.
struct PageLink {
    QString caption;   // the label, trailing blanks and then trailing quotes removed
    float left = 0;    // 97.5 x the length of the measure text when the link was met
    float top = 0;     // origin + 240 x the page line's index
    float width = 0;   // 90 x caption length + 65
    QString target;    // the link's target, trailing blanks removed
    qint32 slotTop = 0; // the button's top, as the slot keeps it
};

struct RenderedPage {
    QString text;          // one line feed-ended page line per line made
    qint16 linecount = 0;  // lines read, the end line included; stops at 32767
    qint16 linkcount = 0;  // links met, also those past the 160th; stops at 32767
    std::vector<PageLink> links; // buttons 0 .. min(linkcount, 160) - 1
    // The gap of each link button, offsets into `text`: where the text of
    // its page line goes on, in character cells, is the measure position
    // after the link.
    std::vector<PageGap> gaps;
};

// Renders a node from `stream`, which stands after the node's header line;
// a null stream reads like one whose every read fails. Lines are read up to
// and including the first one whose first eight characters are "@ENDNODE"
// (letter case ignored), or until a read fails. `origin` is the top of page
// line 0 in twips (pageOrigin() of the navigation bar's height).
//
// Each line other than a bare "@ENDNODE" runs the eight preparation passes
// and becomes one page line: text in front of a command and after the last
// "}" is copied; every "}" of a line that holds `@{"` makes a link whose
// label gets a gap of floor(14 L / 5) + 1 blanks. Command start and action
// end (the latest "@{" and "LINK" - 1) carry over from line to line. A link
// past the 160th gets no button; its caption stands in the page text instead
// of the gap when it lies after the previous link's "}". The copies in front
// of the commands of one line put at most four times its length on the page,
// so a page's size is linear in its lines. The stream is only read, never
// closed.
RenderedPage renderNode(TextStream *stream, float origin);

} // namespace guide

} // namespace glimmet
