// The layout of a styled page's paragraphs, apart from the widget that
// draws it (StyledPageView.h).
//
// Each paragraph is one QTextLayout over its runs' texts, with one
// QTextLayout::FormatRange per run (neighbours drawn alike, such as runs
// that differ only in their link, share one): bold, italic and underline of
// the page face (the plain page's fixed-pitch face; its real bold and
// italic styles), the run's text pen as a Workbench colour (penColour); its
// background pen, when not the page's, comes as shades of whole rows. A line break inside a
// paragraph (character 10) is laid out as a line separator, one unit for
// one, so layout positions are the paragraph's shown-text positions.
//
// Geometry in pixels of the content: x from the text area's left edge, y
// from the page's top; every laid-out line takes one row of rowHeight()
// pixels, so a paragraph takes rows(p) whole rows. Indents and tab stops are
// character cells of the face's advance: the first line starts
// indent + firstIndent cells in (never left of the edge), the others indent
// cells; indents, stops and the tab size count at most 1000 cells. Tab
// stops count from the text area's left edge: the `settabs`
// stops as written (numbers above 0, in any order), then every page tabSize
// cells. They are placed for the paragraph's first line (a line of a table
// is a paragraph of its own); on its later lines, when the first line has
// an indent of its own (firstIndent not 0), they stand that many cells
// off. A wrapped paragraph breaks between words at the width set by
// setWidth (less its indent); the others never break but at their line
// breaks.
//
// Laziness: a paragraph is laid out when asked for (layout(p)), and kept in
// a bounded cache. Until then an unwrapped paragraph counts its exact rows
// (one and one per line break) and a wrapped one as many rows as its cells
// need at the width; once laid out, its real rows count. So a long page
// opens at once and a resize costs only what is in sight.
//
// Long paragraphs: a page paragraph longer than kLongParagraph units is
// laid out in pieces of about kPiece units, each a paragraph of its own
// here (its own QTextLayout, laid out when first needed, its rows estimated
// until then), so that a paragraph of a million links costs only the
// pieces in sight. A piece ends just after a line break when one is within
// its stretch (the break is then laid out as a blank: the next piece starts
// the next row, as the break would), else after a blank in its last 512
// units, else at a character boundary, never inside a surrogate pair or
// before a combining mark. Each piece starts a row of its own at the
// paragraph's indent (the first piece at its first line's), so a wrapped
// paragraph may end a row early at a piece's end, and an unwrapped line
// longer than a piece goes on on the next row. Pieces follow each other in
// the shown text with no unit between them. Paragraph numbers below count
// these laid-out paragraphs; on a page without long paragraphs they are
// the page's own. firstOf(q) gives the first of page paragraph q.
//
// Links: linkSpan(k) gives the paragraph and the units a link's label takes
// (its runs carrying link k, from the first to the last, within the page
// paragraph of its first run); the span starts in the paragraph it names
// and may run on into the pieces after it. A link without a run in the page
// has no span.
#pragma once

#include "guide/StyledPage.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace glimmet::qt {

// The Workbench colour of a pen: pen 0 #AAAAAA (background), 1 black (text,
// shadow, filltext), 2 white (shine, highlight), 3 #6688BB (fill), pens 4-7
// #999999, #BBBBBB, #BBAA99, #FFBBAA; numbers count modulo 8.
QColor penColour(const guide::StyledPen &pen);
QColor penColour(int number);

class StyledPageLayout {
public:
    struct LinkSpan {
        int paragraph = 0;
        int start = 0;  // in the paragraph
        int length = 0;
    };

    // A page paragraph longer than this is laid out in pieces of about kPiece.
    static constexpr int kLongParagraph = 8192;
    static constexpr int kPiece = 4096;

    StyledPageLayout();
    ~StyledPageLayout();

    // The page laid out (null: an empty page); the face drawn with; the
    // width wrapped paragraphs break at (pixels, at least 1). Each drops
    // what was laid out.
    void setPage(std::shared_ptr<const guide::StyledPage> page);
    void setFace(const QFont &face);
    void setWidth(int width);

    const guide::StyledPage *page() const { return page_.get(); }
    const QFont &face() const { return face_; }
    qreal advance() const { return advance_; }
    int rowHeight() const { return rowHeight_; }
    int width() const { return width_; }

    // Paragraphs and positions in shownText() units.
    int paragraphCount() const { return int(starts_.size()); }
    int paragraphStart(int p) const { return starts_[size_t(p)]; }
    int paragraphLength(int p) const { return int(texts_[size_t(p)].size()); }
    const QString &paragraphText(int p) const { return texts_[size_t(p)]; }
    int textLength() const { return length_; }
    // The page's shown text (StyledPage::shownText()), as the page has it.
    const QString &shownText() const { return shown_; }
    // The paragraph holding shown-text position pos (a position on a
    // separating 10 belongs to the paragraph it ends).
    int paragraphAt(int pos) const;
    // The first laid-out paragraph of page paragraph q (clamped to the page).
    int firstOf(int pageParagraph) const;

    // Rows, as counted so far (see above).
    int rows(int p) const { return rows_[size_t(p)]; }
    int rowsBefore(int p) const;
    int rowCount() const { return paragraphCount() ? rowsBefore(paragraphCount()) : 0; }
    int paragraphAtRow(int row) const;
    // The widest line so far, pixels from the text area's left edge.
    qreal maxWidth() const { return maxWidth_; }

    // Paragraph p laid out (now when it was not); its lines stand at y 0,
    // one row apart, x from the text area's left edge.
    QTextLayout *layout(int p);
    // Whether p is laid out now (for tests).
    bool isLaidOut(int p) const { return cache_.count(p) != 0; }

    struct Button {
        int link = -1;
        QRectF rect; // content pixels
    };

    int linkCount() const { return int(links_.size()); }
    std::optional<LinkSpan> linkSpan(int link) const;
    // The link at position `local` of paragraph p, -1 when none.
    int linkAtPosition(int p, int local) const;
    // Link k's button rectangles in content pixels, one per line it runs over.
    std::vector<QRectF> linkRects(int link);
    // The buttons on lines firstLine to lastLine of paragraph p, in order;
    // found by position, so a paragraph of many links costs only its lines.
    std::vector<Button> buttons(int p, int firstLine, int lastLine);

    // Background pens other than the page's: drawn by the view over whole
    // rows (the layout's own backgrounds would cover only the letters'
    // height and leave stripes between rows).
    struct Shade {
        QColor colour;
        QRectF rect; // content pixels
    };
    std::vector<Shade> shades(int p, int firstLine, int lastLine);
    // The rectangles the units [from, to) of paragraph p take on lines
    // firstLine to lastLine, whole rows high, content pixels.
    std::vector<QRectF> spanRects(int p, int from, int to, int firstLine, int lastLine);

    // The content point of the top left of position pos, and the position
    // nearest a content point.
    QPointF pointOf(int pos);
    int positionAt(QPointF point);

private:
    void build();
    void measure();
    int estimateRows(int p) const;
    qreal estimateWidth(int p) const;
    std::vector<int> tabStops(int p, int firstCells) const;
    QTextOption optionFor(int p, int firstCells) const;
    QList<QTextLayout::FormatRange> formatsFor(int p) const;
    void addPieces(const QString &text, int pageParagraph, int pos, const std::vector<int> &runStarts);
    void noteRows(int p, int rows);
    void orderLinks(const std::vector<int> &linkParagraph);
    // The range of ordered_ of the links of paragraph p whose spans reach
    // into [from, to).
    std::pair<size_t, size_t> linksBetween(int p, int from, int to) const;
    QRectF lineRect(int p, const QTextLine &line, int start, int length) const;

    std::shared_ptr<const guide::StyledPage> page_;
    QFont face_;
    qreal advance_ = 7;
    int rowHeight_ = 16;
    int width_ = 640;

    QString shown_;
    std::vector<QString> texts_; // each paragraph's text, line breaks as U+2028
    std::vector<int> starts_;
    int length_ = 0;
    std::vector<int> rows_;
    mutable std::vector<int> rowPrefix_; // rows before each paragraph; rebuilt when stale
    mutable bool prefixStale_ = true;
    qreal maxWidth_ = 0;
    struct Piece {
        int paragraph = 0; // the page paragraph
        int offset = 0;    // where the piece starts in it
        int run = 0;       // the page paragraph's run holding that start
        int runStart = 0;  // where that run starts in the page paragraph
        bool broken = false; // ends where a line break was, laid out as a blank
    };
    std::vector<Piece> pieces_;     // per laid-out paragraph
    std::vector<int> firstPiece_;   // per page paragraph, its first laid-out paragraph
    std::vector<LinkSpan> links_;
    std::vector<bool> hasLink_; // per link: a span was found
    struct Entry {
        int link = 0;
        int start = 0; // the part of the link's span in one paragraph
        int length = 0;
    };
    std::vector<Entry> ordered_; // the links with a span, by paragraph and start
    std::vector<int> firstOrdered_; // per paragraph, its first entry in ordered_ (and one past the last)
    struct Tint {
        int start = 0; // in the paragraph
        int length = 0;
        QColor colour;
    };
    std::vector<Tint> tints_;     // runs of a background pen, by paragraph and start
    std::vector<int> firstTint_;  // per paragraph, its first entry in tints_ (and one past the last)
    std::unordered_map<int, std::unique_ptr<QTextLayout>> cache_;
};

} // namespace glimmet::qt
