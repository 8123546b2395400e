// StyledPage: the typed output of the styled guide reader, one node (or a
// file shown whole) as its author wrote it.
//
// A plain value with no markup left in it: paragraphs of style runs, the
// page's links and its navigation targets. The reader makes it; the desktop
// page view, the script driver's state and the guide search consume it, and
// none of them reads guide markup. Lengths and positions count UTF-16 code
// units; indents and tab stops count character cells of the page's
// fixed-pitch face.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace glimmet::guide {

enum class StyledKind { Node, Text, Picture };
enum class StyledWrap { None, Word, Smart };
enum class StyledAlign { Left, Center, Right };
enum class StyledLinkKind { Link, System, Rx, Rxs, Beep, Close, Quit, Unknown };

// A pen as the guide names it: one of the named pens, or "pen N" for
// apen/bpen N (N modulo 8).
struct StyledPen {
    enum class Name { Text, Shine, Shadow, Fill, FillText, Background, Highlight, Number };
    Name name = Name::Text;
    int number = 0; // 0..7, only for Name::Number

    friend bool operator==(const StyledPen &a, const StyledPen &b)
    {
        return a.name == b.name && (a.name != Name::Number || a.number == b.number);
    }
    friend bool operator!=(const StyledPen &a, const StyledPen &b) { return !(a == b); }
};

// One run of shown text. A tab is the character 9, a line break inside the
// paragraph (`line`) the character 10. Runs are never empty, and two
// neighbouring runs of one paragraph never carry the same attributes.
struct StyledRun {
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    StyledPen fg{StyledPen::Name::Text, 0};
    StyledPen bg{StyledPen::Name::Background, 0};
    int link = -1; // index into StyledPage::links of the link this run labels, else -1
};

// Whether two runs carry the same attributes (their texts aside): such
// neighbours are one run.
inline bool sameAttributes(const StyledRun &a, const StyledRun &b)
{
    return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline && a.fg == b.fg && a.bg == b.bg
        && a.link == b.link;
}

struct StyledParagraph {
    StyledAlign align = StyledAlign::Left;
    int indent = 0;      // left indent, characters
    int firstIndent = 0; // first line's indent relative to `indent`, characters
    bool wrap = false;   // wraps at the page's width
    std::vector<QString> tabs; // settabs stops as written (characters); empty: every @tab / 8
    std::vector<StyledRun> runs; // empty for an empty paragraph
    int sourceLine = 0; // the node's text line (from 0) the paragraph starts on
};

// Where following a link or a navigation button goes.
struct StyledTarget {
    QString file; // the file as found (holder's folder joined with the path as written)
    QString node; // the node's name; empty for a file shown whole
    bool wholeFile = false; // the file is shown whole (text or picture), `node` is empty
    friend bool operator==(const StyledTarget &a, const StyledTarget &b)
    {
        return a.file == b.file && a.node == b.node && a.wholeFile == b.wholeFile;
    }
};

struct StyledLink {
    QString label;  // as written
    StyledLinkKind kind = StyledLinkKind::Unknown;
    QString target; // target or command as written, without quotes
    int line = 0;   // the line number of a link/alink, else 0
    // Where it goes; empty when it goes nowhere (a command, a missing file
    // or node: following it then shows `failure`).
    std::optional<StyledTarget> to;
    QString failure; // "Link does not exist!", "File does not exist: PATH", or empty
};

struct StyledNav {
    std::optional<StyledTarget> main, contents, index, help, prev, next;
};

struct StyledPage {
    StyledKind kind = StyledKind::Node;
    QString file;  // the file on view, as found
    QString node;  // the node's name as its @node line writes it; empty unless a node
    QString title; // the node's title, else empty
    StyledWrap wrap = StyledWrap::None;
    int line = 0;  // the text line asked for at the top
    int tabSize = 8; // @tab N in force, else 8
    std::vector<StyledParagraph> paragraphs;
    std::vector<StyledLink> links;
    StyledNav nav;

    // The page's shown text: the runs' texts of all paragraphs, a character
    // 10 between two paragraphs. Selections and Find matches count in it.
    QString shownText() const
    {
        QString out;
        for (std::size_t p = 0; p < paragraphs.size(); ++p) {
            if (p > 0)
                out += QChar(10);
            for (const StyledRun &r : paragraphs[p].runs)
                out += r.text;
        }
        return out;
    }
};

} // namespace glimmet::guide
