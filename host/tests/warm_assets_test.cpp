// The start document and what it names are decompressed ahead and served shared.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "assets/GeneratedTables.h"
#include "assets/Mime.h"
#include "assets/WarmAssets.h"

namespace tesk::assets {
namespace {

TEST(WarmAssets, NamedAssetsAreRootRelativeSourcesAndLinks) {
  struct Case {
    const char* html;
    std::vector<std::string> keys;
  };
  const std::vector<Case> cases{
      {R"(<script type="module" src="/assets/a.js"></script><link rel="stylesheet" href="/assets/b.css">)",
       {"/assets/a.js", "/assets/b.css"}},
      {R"(<link rel="icon" href="/logo.svg"><img src="/logo.svg">)", {"/logo.svg"}},
      {R"(<link rel="preload" href="/assets/f.woff2" as="font" type="font/woff2" crossorigin="">)", {"/assets/f.woff2"}},
      {R"(<a href="https://example.com/x"></a><script src="//cdn.example/x.js"></script>)", {}},
      {R"(<img data-src="/lazy.png"><a href="relative.html"></a><a href="/"></a>)", {}},
      {R"(<script src="/cut)", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(namedAssets(c.html), c.keys) << c.html;
}

TEST(WarmAssets, TheBuildIsServedWithItsBytesAndItsStartAssetsAreWarm) {
  const auto files = testing::readFolder(TESK_DIST_DIR);
  const auto table = generated::appAssets();
  const WarmAssets warm(table);
  for (const auto& [key, bytes] : files) {
    const auto response = warm.serve(key);
    ASSERT_TRUE(response && response->body) << key;
    EXPECT_EQ(response->key, key);
    EXPECT_EQ(response->mimeType, mimeTypeFor(key)) << key;
    EXPECT_EQ(*response->body, bytes) << key;
    EXPECT_EQ(response->withPolicy, isHtml(key)) << key;
  }
  // The start document names the main module and its style sheet: both are warm and
  // served from one shared copy; anything else is made afresh on each request.
  const auto named = namedAssets(files.at("/index.html"));
  int scripts = 0;
  for (const auto& key : named) {
    const Entry* entry = table.find(key);
    ASSERT_NE(entry, nullptr) << key;
    EXPECT_TRUE(warm.isWarm(*entry)) << key;
    if (mimeTypeFor(key) == "text/javascript") ++scripts;
    EXPECT_EQ(warm.serve(key)->body.get(), warm.serve(key)->body.get()) << key;
  }
  EXPECT_GE(scripts, 1);
  // The fonts the first screen draws with are preloaded by the start document, so warm too.
  EXPECT_TRUE(std::any_of(named.begin(), named.end(), [](const std::string& key) { return mimeTypeFor(key) == "font/woff2"; }));
  EXPECT_TRUE(warm.isWarm(*table.find("/index.html")));
  EXPECT_EQ(warm.serve("/")->body.get(), warm.serve("/no/such/page")->body.get());
  for (const auto& [key, bytes] : files) {
    if (warm.isWarm(*table.find(key))) continue;
    EXPECT_NE(warm.serve(key)->body.get(), warm.serve(key)->body.get()) << key;
    break;
  }
}

TEST(WarmAssets, DamagedOrMissingStartDocumentServesNothing) {
  static const unsigned char garbage[] = {0x1b, 0xff, 0x00, 0x13, 0x37};
  const Entry damaged[] = {{"/index.html", garbage, sizeof garbage, 100}};
  const AssetTable damagedTable(damaged, 1);
  const WarmAssets warm(damagedTable);
  EXPECT_FALSE(warm.serve("/"));
  EXPECT_FALSE(warm.serve("/index.html"));

  const AssetTable empty;
  const WarmAssets none(empty);
  EXPECT_FALSE(none.serve("/"));
}

}  // namespace
}  // namespace tesk::assets
