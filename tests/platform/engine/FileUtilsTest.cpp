/*
 * Checks how file names are turned into paths and contents, using a temporary asset folder that
 * the tests fill themselves. A relative name is looked up in the root and then in the search
 * paths, an absolute one is used directly, and parent segments are refused. FileUtils is a
 * singleton, so its root and search paths are state shared by the tests.
 */
#include <gtest/gtest.h>

#include "EngineTestFiles.h"
#include "platform/engine/FileUtils.h"

using engine::FileUtils;

TEST(FileUtilsTest, RootComesFirstThenSearchPathsInOrder) {
    enginetest::TempAssetRoot root;
    root.writeText("a.txt", "root");
    root.writeText("res/a.txt", "res");
    root.writeText("res/b.txt", "res-b");
    root.writeText("res/panelccs/b.txt", "panel-b");
    root.writeText("res/panelccs/c.txt", "panel-c");
    auto& files = FileUtils::getInstance();
    files.setSearchPaths({"res", "res/panelccs"});

    // Each name settles one step of the order: a.txt is in the root and in res, b.txt in both
    // search paths, c.txt in the last path alone.
    EXPECT_EQ(files.getStringFromFile("a.txt"), "root");
    EXPECT_EQ(files.getStringFromFile("b.txt"), "res-b");
    EXPECT_EQ(files.getStringFromFile("c.txt"), "panel-c");
    EXPECT_EQ(files.fullPathForFilename("c.txt"), root.path("res/panelccs/c.txt"));
    EXPECT_EQ(files.fullPathForFilename("missing.txt"), "");
    EXPECT_FALSE(files.getStringFromFile("missing.txt").has_value());
    // A folder is not a file.
    EXPECT_FALSE(files.isFileExist("res"));
}

TEST(FileUtilsTest, AddSearchPathAppendsOnce) {
    enginetest::TempAssetRoot root;
    auto& files = FileUtils::getInstance();
    files.addSearchPath("res");
    files.addSearchPath("more");
    files.addSearchPath("res");
    // The exact list also needs the search paths to be empty when the test starts.
    EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{"res", "more"}));
}

TEST(FileUtilsTest, RefusesParentSegmentsAndEmptyNames) {
    enginetest::TempAssetRoot root;
    root.writeText("res/x.txt", "x");
    root.writeText("y.txt", "y");
    auto& files = FileUtils::getInstance();
    files.setSearchPaths({"res"});
    // From res, "../y.txt" would lead to the real y.txt, so the empty result is a refusal and not
    // a missing file. A backslash counts as a separator too.
    for (const char* name : {"", "../y.txt", "res/../y.txt", "..", "res/..\\y.txt", "a/../../etc/passwd"})
        EXPECT_EQ(files.fullPathForFilename(name), "") << name;
    // Names that merely contain dots are fine.
    root.writeText("res/a..b.txt", "dots");
    EXPECT_EQ(files.getStringFromFile("a..b.txt"), "dots");
    // The refusal also holds for an absolute name.
    EXPECT_EQ(files.fullPathForFilename(root.path("res/../y.txt")), "");
}

TEST(FileUtilsTest, AbsoluteNamesAreUsedAsTheyAre) {
    enginetest::TempAssetRoot root;
    root.writeText("abs.txt", "abs");
    auto& files = FileUtils::getInstance();
    // With a root that does not exist, the file can be found only through its absolute name.
    files.setAssetRoot("/nonexistent-root");
    EXPECT_EQ(files.getStringFromFile(root.path("abs.txt")), "abs");
    EXPECT_EQ(files.fullPathForFilename(root.path("nope.txt")), "");
}

TEST(FileUtilsTest, DirectoryOf) {
    // The trailing slash is kept, so a file name can be appended directly.
    EXPECT_EQ(FileUtils::directoryOf("res/assests/gameplay.plist"), "res/assests/");
    EXPECT_EQ(FileUtils::directoryOf("/abs/file.fnt"), "/abs/");
    EXPECT_EQ(FileUtils::directoryOf("plain.png"), "");
}
