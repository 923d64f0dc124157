// Which folder holds the data: the program folder when it can, else a per-user folder seeded
// from the sample data.

#include "shell/ProgramFolder.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using testing_support::ReadAll;
using testing_support::WriteAll;

namespace {

// Each test gets a fresh temporary folder holding the three candidates passed to ChooseDataFolder:
// "program", "share" and the user folder "home/dolvane". None of them exists until a test creates
// it.
class DataFolderTest : public testing::Test
{
protected:
    // Joins the relative name to the temporary root with a single slash and does no normalisation,
    // so a name must not start with a slash.
    QString path(const QString& relative) const { return m_dir.path() + u'/' + relative; }

    // A folder of data as it ships, with the programs beside it when asked.
    void MakeData(const QString& folder, bool withPrograms) const
    {
        // mkpath also creates the parent folder. UsersData is left empty so a test can check that
        // an empty folder is still recreated in the user folder.
        QDir().mkpath(path(folder + "/UsersData"));
        QDir().mkpath(path(folder + "/UsersLog"));
        QDir().mkpath(path(folder + "/ViewData"));
        WriteAll(path(folder + "/ExpressCompany.xml"), "<Catalog/>");
        WriteAll(path(folder + "/UsersLog/PrintLog.xml"), "<PrintLog/>");
        WriteAll(path(folder + "/ViewData/A.png"), "png");
        // The executable and library are only added when asked, so tests can check that seeding
        // copies data and never programs.
        if (withPrograms) {
            WriteAll(path(folder + "/Dolvane"), "elf");
            // The owner needs execute permission here so "Dolvane" is an executable file like the
            // real program.
            QFile::setPermissions(path(folder + "/Dolvane"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            WriteAll(path(folder + "/Auxiliary.so"), "elf");
        }
    }

    // The arguments are the program folder, the shared data folder and the user folder, in that
    // order. The returned path is the folder that was picked.
    QString Choose() const
    {
        return ChooseDataFolder(path("program"), path("share"), path("home/dolvane"));
    }

    // Removed with its contents when the fixture is destroyed after each test.
    QTemporaryDir m_dir;
};

TEST_F(DataFolderTest, WritableProgramFolderWithDataKeepsEverything)
{
    // Both candidates hold data. The writable program folder wins, so the user folder is never
    // created (checked below).
    MakeData("program", true);
    MakeData("share", false);
    EXPECT_EQ(Choose(), path("program"));
    EXPECT_FALSE(QFileInfo::exists(path("home/dolvane")));
}

TEST_F(DataFolderTest, ReadOnlyPortableFolderSeedsTheUserFolderWithItsDataOnly)
{
    // Root ignores the owner permission bits, so the program folder would still be writable and
    // the test would prove nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write any folder";
    MakeData("program", true);
    // Dropping WriteOwner makes the program folder unwritable while keeping it readable and
    // listable.
    QFile::setPermissions(path("program"), QFile::ReadOwner | QFile::ExeOwner);
    const QString chosen = Choose();
    // Write permission is restored before any check, so the temporary folder can still be deleted
    // even if an expectation fails.
    QFile::setPermissions(path("program"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(chosen, path("home/dolvane"));
    // "share" is never created in this test, so the copied file can only have come from the
    // program folder's own data.
    EXPECT_EQ(ReadAll(path("home/dolvane/ViewData/A.png")), "png");
    EXPECT_FALSE(QFileInfo::exists(path("home/dolvane/Dolvane")));
}

TEST_F(DataFolderTest, SystemInstallSeedsTheUserFolderOnceAndThenLeavesItAlone)
{
    // The program folder has no data files, so the shared folder is the seed source.
    QDir().mkpath(path("program")); // the programs only, no data
    WriteAll(path("program/Dolvane"), "elf");
    MakeData("share", false);

    ASSERT_EQ(Choose(), path("home/dolvane"));
    EXPECT_EQ(ReadAll(path("home/dolvane/ExpressCompany.xml")), "<Catalog/>");
    EXPECT_EQ(ReadAll(path("home/dolvane/UsersLog/PrintLog.xml")), "<PrintLog/>");
    EXPECT_EQ(ReadAll(path("home/dolvane/ViewData/A.png")), "png");
    // Even though the shipped UsersData folder is empty, it is recreated.
    EXPECT_TRUE(QFileInfo(path("home/dolvane/UsersData")).isDir());
    EXPECT_FALSE(QFileInfo::exists(path("home/dolvane/Dolvane")));

    // The user's changes and deletions stay on every later start.
    WriteAll(path("home/dolvane/ExpressCompany.xml"), "<Catalog>mine</Catalog>");
    // On the second start, ChooseDataFolder must neither restore the deleted file nor overwrite
    // the edited one.
    QFile::remove(path("home/dolvane/ViewData/A.png"));
    ASSERT_EQ(Choose(), path("home/dolvane"));
    EXPECT_EQ(ReadAll(path("home/dolvane/ExpressCompany.xml")), "<Catalog>mine</Catalog>");
    EXPECT_FALSE(QFileInfo::exists(path("home/dolvane/ViewData/A.png")));
}

TEST_F(DataFolderTest, SeedCutShortIsTakenUpWithoutOverwritingWhatIsThere)
{
    // A full shared seed, plus a user folder that already holds only an edited log.
    MakeData("share", false);
    // Cut short before the catalog; the log already holds a record of the user's.
    QDir().mkpath(path("home/dolvane/UsersLog"));
    // Choosing must keep this existing file (checked below) and copy only what is missing: the
    // catalog and the image.
    WriteAll(path("home/dolvane/UsersLog/PrintLog.xml"), "<PrintLog><String/></PrintLog>");

    ASSERT_EQ(Choose(), path("home/dolvane"));
    EXPECT_EQ(ReadAll(path("home/dolvane/ExpressCompany.xml")), "<Catalog/>");
    EXPECT_EQ(ReadAll(path("home/dolvane/UsersLog/PrintLog.xml")),
              "<PrintLog><String/></PrintLog>");
    EXPECT_EQ(ReadAll(path("home/dolvane/ViewData/A.png")), "png");
}

} // namespace
