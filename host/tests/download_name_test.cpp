// The rule for where a download is saved.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "downloads/DownloadName.h"
#include "downloads/DownloadPlanner.h"

#include <filesystem>
#include <fstream>

namespace tesk::downloads {
namespace {

// Covers how a suggested name becomes a file name that clashes with nothing. sanitizeFileName
// strips folders and awkward characters, numberedName puts a counter before the extension, and
// firstFreeName tries counters until one is unused. DownloadPlanner joins these with a real folder
// and remembers names it has reserved until they are released, so the planner tests run against a
// temporary directory.
TEST(DownloadName, Sanitize) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"report.md", "report.md"},
      {"My Page.html", "My Page.html"},
      {"../../etc/passwd", "passwd"},
      {"..\\..\\Windows\\win.ini", "win.ini"},
      {"/absolute/path.txt", "path.txt"},
      {"dir/", "download"},
      {".bashrc", "bashrc"},
      {"...hidden", "hidden"},
      {". .x", "x"},
      {"..", "download"},
      {".", "download"},
      {"", "download"},
      {"   ", "download"},
      {"name.", "name"},
      {"name. . ", "name"},
      {"a\nb\tc.txt", "a_b_c.txt"},
      {std::string("a\0b.txt", 7), "a_b.txt"},
      {"what?<>:|*\".csv", "what_______.csv"},
      {"Backup 2026-01-01.zip", "Backup 2026-01-01.zip"},
      {"Заметки.md", "Заметки.md"},
  };
  // Each refused character becomes one underscore, so the seven in the what? case give seven.
  // Leading dots and trailing dots or spaces are dropped instead, and a name with nothing left
  // becomes download.
  for (const auto& [suggested, expected] : cases) EXPECT_EQ(sanitizeFileName(suggested), expected) << suggested;
}

TEST(DownloadName, LongNamesAreCutKeepingTheExtension) {
  const std::string stem(300, 'a');
  const auto name = sanitizeFileName(stem + ".zip");
  // The input is 304 one-byte characters, so the cut can land exactly on the limit; the stem
  // shrinks and the extension stays.
  EXPECT_EQ(name.size(), kMaxNameBytes);
  EXPECT_EQ(name.substr(name.size() - 4), ".zip");

  // Two-byte characters are never split.
  std::string wide;
  // Each é takes two bytes in UTF-8, which makes a 400-byte stem.
  for (int i = 0; i < 200; ++i) wide += "é";
  const auto cut = sanitizeFileName(wide + ".md");
  // At most, not equal: when the room left for the stem is odd, one byte has to stay unused.
  EXPECT_LE(cut.size(), kMaxNameBytes);
  EXPECT_EQ(cut.substr(cut.size() - 3), ".md");
  // Without the 3 bytes of .md the stem must be even in length; an odd one would mean half a
  // character.
  EXPECT_EQ((cut.size() - 3) % 2, 0U);
}

TEST(DownloadName, Numbered) {
  const std::vector<std::tuple<std::string, int, std::string>> cases{
      {"report.md", 0, "report.md"},
      {"report.md", 1, "report (1).md"},
      {"report.md", 12, "report (12).md"},
      {"archive.tar.gz", 2, "archive.tar (2).gz"},
      {"README", 3, "README (3)"},
      {"bashrc", 1, "bashrc (1)"},
  };
  // Zero means no number. The counter goes before the last dot only, hence archive.tar (2).gz.
  for (const auto& [name, n, expected] : cases) EXPECT_EQ(numberedName(name, n), expected) << name << " " << n;
  const auto longName = sanitizeFileName(std::string(300, 'b') + ".zip");
  const auto numbered = numberedName(longName, 7);
  // The name is already at the limit, so the 4 bytes of the counter have to be taken from the
  // stem.
  EXPECT_LE(numbered.size(), kMaxNameBytes);
  EXPECT_EQ(numbered.substr(numbered.size() - 8), " (7).zip");
}

TEST(DownloadName, NeverOverwrites) {
  std::set<std::string> taken{"notes.md", "notes (1).md", "notes (3).md"};
  // Returns true when the name is taken, which is the answer firstFreeName expects from its
  // predicate.
  const auto free = [&](const std::string& name) { return taken.count(name) > 0; };
  // The plain name and number 1 are taken, so the first gap, 2, wins even though 3 is also in use.
  EXPECT_EQ(firstFreeName("notes.md", free), "notes (2).md");
  EXPECT_EQ(firstFreeName("other.md", free), "other.md");
  const auto all = [](const std::string&) { return true; };
  // The search is bounded: when every candidate is taken it ends with an empty result.
  EXPECT_FALSE(firstFreeName("x.md", all));
}

class Planner : public ::testing::Test {
 protected:
  // The running test's name is part of the path, so tests in this fixture do not share a folder.
  // It is also cleared in SetUp, in case an earlier run ended before TearDown.
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("tesk-planner-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  void SetUp() override { std::filesystem::remove_all(folder); }
  void TearDown() override { std::filesystem::remove_all(folder); }
};

TEST_F(Planner, ReservesFreeNamesInTheFolder) {
  DownloadPlanner planner((folder / "Downloads").string());
  const auto first = planner.reserve("../report.md");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name, "report.md");
  EXPECT_EQ(first->path, (folder / "Downloads" / "report.md").string());
  EXPECT_TRUE(std::filesystem::is_directory(folder / "Downloads"));
  // Still running: the next one with the same name goes beside it.
  EXPECT_EQ(planner.reserve("report.md")->name, "report (1).md");
  // No file was written, so the reservation alone held the name and releasing it makes the plain
  // name available again.
  planner.release("report.md");
  EXPECT_EQ(planner.reserve("report.md")->name, "report.md");
}

TEST_F(Planner, SkipsFilesAndDanglingLinksOnDisk) {
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "a.txt") << "kept";
  // The link's target does not exist. A check that follows links would call this name free, so the
  // planner has to notice the link itself.
  std::filesystem::create_symlink(folder / "nowhere", folder / "a (1).txt");
  DownloadPlanner planner(folder.string());
  EXPECT_EQ(planner.reserve("a.txt")->name, "a (2).txt");
}

TEST_F(Planner, NothingWhenTheFolderCannotBeMade) {
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "file") << "not a folder";
  // A regular file sits where a parent folder is needed, so creating sub fails.
  DownloadPlanner planner((folder / "file" / "sub").string());
  EXPECT_FALSE(planner.reserve("x.md"));
}

}  // namespace
}  // namespace tesk::downloads
