/*
 * Builds styled pages in memory, so that the view can be tested and drawn without reading a guide
 * from disk. A PageBuilder owns one shared page; its methods append links and paragraphs to it,
 * and done() hands out that same page as const rather than a copy. A link has to be added before
 * the run that shows it, because the run refers to it by the index link() returns. showcasePage()
 * puts all of this together into one sample page.
 */
#include "StyledPageFixture.h"

namespace glimmet::qt::test {

using guide::StyledAlign;
using guide::StyledLinkKind;
using P = guide::StyledPen::Name;

PageBuilder::PageBuilder() : page_(std::make_shared<guide::StyledPage>())
{
    // link() copies this file name into the target of each ordinary link, so it has to be set
    // before links are added.
    page_->file = QStringLiteral("/tmp/built.guide");
    page_->node = QStringLiteral("main");
    page_->title = QStringLiteral("Built by hand");
}

// The returned reference points into the page's own list. Finish with it before appending another
// paragraph, since growing the list may move its elements.
guide::StyledParagraph &PageBuilder::paragraph(std::initializer_list<TextRun> runs, bool wrap)
{
    guide::StyledParagraph par;
    par.wrap = wrap;
    par.sourceLine = int(page_->paragraphs.size());
    for (const TextRun &r : runs)
        par.runs.push_back(r.run);
    page_->paragraphs.push_back(std::move(par));
    return page_->paragraphs.back();
}

guide::StyledParagraph &PageBuilder::paragraph(const QString &text, bool wrap)
{
    // Empty text becomes a paragraph with no runs, not one holding an empty run; the blank lines
    // of the showcase page are made this way.
    if (text.isEmpty())
        return paragraph(std::initializer_list<TextRun>{}, wrap);
    return paragraph({TextRun(text)}, wrap);
}

int PageBuilder::link(const QString &label, const QString &target, StyledLinkKind kind, int line)
{
    guide::StyledLink l;
    l.label = label;
    l.kind = kind;
    l.target = target;
    l.line = line;
    // Other kinds, such as System and Beep, keep their target as text and get no resolved node.
    if (kind == StyledLinkKind::Link)
        l.to = guide::StyledTarget{page_->file, target, false};
    page_->links.push_back(l);
    return int(page_->links.size()) - 1;
}

std::shared_ptr<const guide::StyledPage> showcasePage()
{
    PageBuilder b;
    b.page().wrap = guide::StyledWrap::Smart;
    b.paragraph({TextRun("Styled guide pages").bold().underline()}).align = StyledAlign::Center;
    b.paragraph(QString());
    b.paragraph({TextRun("Plain, "), TextRun("bold").bold(), TextRun(", "),
                 TextRun("italic").italic(), TextRun(", "),
                 TextRun("underlined").underline(), TextRun(" and "),
                 TextRun("all three").bold().italic().underline(), TextRun(".")});
    b.paragraph({TextRun("Pens: "), TextRun("shine").fg(P::Shine),
                 TextRun(" "), TextRun("fill").fg(P::Fill),
                 TextRun(" "), TextRun("highlight on fill").fg(P::Highlight).bg(P::Fill),
                 TextRun(" "), TextRun("pen 6 on pen 7").fg(P::Number, 6).bg(P::Number, 7)});
    b.paragraph(QString());
    // Links are numbered in the order they are added: contents is 0, other is 1 and command is 2.
    // The screenshot tool focuses link 1, so a link added ahead of these would move its focus.
    const int contents = b.link(QStringLiteral(" Contents "), QStringLiteral("contents"));
    const int other =
        b.link(QStringLiteral("another guide"), QStringLiteral("other.guide/main"), StyledLinkKind::Link, 12);
    const int command = b.link(QStringLiteral("a command"), QStringLiteral("run me"), StyledLinkKind::System);
    b.paragraph({TextRun("Links are buttons in the text: "), TextRun(" Contents ").link(contents),
                 TextRun(", "), TextRun("another guide").link(other),
                 TextRun(" and "), TextRun("a command").link(command), TextRun(".")});
    b.paragraph(QString());
    b.paragraph(QStringLiteral("This paragraph is wrapped at the page's width: it reflows as the window is made "
                               "narrower or wider, breaking between words, with a left indent of four cells "
                               "and its first line two cells further in."),
                true);
    // The first row starts at cell 4 + 2 = 6 and the following rows at cell 4, as the paragraph's
    // own text says.
    b.page().paragraphs.back().indent = 4;
    b.page().paragraphs.back().firstIndent = 2;
    b.paragraph(QString());
    b.paragraph(QStringLiteral("Right-aligned")).align = StyledAlign::Right;
    b.paragraph(QString());
    // Bound to a name because both the text and the tab stops are set; the reference is done with
    // before the next paragraph is appended.
    guide::StyledParagraph &tabs = b.paragraph(QStringLiteral("tabs\tsix\ttwenty\tthen every 8"));
    tabs.tabs = {QStringLiteral("6"), QStringLiteral("20")};
    b.paragraph(QStringLiteral("tab\tevery\t8\tcells"));
    b.paragraph({TextRun("A line break\ninside one paragraph")});
    b.paragraph(QString());
    b.paragraph(QStringLiteral("An unwrapped line goes on past the right edge and scrolls sideways: "
                               "0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 end."));
    return b.done();
}

} // namespace glimmet::qt::test
