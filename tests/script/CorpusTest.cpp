// Every guide of the shared corpus (real guides from many authors, with CR LF
// line ends, NUL bytes, broken structure and several encodings), opened with
// glimmet-script: the first page's links are followed one by one, with Back
// between them, and every run must answer each state action and exit 0
// within its time. One test per guide; the corpus folder is read where it
// lies and skipped when it is absent.
#include "ScriptTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

using namespace glimmet::test;

namespace {

constexpr int kRunTimeoutMs = 20000;

// GLIMMET_SHARED names the shared folder at run time; listing the tests
// happens without it, so the build's own default stands in then.
QString corpusFolder()
{
    const char *env = std::getenv("GLIMMET_SHARED");
    const QString shared = env ? QString::fromLocal8Bit(env) : QStringLiteral(GLIMMET_DEFAULT_SHARED);
    const QDir corpus(QDir(shared).filePath(QStringLiteral("corpus")));
    return corpus.exists() ? corpus.absolutePath() : QString();
}

// Guides are the files whose names end in "guide", letter case ignored.
std::vector<std::string> corpusGuides()
{
    std::vector<std::string> guides;
    const QString folder = corpusFolder();
    if (folder.isEmpty())
        return guides;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String("guide"), Qt::CaseInsensitive))
            guides.push_back(QDir(folder).relativeFilePath(path).toStdString());
    }
    std::sort(guides.begin(), guides.end());
    return guides;
}

std::string testName(const testing::TestParamInfo<std::string> &info)
{
    std::string name;
    for (char c : info.param)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + "_" + std::to_string(info.index); // unique even when two names fold alike
}

bool isState(const QByteArray &line)
{
    return QJsonDocument::fromJson(line).object().contains(QLatin1String("title"));
}

} // namespace

// The parameter: the guide's path inside the corpus folder, in UTF-8.
class CorpusGuide : public testing::TestWithParam<std::string> {};

TEST_P(CorpusGuide, FollowsEveryLinkOfTheFirstPageAndEndsWithAState)
{
    const QString path = QDir(corpusFolder()).filePath(QString::fromStdString(GetParam()));
    ScriptSession run(kRunTimeoutMs);
    ASSERT_TRUE(run.started());
    run.send(script({QStringLiteral("start ") + path, QStringLiteral("state")}));
    const std::optional<QByteArray> first = run.readLine();
    ASSERT_TRUE(first && isState(*first)) << "no state after the start; stderr: " << run.errorText().constData();

    QStringList actions;
    int clicks = 0;
    const QJsonArray buttons = array(QJsonDocument::fromJson(*first).object(), "buttons");
    for (int k = 0; k < buttons.size(); ++k) {
        if (!buttons[k].toObject().value(QLatin1String("visible")).toBool())
            continue;
        actions += {QStringLiteral("click %1").arg(k), QStringLiteral("state"), QStringLiteral("back")};
        ++clicks;
    }
    actions += QStringLiteral("state");
    run.send(script(actions));

    QList<QByteArray> rest;
    ASSERT_TRUE(run.finish(rest)) << "no end within " << kRunTimeoutMs << " ms after " << rest.size()
                                  << " lines";
    EXPECT_TRUE(run.exitedNormally()) << run.errorText().constData();
    EXPECT_EQ(run.exitCode(), 0);
    ASSERT_EQ(rest.size(), clicks + 1);
    for (const QByteArray &line : rest)
        EXPECT_TRUE(isState(line)) << line.left(200).constData();
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusGuide);
INSTANTIATE_TEST_SUITE_P(Corpus, CorpusGuide, testing::ValuesIn(corpusGuides()), testName);

TEST(Corpus, IsPresent)
{
    if (corpusFolder().isEmpty())
        GTEST_SKIP() << "no corpus folder beside the checkout";
    EXPECT_FALSE(corpusGuides().empty());
}
