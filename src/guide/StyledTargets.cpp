/*
 * Turns a target into a place to go or a message, returning at the first reading that fits. Other
 * files are looked up from the holder's folder, and a null from `open` marks a found file as no
 * guide. The helpers fill either `to` or `failure`, never both.
 */
#include "guide/StyledTargets.h"

#include "guide/GuideLibrary.h"

namespace glimmet::guide {

namespace {

const QString kNoLink = QStringLiteral("Link does not exist!");

StyledResolution failure(const QString &message)
{
    return {std::nullopt, message};
}

StyledResolution nodeOf(const GuideDatabase &guide, int node)
{
    // A negative index means the lookup found no node, so callers can pass a findNode result on
    // unchecked.
    if (node < 0)
        return failure(kNoLink);
    return {StyledTarget{guide.path(), guide.nodeName(node), false}, QString()};
}

StyledResolution wholeFile(const QString &path)
{
    return {StyledTarget{path, QString(), true}, QString()};
}

} // namespace

StyledResolution resolveStyledTarget(GuideLibrary &library, const QString &holderFile, const QString &target)
{
    const qsizetype slash = target.lastIndexOf(u'/');
    if (slash < 0) { // rule 1: a node of the holder
        const std::shared_ptr<const GuideDatabase> holder = library.open(holderFile);
        return holder ? nodeOf(*holder, holder->findNode(target)) : failure(kNoLink);
    }
    const qsizetype cut = holderFile.lastIndexOf(u'/');
    // Keeping the slash lets the parts join directly: holder "docs/a.guide" and target
    // "b.guide/Main" give "docs/", "b.guide" and "Main".
    const QString folder = cut < 0 ? QString() : holderFile.left(cut + 1);
    const QString before = target.left(slash);
    const QString after = target.mid(slash + 1);

    // Rule 2: the part before names a guide holding the node, or a file that is no guide.
    bool guideBefore = false;
    if (const std::optional<QString> file = library.findFile(folder, before)) {
        const std::shared_ptr<const GuideDatabase> guide = library.open(*file);
        if (!guide)
            return wholeFile(*file);
        // A missing node does not end the search, as the whole target may still name a file; the
        // flag only picks the final message.
        guideBefore = true;
        const int node = guide->findNode(after);
        if (node >= 0)
            return nodeOf(*guide, node);
    }
    // Rule 3: the whole target names a file.
    if (const std::optional<QString> file = library.findFile(folder, target)) {
        const std::shared_ptr<const GuideDatabase> guide = library.open(*file);
        if (!guide)
            return wholeFile(*file);
        return nodeOf(*guide, guide->mainNode());
    }
    // Rule 4.
    if (guideBefore)
        return failure(kNoLink);
    return failure(QStringLiteral("File does not exist: ") + folder + before);
}

} // namespace glimmet::guide
