// GuideDatabase: a guide file read once, for the styled guide reader.
//
// The decoded text is held once; a node is a place in it (the offsets of its
// first and past-its-last line), never a copy. Reading the database scans
// the text line by line once:
// - a command line is a line whose first character is "@" and whose second
//   is not "{"; its word runs to the first blank or tab, letter case ignored;
// - lines before the first `@node` are the global section: only there do the
//   global commands count;
// - a node runs from `@node NAME [TITLE]` to the next command line whose word
//   is `@endnode`, or to the next `@node`, or to the end of the text; lines
//   between an `@endnode` and the next `@node` belong to no node;
// - node commands count wherever they stand in their node; of a repeated
//   command the last counts.
// Node names compare whole with foldUpper (guide/LetterCase.h); of two nodes
// of one name the first is found.
#pragma once

#include "guide/StyledPage.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace glimmet::guide {

// The commands of the global section or of one node, as written (quotes
// removed, `\"` read as a double quote). Nothing: the command is absent.
struct GuideCommands {
    std::optional<QString> title; // node only
    std::optional<QString> toc, index, help;
    std::optional<QString> prev, next; // node only
    std::optional<StyledWrap> wrap;    // @wordwrap / @smartwrap, the last one
    std::optional<int> tab;            // @tab N
    QHash<QString, QString> macros;    // foldUpper'ed name -> body
};

struct GuideNode {
    QString name;      // as its @node line writes it
    QString nodeTitle; // the title on the @node line, else empty
    qsizetype begin = 0; // offset in text() of the node's first line (after the @node line)
    qsizetype end = 0;   // offset past the LF of its last line (the start of the line ending it, or the text's end)
    GuideCommands commands;
};

class GuideDatabase {
public:
    // Reads `text` (LF line ends, decoded) of the file at `path`.
    GuideDatabase(QString path, QString text);

    const QString &path() const { return path_; }
    // The folder holding the file, ending in "/"; "" when the path has no "/".
    const QString &folder() const { return folder_; }
    const QString &text() const { return text_; }
    const GuideCommands &global() const { return global_; }

    int nodeCount() const { return int(nodes_.size()); }
    const GuideNode &node(int n) const { return nodes_[size_t(n)]; }
    const QString &nodeName(int n) const { return nodes_[size_t(n)].name; }
    // The node's title: its @title, else the title of its @node line, else its name.
    QString nodeTitle(int n) const;
    // The node's lines as one view into text(): each line ends in LF, the
    // last one may lack it; empty for a node without lines.
    QStringView nodeText(int n) const;

    // The first node named `name` (whole name, letter case ignored); -1 when none.
    int findNode(const QString &name) const;
    // The node named "main", else the first node; -1 when the guide has no node.
    int mainNode() const;

    // Whether `text` begins a guide: its first line begins with "@database",
    // letter case ignored, after a byte-order mark.
    static bool isGuideText(QStringView text);
    // The name compared by findNode: each code unit by foldUpper.
    static QString foldName(QStringView name);

private:
    void read();

    QString path_;
    QString folder_;
    QString text_;
    GuideCommands global_;
    std::vector<GuideNode> nodes_;
    QHash<QString, int> index_; // foldName(name) -> first node of that name
};

} // namespace glimmet::guide
