// Styled pages built by hand for the desktop page view's tests and its
// screenshot tool: paragraphs of runs, links and their targets, written
// the way the styled reader hands them over.
#pragma once

#include "guide/StyledPage.h"

#include <QString>

#include <initializer_list>
#include <memory>

namespace glimmet::qt::test {

// A run of plain text in pen 1 on pen 0, with what the chained setters add.
struct TextRun {
    guide::StyledRun run;
    explicit TextRun(const QString &text) { run.text = text; }
    explicit TextRun(const char *text) : TextRun(QString::fromUtf8(text)) {}
    TextRun &bold() { return run.bold = true, *this; }
    TextRun &italic() { return run.italic = true, *this; }
    TextRun &underline() { return run.underline = true, *this; }
    TextRun &fg(guide::StyledPen::Name n, int number = 0) { return run.fg = {n, number}, *this; }
    TextRun &bg(guide::StyledPen::Name n, int number = 0) { return run.bg = {n, number}, *this; }
    TextRun &link(int k) { return run.link = k, *this; }
};

// A page being built: paragraphs appended in order, links by index.
class PageBuilder {
public:
    PageBuilder();
    // A paragraph of runs; its source line is its index unless given.
    guide::StyledParagraph &paragraph(std::initializer_list<TextRun> runs, bool wrap = false);
    guide::StyledParagraph &paragraph(const QString &text, bool wrap = false);
    // A link to a node; returns its index for TextRun::link.
    int link(const QString &label, const QString &target, guide::StyledLinkKind kind = guide::StyledLinkKind::Link,
             int line = 0);
    guide::StyledPage &page() { return *page_; }
    std::shared_ptr<const guide::StyledPage> done() const { return page_; }

private:
    std::shared_ptr<guide::StyledPage> page_;
};

// A page that shows what the view draws: styles, pens, links, alignment,
// indents, tabs, a wrapped paragraph and a long unwrapped line.
std::shared_ptr<const guide::StyledPage> showcasePage();

} // namespace glimmet::qt::test
