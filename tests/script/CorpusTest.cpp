// Every guide of the shared corpus (real guides from many authors, with CR LF
// line ends, NUL bytes, broken structure and several encodings), opened with
// glimmet-script: the first page's links are followed one by one, with Back
// between them, and every run must answer each state action and exit 0
// within its time. One test per guide; the corpus folder is read where it
// lies (support/Corpus.h).
#include "ScriptTestSupport.h"
#include "support/Corpus.h"

#include <QDir>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

using namespace glimmet::test;

namespace {

constexpr int kRunTimeoutMs = 20000;

// The guides' paths inside the corpus folder. Listing the tests happens
// without ctest's GLIMMET_SHARED, so the build's default folder stands in.
std::vector<std::string> relativeGuidePaths()
{
    std::vector<std::string> guides;
    const QDir folder(corpusFolder());
    for (const QString &path : corpusGuides())
        guides.push_back(folder.relativeFilePath(path).toStdString());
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
INSTANTIATE_TEST_SUITE_P(Corpus, CorpusGuide, testing::ValuesIn(relativeGuidePaths()), testName);

// Without a corpus no CorpusGuide test exists: this one tells why.
TEST(Corpus, IsPresent)
{
    GLIMMET_SKIP_WITHOUT_CORPUS();
}
