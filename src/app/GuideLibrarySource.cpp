#include "app/StyledSource.h"

namespace glimmet {

namespace {

// Knows no guide until the guide reader serves the styled pages: every file
// then stays with the plain side.
class NoGuides : public StyledSource {
public:
    bool isGuide(const QString &) override { return false; }
    std::shared_ptr<const guide::StyledPage> nodePage(const QString &, const QString &, int) override
    {
        return nullptr;
    }
    std::shared_ptr<const guide::StyledPage> textPage(const QString &) override { return nullptr; }
    std::optional<StyledMatch> find(const QString &, const QString &, int, const QString &) override
    {
        return std::nullopt;
    }
};

} // namespace

std::unique_ptr<StyledSource> makeStyledSource(FileStore &)
{
    return std::make_unique<NoGuides>();
}

} // namespace glimmet
