/*
 * Parses a guide's text once, in the constructor, into a list of nodes and an index from folded
 * names to node numbers. A line scan tracks which section it is in and sends each command to the
 * global settings, to the current node, or nowhere. Nodes store offsets into text_ rather than
 * copies, so text_ must stay unchanged after the scan. Lookups by name fold the name the same way
 * as the index keys.
 */
#include "guide/GuideDatabase.h"

#include "guide/GuideArguments.h"
#include "guide/GuideFormat.h"
#include "guide/LetterCase.h"

namespace glimmet::guide {

namespace {

// Global lasts until the first node opens. Between follows a closed node, and there every command
// but NODE is ignored.
enum class Section { Global, Node, Between };

// One command line: its word folded to upper case, and what follows it.
struct CommandLine {
    QString word;
    QStringView rest;
};

// A line starting with "@{" is text that opens with an in-line command, not a command line. A lone
// "@" does count, with an empty word that matches no command.
bool isCommandLine(QStringView line)
{
    return !line.isEmpty() && line[0] == u'@' && (line.size() < 2 || line[1] != u'{');
}

// The line must start with "@", as isCommandLine checks. For "@node Main", word is "NODE" and rest
// is " Main", its blank still in front.
CommandLine splitCommand(QStringView line)
{
    QStringView rest = line.sliced(1);
    const QStringView word = takeWord(rest);
    return {GuideDatabase::foldName(word), rest};
}

// A title: a quoted text, else the rest of the line (without blanks around).
QString takeTitle(QStringView rest)
{
    // Unlike takeArgument, an unquoted title keeps its inner blanks: "My page" stays whole.
    rest = skipBlanks(rest);
    if (!rest.isEmpty() && rest[0] == u'"')
        return takeArgument(rest);
    return trimBlanks(rest).toString();
}

// The commands both the global section and a node take.
bool readSharedCommand(const CommandLine &c, GuideCommands &into)
{
    // Returns false for an unknown word, which lets readNodeCommand go on to the node's own
    // commands.
    QStringView rest = c.rest;
    if (c.word == u"TOC")
        into.toc = takeArgument(rest);
    else if (c.word == u"INDEX")
        into.index = takeArgument(rest);
    else if (c.word == u"HELP")
        into.help = takeArgument(rest);
    else if (c.word == u"WORDWRAP")
        into.wrap = StyledWrap::Word;
    else if (c.word == u"SMARTWRAP")
        into.wrap = StyledWrap::Smart;
    else if (c.word == u"TAB") {
        int n = 0;
        // Zero, a negative number or a text that is no number leaves the earlier tab setting in
        // place.
        if (parseWhole(takeArgument(rest), n) && n > 0)
            into.tab = n;
    } else if (c.word == u"MACRO") {
        const QString name = takeArgument(rest);
        // The name has been taken off rest by now, so takeTitle sees only the macro's text.
        if (!name.isEmpty())
            into.macros.insert(GuideDatabase::foldName(name), takeTitle(rest));
    } else
        return false;
    return true;
}

void readNodeCommand(const CommandLine &c, GuideCommands &into)
{
    if (readSharedCommand(c, into))
        return;
    QStringView rest = c.rest;
    if (c.word == u"TITLE")
        into.title = takeTitle(rest);
    else if (c.word == u"PREV")
        into.prev = takeArgument(rest);
    else if (c.word == u"NEXT")
        into.next = takeArgument(rest);
}

} // namespace

GuideDatabase::GuideDatabase(QString path, QString text) : path_(std::move(path)), text_(std::move(text))
{
    const qsizetype slash = path_.lastIndexOf(u'/');
    // Keeps the final slash, so a file name can be appended directly: "/a/b.guide" gives "/a/",
    // and a bare name gives "".
    folder_ = slash < 0 ? QString() : path_.left(slash + 1);
    read();
}

QString GuideDatabase::foldName(QStringView name)
{
    QString out(name.size(), Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    const char16_t *s = name.utf16();
    for (qsizetype i = 0, n = name.size(); i < n; ++i)
        d[i] = foldUpper(s[i]);
    return out;
}

bool GuideDatabase::isGuideText(QStringView text)
{
    // A byte-order mark left at the start would hide the "@" from the comparison.
    if (!text.isEmpty() && text[0] == QChar(0xFEFF))
        text = text.sliced(1);
    return startsWithIgnoringCase(text, u"@database");
}

void GuideDatabase::read()
{
    const QStringView all(text_);
    Section section = Section::Global;
    qsizetype pos = 0;
    // The end of the node being read: the start of the line that ends it.
    auto closeNode = [&](qsizetype lineStart) { nodes_.back().end = std::max(nodes_.back().begin, lineStart); };
    while (pos < all.size()) {
        qsizetype end = all.indexOf(u'\n', pos);
        if (end < 0)
            end = all.size();
        const QStringView line = all.sliced(pos, end - pos);
        if (isCommandLine(line)) {
            const CommandLine c = splitCommand(line);
            if (c.word == u"NODE") {
                // A node with no ENDNODE ends where the next NODE line begins.
                if (section == Section::Node)
                    closeNode(pos);
                GuideNode node;
                QStringView rest = c.rest;
                node.name = takeArgument(rest);
                node.nodeTitle = takeTitle(rest);
                // When the NODE line is the last and has no line end, end + 1 would pass the
                // text's end; the node is then empty.
                node.begin = std::min(end + 1, all.size());
                node.end = node.begin;
                const QString key = foldName(node.name);
                // With duplicate names the first node keeps the index entry; later ones stay in
                // nodes_, reachable by number only.
                if (!index_.contains(key))
                    index_.insert(key, int(nodes_.size()));
                nodes_.push_back(std::move(node));
                section = Section::Node;
            } else if (c.word == u"ENDNODE") {
                if (section == Section::Node)
                    closeNode(pos);
                // An ENDNODE before any node changes nothing, so the global commands after it are
                // still read.
                if (section != Section::Global || !nodes_.empty())
                    section = Section::Between;
            } else if (section == Section::Global) {
                readSharedCommand(c, global_);
            } else if (section == Section::Node) {
                readNodeCommand(c, nodes_.back().commands);
            }
        }
        pos = end + 1;
    }
    // The last node may lack an ENDNODE and then runs to the end of the text.
    if (section == Section::Node)
        closeNode(all.size());
}

QString GuideDatabase::nodeTitle(int n) const
{
    const GuideNode &node = nodes_[size_t(n)];
    // Tests whether a TITLE command was given, not whether it holds text: an empty one still wins
    // over the NODE line's title and the name.
    if (node.commands.title)
        return *node.commands.title;
    return node.nodeTitle.isEmpty() ? node.name : node.nodeTitle;
}

// The view points into text_, so it must not outlive the database. Command lines inside the node
// are part of it.
QStringView GuideDatabase::nodeText(int n) const
{
    const GuideNode &node = nodes_[size_t(n)];
    return QStringView(text_).sliced(node.begin, node.end - node.begin);
}

int GuideDatabase::findNode(const QString &name) const
{
    return index_.value(foldName(name), -1);
}

int GuideDatabase::mainNode() const
{
    const int main = findNode(QStringLiteral("main"));
    if (main >= 0)
        return main;
    // With no node called "main", the first one in the text serves; -1 means there are no nodes.
    return nodes_.empty() ? -1 : 0;
}

} // namespace glimmet::guide
