/*
 * Writes the styled page on view as a single JSON value, null or one nested object. writeStyled
 * decides between the two, then walks the page's paragraphs, links and navigation targets and adds
 * the history and selection, which come from StyledPages and not from the page. Small functions
 * turn the enumerations into the words a script reads, so those words are part of the output
 * format. The write helpers each put out one complete value, and the caller must have written its
 * key or opened its array first.
 */
#include "platform/headless/StyledJson.h"

#include "app/StyledPages.h"
#include "platform/headless/JsonWriter.h"

namespace glimmet {

namespace {

using namespace guide;

// The default stands for the last kind, here and in wrapName and alignName: a value added to one
// of these enumerations is reported as "picture", "smart" or "right" until it gets its own case.
QString kindName(StyledKind k)
{
    switch (k) {
    case StyledKind::Node: return QStringLiteral("node");
    case StyledKind::Text: return QStringLiteral("text");
    default: return QStringLiteral("picture");
    }
}

QString wrapName(StyledWrap w)
{
    switch (w) {
    case StyledWrap::None: return QStringLiteral("none");
    case StyledWrap::Word: return QStringLiteral("word");
    default: return QStringLiteral("smart");
    }
}

QString alignName(StyledAlign a)
{
    switch (a) {
    case StyledAlign::Left: return QStringLiteral("left");
    case StyledAlign::Center: return QStringLiteral("center");
    default: return QStringLiteral("right");
    }
}

QString linkKindName(StyledLinkKind k)
{
    // Indexed by the enumeration's integer value, so the words must stay in the order of
    // StyledLinkKind, and a kind must lie in 0 to 7. A new kind needs its word at the same
    // position.
    static const char16_t *const names[] = {u"link", u"system", u"rx", u"rxs", u"beep", u"close", u"quit", u"unknown"};
    return QString::fromUtf16(names[int(k)]);
}

QString penName(const StyledPen &p)
{
    using N = StyledPen::Name;
    switch (p.name) {
    case N::Text: return QStringLiteral("text");
    case N::Shine: return QStringLiteral("shine");
    case N::Shadow: return QStringLiteral("shadow");
    case N::Fill: return QStringLiteral("fill");
    case N::FillText: return QStringLiteral("filltext");
    case N::Background: return QStringLiteral("background");
    case N::Highlight: return QStringLiteral("highlight");
    // Pens without a name are told apart by number: number 3 gives "pen 3". For the named pens the
    // number is not reported.
    default: return QStringLiteral("pen ") + QString::number(p.number);
    }
}

void writeRun(JsonWriter &j, const StyledRun &r)
{
    j.beginObject();
    j.key("text").value(r.text);
    j.key("bold").value(r.bold);
    j.key("italic").value(r.italic);
    j.key("underline").value(r.underline);
    j.key("fg").value(penName(r.fg));
    j.key("bg").value(penName(r.bg));
    // Written as the run holds it, without a check against the page's links.
    j.key("link").value(r.link);
    j.endObject();
}

void writeParagraph(JsonWriter &j, const StyledParagraph &p)
{
    j.beginObject();
    j.key("align").value(alignName(p.align));
    j.key("indent").value(p.indent);
    j.key("firstindent").value(p.firstIndent);
    // The paragraph's own value as stored; the page's `wrap` has the same key but is a word from
    // wrapName.
    j.key("wrap").value(p.wrap);
    j.key("tabs");
    j.beginArray();
    // Tab stops are held as texts, so they go out as JSON strings and not as numbers.
    for (const QString &t : p.tabs)
        j.value(t);
    j.endArray();
    j.key("runs");
    j.beginArray();
    for (const StyledRun &r : p.runs)
        writeRun(j, r);
    j.endArray();
    j.endObject();
}

// Keeps an absent text apart from an empty one: no value gives null, an empty string gives "".
void writeOptionalText(JsonWriter &j, const std::optional<QString> &t)
{
    if (t)
        j.value(*t);
    else
        j.null();
}

void writeLink(JsonWriter &j, const StyledLink &l)
{
    j.beginObject();
    j.key("label").value(l.label);
    j.key("kind").value(linkKindName(l.kind));
    j.key("target").value(l.target);
    j.key("line").value(l.line);
    j.key("file");
    // Both branches need one type, hence the explicit optional beside nullopt.
    writeOptionalText(j, l.to ? std::optional<QString>(l.to->file) : std::nullopt);
    j.key("node");
    // `to` is tested before wholeFile is read through it. No destination gives file and node null,
    // a whole file gives its file and a null node, and any other destination gives both texts.
    writeOptionalText(j, l.to && !l.to->wholeFile ? std::optional<QString>(l.to->node) : std::nullopt);
    j.endObject();
}

// The early return keeps it to one value per key. With a target, the node is always written as
// text; writeLink's null for a whole file has no counterpart here.
void writeTarget(JsonWriter &j, const std::optional<StyledTarget> &t)
{
    if (!t) {
        j.null();
        return;
    }
    j.beginObject();
    j.key("file").value(t->file);
    j.key("node").value(t->node);
    j.endObject();
}

void writeNav(JsonWriter &j, const StyledNav &n)
{
    j.beginObject();
    j.key("main");
    writeTarget(j, n.main);
    j.key("contents");
    writeTarget(j, n.contents);
    j.key("index");
    writeTarget(j, n.index);
    j.key("help");
    writeTarget(j, n.help);
    j.key("prev");
    writeTarget(j, n.prev);
    j.key("next");
    writeTarget(j, n.next);
    j.endObject();
}

// Shares its name with a helper in StateJson.cpp; both are in unnamed namespaces, so they do not
// clash. Entries here are objects, there plain texts.
void writeHistory(JsonWriter &j, const StyledHistory &h)
{
    j.beginObject();
    j.key("entries");
    j.beginArray();
    for (int i = 0; i < h.count(); ++i) {
        const StyledEntry &e = h.entry(i);
        j.beginObject();
        j.key("file").value(e.file);
        j.key("node").value(e.node);
        j.key("line").value(e.line);
        j.endObject();
    }
    j.endArray();
    j.key("position").value(h.position());
    j.endObject();
}

} // namespace

void writeStyled(JsonWriter &j, const StyledPages &styled)
{
    const std::shared_ptr<const StyledPage> &page = styled.view.page();
    // Both tests are needed: a page may be held while the styled view is not showing, and the code
    // below reads through the pointer.
    if (!styled.onView() || !page) {
        j.null();
        return;
    }
    j.beginObject();
    j.key("kind").value(kindName(page->kind));
    j.key("file").value(page->file);
    // Only a node page reports its node; the other kinds give an empty text, not null, so the
    // member is a string for every page.
    j.key("node").value(page->kind == StyledKind::Node ? page->node : QString());
    j.key("title").value(page->title);
    j.key("wrap").value(wrapName(page->wrap));
    j.key("line").value(page->line);
    j.key("paragraphs");
    j.beginArray();
    for (const StyledParagraph &p : page->paragraphs)
        writeParagraph(j, p);
    j.endArray();
    j.key("links");
    j.beginArray();
    for (const StyledLink &l : page->links)
        writeLink(j, l);
    j.endArray();
    j.key("nav");
    writeNav(j, page->nav);
    j.key("history");
    writeHistory(j, styled.history());
    j.key("selection");
    j.beginObject();
    j.key("start").value(styled.view.selectionStart());
    j.key("length").value(styled.view.selectionLength());
    j.endObject();
    j.endObject();
}

} // namespace glimmet
