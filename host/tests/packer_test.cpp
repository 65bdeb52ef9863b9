// The packer as a program: what it emits and what it refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the packer binary through the shell on a throwaway folder and judges it by exit status and
// by the source it writes. Each test fills the in folder with write, calls pack, then looks at the
// output with read or checks that it is absent. TempDir owns the folder and deletes it when the
// test ends, so output files belong inside its path.
struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("tesk-pack-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path);
    fs::create_directories(path / "in");
  }
  ~TempDir() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing, as an exception leaving a
    // destructor would end the test program.
    fs::remove_all(path, ignored);
  }
  // A copy would delete the same folder a second time, possibly while the other object still uses
  // it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  void write(const std::string& name, const std::string& bytes) const {
    fs::create_directories((path / "in" / name).parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the packer starts.
    std::ofstream(path / "in" / name, std::ios::binary) << bytes;
  }
};

int pack(const fs::path& in, const fs::path& out, const std::string& symbol) {
  // Single quotes keep each argument whole, so the symbol with spaces reaches the packer as one
  // word. They would break on a path containing a single quote.
  const std::string command = std::string("'") + TESK_PACK_BIN + "' '" + in.string() + "' '" + out.string() + "' '" +
                              symbol + "' >/dev/null 2>&1";
  // This is the raw status from system, so compare it with zero only.
  return std::system(command.c_str());
}

std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Packer, EmitsSortedKeysForEveryFile) {
  TempDir dir;
  dir.write("index.html", "<p>x</p>");
  dir.write("b/z.js", "z");
  // An empty file must still get its entry.
  dir.write("a.css", "");
  dir.write("b/a.js", std::string(5000, 'q'));
  ASSERT_EQ(pack(dir.path / "in", dir.path / "out.cpp", "someTable"), 0);
  const auto source = read(dir.path / "out.cpp");
  // Offsets in the generated text stand for the order of the entries, which must be by key
  // although the files were written in another order.
  const auto a = source.find("{\"/a.css\"");
  const auto ba = source.find("{\"/b/a.js\"");
  const auto bz = source.find("{\"/b/z.js\"");
  const auto index = source.find("{\"/index.html\"");
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(ba, std::string::npos);
  ASSERT_NE(bz, std::string::npos);
  ASSERT_NE(index, std::string::npos);
  EXPECT_LT(a, ba);
  EXPECT_LT(ba, bz);
  EXPECT_LT(bz, index);
  EXPECT_NE(source.find("AssetTable someTable()"), std::string::npos);
  EXPECT_NE(source.find(", 5000},"), std::string::npos);  // the original size is recorded
  EXPECT_FALSE(fs::exists(dir.path / "out.cpp.tmp"));
}

TEST(Packer, Refuses) {
  TempDir dir;
  EXPECT_NE(pack(dir.path / "in", dir.path / "empty.cpp", "t"), 0);            // no files
  EXPECT_NE(pack(dir.path / "missing", dir.path / "missing.cpp", "t"), 0);     // no folder
  dir.write("index.html", "x");
  EXPECT_NE(pack(dir.path / "in", dir.path / "bad.cpp", "not an identifier"), 0);
  EXPECT_NE(pack(dir.path / "in", dir.path / "bad.cpp", "9lives"), 0);
  // A double quote in a file name would end the string literal that holds the key in the generated
  // source.
  dir.write("quote\".js", "x");
  EXPECT_NE(pack(dir.path / "in", dir.path / "quote.cpp", "t"), 0);
  EXPECT_FALSE(fs::exists(dir.path / "quote.cpp"));
}

}  // namespace
