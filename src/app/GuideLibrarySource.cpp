#include "app/StyledSource.h"

#include "guide/GuideLibrary.h"
#include "guide/GuideSearch.h"
#include "guide/StyledReader.h"

namespace glimmet {

namespace {

// A file shown whole as text is read up to this size; a larger one cannot be
// shown that way (the text view still opens it).
constexpr qint64 kWholeTextBytes = qint64(64) << 20;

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

    std::shared_ptr<const guide::StyledPage> textPage(const QString &file) override
    {
        const std::optional<QString> text = library_.readText(file, kWholeTextBytes);
        if (!text)
            return nullptr;
        return std::make_shared<const guide::StyledPage>(guide::readStyledText(file, *text));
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
    guide::GuideLibrary library_;
};

} // namespace

std::unique_ptr<StyledSource> makeStyledSource(FileStore &store)
{
    return std::make_unique<GuideLibrarySource>(store);
}

} // namespace glimmet
