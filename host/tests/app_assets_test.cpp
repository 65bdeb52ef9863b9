// The real front-end build: every file is packed, served with its type and its exact bytes.
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "assets/AssetTable.h"
#include "assets/GeneratedTables.h"
#include "assets/Mime.h"
#include "policy/SecurityPolicy.h"

namespace tesk::assets {
namespace {

TEST(AppAssets, EveryFileOfTheBuildIsServedWithItsTypeAndBytes) {
  const auto files = testing::readFolder(TESK_DIST_DIR);
  const auto table = generated::appAssets();
  // With an empty folder the loop below would check nothing and still pass.
  ASSERT_FALSE(files.empty());
  // Equal counts catch a packed entry that has no file on disk, which the loop over the files
  // cannot see.
  EXPECT_EQ(table.size(), files.size());
  for (const auto& [key, bytes] : files) {
    const auto response = serve(table, key);
    ASSERT_TRUE(response) << key;
    // An unknown path is answered with the start document, so a response alone does not prove the
    // file was packed; the key does.
    EXPECT_EQ(response->key, key);
    EXPECT_EQ(response->mimeType, mimeTypeFor(key)) << key;
    EXPECT_EQ(response->body, bytes) << key;
    EXPECT_EQ(response->withPolicy, isHtml(key)) << key;
  }
}

TEST(AppAssets, ScriptsStylesAndFontsHaveTheirTypes) {
  // A real build holds at least its main module, one style sheet and the start document.
  const auto table = generated::appAssets();
  int scripts = 0;
  int html = 0;
  for (const auto& entry : table) {
    const auto type = mimeTypeFor(entry.key);
    if (type == "text/javascript") ++scripts;
    if (type == "text/html") ++html;
    const std::string_view key(entry.key);
    // The length test comes first because key.size() - 3 is unsigned and would wrap around for a
    // shorter key.
    if (key.size() > 3 && key.substr(key.size() - 3) == ".js") {
      EXPECT_EQ(type, "text/javascript") << key;
    }
    if (key.size() > 4 && key.substr(key.size() - 4) == ".css") {
      EXPECT_EQ(type, "text/css") << key;
    }
    if (key.size() > 6 && key.substr(key.size() - 6) == ".woff2") {
      EXPECT_EQ(type, "font/woff2") << key;
    }
  }
  EXPECT_GE(scripts, 1);
  EXPECT_GE(html, 1);
}

TEST(AppAssets, UnknownRoutesGetTheStartDocumentWithThePolicy) {
  const auto table = generated::appAssets();
  // Covers the empty path, a folder, a missing file with a script ending and a percent-encoded
  // "..": each must fall back to the start document rather than fail.
  for (const char* path : {"", "/", "/page/abc", "/assets/", "/assets/nothing.js", "/%2e%2e/secret"}) {
    const auto response = serve(table, path);
    ASSERT_TRUE(response) << path;
    EXPECT_EQ(response->key, "/index.html") << path;
    EXPECT_TRUE(response->withPolicy) << path;
    EXPECT_NE(response->body.find("id=\"root\""), std::string::npos) << path;
  }
}

TEST(AppAssets, PackedSmallerThanTheBuild) {
  std::size_t original = 0;
  std::size_t packed = 0;
  for (const auto& entry : generated::appAssets()) {
    original += entry.size;
    packed += entry.compressedSize;
  }
  // Compares totals, so a single small file may grow when compressed. An empty table fails too,
  // since 0 is not less than 0.
  EXPECT_LT(packed, original);
}

}  // namespace
}  // namespace tesk::assets
