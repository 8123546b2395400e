// A StyledSource over guides a test describes: nodes with their text lines,
// links and navigation, kept in memory and written to disk as a guide file
// too, so that the plain side opens the same file.
#pragma once

#include "app/StyledSource.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace glimmet::test {

class Scratch;

struct FakeNode {
    QString name;
    QStringList lines; // one paragraph each
    std::vector<guide::StyledLink> links;
    guide::StyledNav nav; // `main` is filled in with the guide's first node
};

class FakeGuides : public StyledSource {
public:
    // Writes the guide `fileName` into `dir` (its nodes as @node blocks) and
    // serves it; returns its path.
    QString add(const Scratch &dir, const QString &fileName, std::vector<FakeNode> nodes);
    // Forgets a guide, as if its file had gone.
    void remove(const QString &path) { guides_.erase(path); }

    bool isGuide(const QString &path) override { return guides_.count(path) > 0; }
    std::shared_ptr<const guide::StyledPage> nodePage(const QString &file, const QString &node, int line) override;
    std::shared_ptr<const guide::StyledPage> textPage(const QString &file, TextFile::ReadFailure *failure) override;
    std::optional<StyledMatch> find(const QString &file, const QString &node, int start,
                                    const QString &needle) override;

    int finds = 0; // searches asked for

private:
    std::map<QString, std::vector<FakeNode>> guides_;
};

// A link to node `node` of `file`, or to `file` whole when `node` is empty.
guide::StyledLink linkTo(const QString &file, const QString &node);
// A link of another kind (a command), with its target as written.
guide::StyledLink commandLink(guide::StyledLinkKind kind, const QString &target);
// A link that goes nowhere, with its failure message.
guide::StyledLink brokenLink(const QString &failure);
guide::StyledTarget nodeTarget(const QString &file, const QString &node);

} // namespace glimmet::test
