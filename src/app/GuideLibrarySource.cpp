#include "app/StyledSource.h"

#include "guide/GuideLibrary.h"
#include "guide/GuideSearch.h"
#include "guide/StyledReader.h"

namespace glimmet {

namespace {

// The styled pages' guides: each read once by the guide library and kept
// while its file stays as it was.
class GuideLibrarySource : public StyledSource {
public:
    explicit GuideLibrarySource(FileStore &store) : library_(store) {}

    bool isGuide(const QString &path) override { return library_.open(path) != nullptr; }

    std::shared_ptr<const guide::StyledPage> nodePage(const QString &file, const QString &node, int line) override
    {
        const std::shared_ptr<const guide::GuideDatabase> g = library_.open(file);
        if (!g)
            return nullptr;
        const int n = node.isEmpty() ? g->mainNode() : g->findNode(node);
        if (n < 0 || n >= g->nodeCount())
            return nullptr;
        return std::make_shared<const guide::StyledPage>(guide::readStyledNode(library_, *g, n, line));
    }

    std::shared_ptr<const guide::StyledPage> textPage(const QString &file, TextFile::ReadFailure *failure) override
    {
        const std::optional<QString> text = library_.readText(file, kWholeTextBytes);
        if (text)
            return std::make_shared<const guide::StyledPage>(guide::readStyledText(file, *text));
        if (failure)
            *failure = tooLarge(file) ? TextFile::ReadFailure::TooLarge : TextFile::ReadFailure::Unreadable;
        return nullptr;
    }

    std::optional<StyledMatch> find(const QString &file, const QString &node, int start,
                                    const QString &needle) override
    {
        const std::shared_ptr<const guide::GuideDatabase> g = library_.open(file);
        if (!g)
            return std::nullopt;
        const int n = g->findNode(node);
        if (n < 0)
            return std::nullopt;
        const std::optional<guide::GuideMatch> m = guide::findInGuide(library_, *g, needle, n, start);
        if (!m)
            return std::nullopt;
        return StyledMatch{g->nodeName(m->node), m->start, m->length};
    }

private:
    // Whether the regular file at `file` is larger than a whole text is
    // read: the library's read gives nothing either way, so a failed read
    // asks the size it has now (one that grew while it was read counts).
    bool tooLarge(const QString &file)
    {
        FileStore &store = library_.store();
        if (const std::optional<FileStamp> stamp = store.stamp(file))
            return stamp->size > kWholeTextBytes;
        const std::unique_ptr<FileReader> reader = store.openRead(file);
        return reader && reader->sizeHint() > kWholeTextBytes;
    }

    guide::GuideLibrary library_;
};

} // namespace

std::unique_ptr<StyledSource> makeStyledSource(FileStore &store)
{
    return std::make_unique<GuideLibrarySource>(store);
}

} // namespace glimmet
