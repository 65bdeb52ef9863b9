// Lookup, fallback and serving rules, over a small packed fixture site.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestFiles.h"
#include "assets/AssetTable.h"
#include "assets/GeneratedTables.h"
#include "assets/Mime.h"

namespace tesk::assets {
namespace {

// Feeds request paths to the asset table built from the fixture site and checks which entry
// answers, with what type, policy flag and bytes. A path goes through serve, which resolves it to
// an entry, falling back to the start document, and decompresses that entry; servedKey reduces the
// result to a comparable string. Other tests call find and decompress directly, so exact lookup
// and damage handling are checked apart from the fallback. Small hand-built tables stand in where
// the fixture cannot show a failure.
std::string servedKey(std::string_view path) {
  const auto response = serve(generated::fixtureAssets(), path);
  return response ? response->key : std::string("<nothing>");
}

// The expected key is that of the entry that answers, which differs from the path whenever a
// fallback step was taken.
struct Case {
  const char* path;
  const char* key;
};

TEST(AssetTable, FallbackChain) {
  const std::vector<Case> cases{
      {"", "/index.html"},
      {"/", "/index.html"},
      {"/index.html", "/index.html"},
      {"/about.html", "/about.html"},
      {"/about", "/about.html"},               // path + ".html"
      {"/docs", "/docs/index.html"},           // path + "/index.html"
      {"/docs/", "/docs/index.html"},
      {"/docs/index", "/docs/index.html"},
      {"/nowhere", "/index.html"},             // then the start document
      {"/assets/missing-123.js", "/index.html"},
      {"/assets/app-abc123.js", "/assets/app-abc123.js"},
      {"/notes", "/notes"},
      {"logo.svg", "/logo.svg"},               // a relative path is read from the root
      {"/page/abc#/home", "/index.html"},
      {"/about?x=1", "/about.html"},
  };
  for (const auto& c : cases) EXPECT_EQ(servedKey(c.path), c.key) << "path: " << c.path;
}

TEST(AssetTable, HostilePathsLandOnTheStartDocument) {
  // The explicit length of 12 (6 for /about, 1 for the NUL, 5 for .html) keeps the bytes after the
  // NUL, which a plain C string would drop.
  const std::string nul("/about\0.html", 12);
  // Held as std::string, not const char*, so the NUL case keeps its full length and the long paths
  // can be built by size, one of them a single byte over kMaxRequestPath.
  const std::vector<std::string> cases{
      "/../index.html",
      "/../../etc/passwd",
      "/%2e%2e/%2e%2e/etc/passwd",
      "/assets/%2E%2E/about.html",
      "/%00",
      "/about%00.html",
      nul,
      "/%",
      "/%zz",
      "/%4",
      std::string(kMaxRequestPath + 1, 'a'),
      "/" + std::string(100000, '/'),
      "\\about.html",
      "/about.html/../../x",
  };
  for (const auto& path : cases) {
    // Only the first 40 bytes are printed, since one path is 100001 bytes long.
    EXPECT_EQ(servedKey(path), "/index.html") << "path of " << path.size() << " bytes: " << path.substr(0, 40);
  }
}

TEST(AssetTable, PercentEscapesAreDecodedOnce) {
  EXPECT_EQ(servedKey("/%61bout.html"), "/about.html");
  // %25 decodes to a percent sign, so one pass yields /%61bout.html, which matches no key and
  // falls back. A second pass would turn it into /about.html.
  EXPECT_EQ(servedKey("/%2561bout.html"), "/index.html");
}

TEST(AssetTable, PolicyOnlyOnHtml) {
  const std::vector<std::pair<const char*, bool>> cases{
      {"/index.html", true}, {"/about", true},           {"/docs/", true},
      {"/logo.svg", false},  {"/assets/app-abc123.js", false}, {"/assets/style-x1.css", false},
      {"/notes", false},     {"/assets/noise-z9.woff2", false},
  };
  // The flag follows the entry served, not the spelling of the request: /about and /docs/ have no
  // .html ending but resolve to HTML entries.
  for (const auto& [path, policy] : cases) {
    const auto response = serve(generated::fixtureAssets(), path);
    ASSERT_TRUE(response) << path;
    EXPECT_EQ(response->withPolicy, policy) << path;
  }
}

TEST(AssetTable, EveryEntryDecompressesToItsFile) {
  const auto files = testing::readFolder(TESK_FIXTURE_DIR);
  const auto table = generated::fixtureAssets();
  // Equal counts, together with finding each file below, leave no room for an entry without a
  // file, as long as keys are unique.
  ASSERT_EQ(table.size(), files.size());
  for (const auto& [key, bytes] : files) {
    const auto* entry = table.find(key);
    ASSERT_NE(entry, nullptr) << key;
    const auto body = decompress(*entry);
    ASSERT_TRUE(body) << key;
    EXPECT_EQ(*body, bytes) << key;
  }
}

TEST(AssetTable, KeysAreSortedAndFindIsExact) {
  const auto table = generated::fixtureAssets();
  // Stops one short of the end because each step compares an entry with its successor. The strict
  // comparison also rules out duplicate keys.
  for (const auto* it = table.begin(); it + 1 < table.end(); ++it) {
    EXPECT_LT(std::string_view(it->key), std::string_view((it + 1)->key));
  }
  // serve answers /about through its fallback, but find must not: it adds no extension or leading
  // slash and does not fold case.
  EXPECT_EQ(table.find("/about"), nullptr);
  EXPECT_EQ(table.find("about.html"), nullptr);
  EXPECT_EQ(table.find("/ABOUT.HTML"), nullptr);
  EXPECT_EQ(table.find(""), nullptr);
  EXPECT_EQ(AssetTable().find("/index.html"), nullptr);
}

TEST(AssetTable, DamagedDataIsNotServed) {
  static const unsigned char garbage[] = {0x1b, 0xff, 0x00, 0x13, 0x37};
  // The last two fields are the length of the packed bytes and the size expected after
  // decompression.
  const Entry entries[] = {{"/index.html", garbage, sizeof garbage, 100}};
  const AssetTable table(entries, 1);
  EXPECT_FALSE(decompress(entries[0]));
  // The key is found here, so the empty result comes from the failed decompression and not from
  // the lookup.
  EXPECT_FALSE(serve(table, "/"));
}

TEST(AssetTable, WrongSizeIsDamage) {
  const auto table = generated::fixtureAssets();
  // Works on a copy, so the table keeps its true size for other checks.
  Entry entry = *table.find("/about.html");
  entry.size += 1;
  EXPECT_FALSE(decompress(entry));
  // Starting from true size plus one, subtracting two gives true size minus one, so both a too
  // large and a too small record are tried.
  entry.size -= 2;
  EXPECT_FALSE(decompress(entry));
}

TEST(AssetTable, NoStartDocumentMeansNothingToServe) {
  const auto fixture = generated::fixtureAssets();
  const Entry* about = fixture.find("/about.html");
  // A pointer and a count of 1 make a table of just this entry, without the start document beside
  // it.
  const AssetTable table(about, 1);
  // The .html step still finds the entry, while /missing runs out of steps because the last one
  // needs /index.html.
  EXPECT_EQ(serve(table, "/about")->key, "/about.html");
  EXPECT_FALSE(serve(table, "/missing"));
}

TEST(Mime, TypesByExtension) {
  // The extension is what follows the last dot of the last path segment, in either case:
  // /dir.js/notes has none, and /a. has an empty one. Both get the octet-stream default.
  const std::vector<std::pair<const char*, const char*>> cases{
      {"/index.html", "text/html"},
      {"/assets/a.js", "text/javascript"},
      {"/assets/a.mjs", "text/javascript"},
      {"/assets/a.css", "text/css"},
      {"/logo.svg", "image/svg+xml"},
      {"/a.png", "image/png"},
      {"/a.webp", "image/webp"},
      {"/favicon.ico", "image/x-icon"},
      {"/a.woff", "font/woff"},
      {"/a.woff2", "font/woff2"},
      {"/a.ttf", "font/ttf"},
      {"/A.HTML", "text/html"},
      {"/a.json", "application/json"},
      {"/a.wasm", "application/wasm"},
      {"/a.map", "application/octet-stream"},
      {"/notes", "application/octet-stream"},
      {"/dir.js/notes", "application/octet-stream"},
      {"/a.", "application/octet-stream"},
      {"", "application/octet-stream"},
  };
  for (const auto& [key, type] : cases) EXPECT_EQ(mimeTypeFor(key), type) << key;
}

TEST(Mime, ServedTypes) {
  const std::vector<std::pair<const char*, const char*>> cases{
      {"/", "text/html"},
      {"/assets/app-abc123.js", "text/javascript"},
      {"/assets/style-x1.css", "text/css"},
      {"/assets/noise-z9.woff2", "font/woff2"},
      {"/logo.svg", "image/svg+xml"},
  };
  // The type comes from the resolved entry, so a bare slash is text/html although the path has no
  // extension.
  for (const auto& [path, type] : cases) EXPECT_EQ(serve(generated::fixtureAssets(), path)->mimeType, type) << path;
}

}  // namespace
}  // namespace tesk::assets
