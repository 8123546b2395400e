// Where the placement files go: beside the program, or in the per-user
// configuration folder.
#include "platform/ProgramFolder.h"
#include "support/Viewer.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace glimmet;

namespace {

// Fault guarded: an installed program run as root wrote its placement
// files into /usr/bin, because root may write there. A folder counts as
// installed by whole path components.
TEST(ProgramFolder, InstalledPrefixesByWholeComponents)
{
    // Near misses stand beside matches: /usr/local/bin lies under /usr, while /usrlocal/bin only
    // shares its first letters. Doubled slashes and ".." have to be resolved before the prefix is
    // compared, so //usr//bin counts and /usr/../home/user/bin, which is /home/user/bin, does not.
    const struct {
        const char *folder;
        bool installed;
    } cases[] = {
        {"/usr/bin", true},
        {"/usr/bin/", true},
        {"/usr", true},
        {"/usr/local/bin", true},
        {"/usr/lib/glimmet", true},
        {"/opt", true},
        {"/opt/glimmet/bin", true},
        {"//usr//bin", true},
        {"/usrlocal/bin", false},
        {"/optional/bin", false},
        {"/home/user/glimmet/build/src/platform/qt", false},
        {"/tmp/usr/bin", false},
        {"/usr/../home/user/bin", false},
        {"/", false},
        {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(ProgramFolder::isInstalled(QString::fromLatin1(c.folder)), c.installed);
    }
}

TEST(ProgramFolder, AFolderReachedThroughALinkCountsWhereItIs)
{
    test::Scratch scratch;
    const QString link = scratch.path(QStringLiteral("bin"));
    // The link's own path lies in the scratch folder, so only following it to /usr/bin can give
    // true. The check of the bare scratch folder below shows that its location alone does not
    // count.
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin"), link));
    EXPECT_TRUE(ProgramFolder::isInstalled(link));
    EXPECT_FALSE(ProgramFolder::isInstalled(scratch.folder()));
}

TEST(ProgramFolder, BesideTheProgramOnlyOutsideAnInstalledPrefix)
{
    test::Scratch scratch;
    // Null when the variable is not set, which the end of the test tells apart from a value that
    // is set but empty.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/glimmet-config-test");
    const QString config = QStringLiteral("/tmp/glimmet-config-test/glimmet");
    const struct {
        const char *name;
        QString programDir;
        QString folder;
    } cases[] = {
        // A build tree keeps its files beside the program, as before.
        {"writable_build_tree", scratch.folder(), QDir::cleanPath(scratch.folder())},
        {"missing_folder", scratch.path(QStringLiteral("no/such/dir")), config},
        {"empty", QString(), config},
        // Whether or not the process may write there (as root it may).
        {"usr_bin", QStringLiteral("/usr/bin"), config},
        {"usr_local_bin", QStringLiteral("/usr/local/bin"), config},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // EXPECT rather than ASSERT: a failing row must not leave the test before the environment
        // is put back.
        EXPECT_EQ(ProgramFolder::placementFolder(c.programDir), c.folder);
    }
    qunsetenv("XDG_CONFIG_HOME");
    // With the variable gone the answer must move to .config under the home folder, so a folder
    // remembered from the calls above would fail here.
    EXPECT_EQ(ProgramFolder::placementFolder(QStringLiteral("/usr/bin")), QDir::homePath() + "/.config/glimmet");
    if (!saved.isNull())
        qputenv("XDG_CONFIG_HOME", saved);
}

TEST(UserGuide, TheInstalledGuideFirstThenTheSourceTreesThenNone)
{
    test::Scratch prefix, source, empty, folderSource;
    // Makes a folder, not a file, under the guide's own name, for the last row.
    ASSERT_TRUE(QDir().mkpath(folderSource.path(QStringLiteral("docs/glimmet.guide"))));
    ASSERT_TRUE(QDir().mkpath(prefix.path(QStringLiteral("bin"))));
    ASSERT_TRUE(QDir().mkpath(prefix.path(QStringLiteral("share/doc/glimmet"))));
    ASSERT_TRUE(QDir().mkpath(source.path(QStringLiteral("docs"))));
    const QString installed = prefix.write(QStringLiteral("share/doc/glimmet/glimmet.guide"), "@node main\n");
    const QString inSource = source.write(QStringLiteral("docs/glimmet.guide"), "@node main\n");
    // The installed guide is looked for from the program's folder: up from bin to the prefix, then
    // down into share/doc/glimmet.
    const QString bin = prefix.path(QStringLiteral("bin"));
    const QString elsewhere = empty.folder();
    const struct {
        const char *name;
        // The first two are the inputs; an empty guide means that none is found.
        QString programDir, sourceDir, guide;
    } cases[] = {
        {"installed_beside_the_prefix", bin, source.folder(), QDir::cleanPath(installed)},
        {"installed_without_a_source_tree", bin, QString(), QDir::cleanPath(installed)},
        {"build_tree_takes_the_source_trees", elsewhere, source.folder(), QDir::cleanPath(inSource)},
        {"neither", elsewhere, empty.folder(), QString()},
        {"nothing_known", QString(), QString(), QString()},
        // A folder of that name is no guide.
        {"folder_is_no_guide", elsewhere, folderSource.folder(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A null and an empty QString compare equal, so the rows without a guide accept either.
        EXPECT_EQ(ProgramFolder::userGuideFor(c.programDir, c.sourceDir), c.guide);
    }
}

} // namespace
