/*
 * Decompresses the start document during construction, scans its text for root-relative addresses
 * and starts a background task for each one the table holds. A request then goes through resolve
 * to body, which takes a warmed entry's shared result, waiting if it is still being made, or
 * decompresses any other entry on the spot without keeping it. The warm list is filled only by the
 * constructor, and a null body means damaged data throughout.
 */
#include "assets/WarmAssets.h"

#include <algorithm>

#include "assets/Mime.h"

namespace tesk::assets {
namespace {

constexpr std::string_view kStartDocument = "/index.html";

WarmAssets::Body decompressShared(const Entry* entry) {
  auto bytes = decompress(*entry);
  if (!bytes) return nullptr;
  return std::make_shared<const std::string>(std::move(*bytes));
}

}  // namespace

std::vector<std::string> namedAssets(std::string_view html) {
  std::vector<std::string> keys;
  for (const std::string_view attribute : {"src=\"", "href=\""}) {
    for (auto at = html.find(attribute); at != std::string_view::npos; at = html.find(attribute, at + 1)) {
      // Only whole attribute names: "data-src" is not "src".
      if (at > 0 && html[at - 1] != ' ' && html[at - 1] != '\n' && html[at - 1] != '\t') continue;
      const auto start = at + attribute.size();
      const auto end = html.find('"', start);
      // No quote follows, so no later match of this attribute can exist either.
      if (end == std::string_view::npos) break;
      const auto value = html.substr(start, end - start);
      // Skips "//host/x" as well as relative and absolute addresses.
      if (value.size() < 2 || value[0] != '/' || value[1] == '/') continue;  // not root-relative
      if (std::find(keys.begin(), keys.end(), value) == keys.end()) keys.emplace_back(value);
    }
  }
  return keys;
}

// Keeps a reference, so the table must outlive this object.
WarmAssets::WarmAssets(const AssetTable& table) : table_(table) {
  const Entry* start = table.find(kStartDocument);
  if (start == nullptr) return;
  // The start document is small: decompressing it here tells which assets to warm.
  Body document = decompressShared(start);
  // An already fulfilled promise lets the start document sit in the same list as the background
  // results.
  std::promise<Body> ready;
  ready.set_value(document);
  warm_.emplace_back(start, ready.get_future().share());
  if (!document) return;
  for (const auto& key : namedAssets(*document)) {
    const Entry* entry = table.find(key);
    // Keeps a document that links to itself from being decompressed twice.
    if (entry == nullptr || isWarm(*entry)) continue;
    // Without launch::async the work could be deferred until the first get().
    warm_.emplace_back(entry, std::async(std::launch::async, decompressShared, entry).share());
  }
}

bool WarmAssets::isWarm(const Entry& entry) const noexcept {
  // Entries are matched by address, so they must come from this same table.
  return std::any_of(warm_.begin(), warm_.end(), [&](const auto& item) { return item.first == &entry; });
}

WarmAssets::Body WarmAssets::body(const Entry& entry) const {
  for (const auto& [warmEntry, future] : warm_) {
    if (warmEntry == &entry) return future.get();
  }
  return decompressShared(&entry);
}

std::optional<WarmAssets::Response> WarmAssets::serve(std::string_view requestPath) const {
  const Entry* entry = resolve(table_, requestPath);
  if (entry == nullptr) return std::nullopt;
  auto bytes = body(*entry);
  if (!bytes) return std::nullopt;
  Response response;
  response.key = entry->key;
  response.mimeType = mimeTypeFor(response.key);
  response.body = std::move(bytes);
  response.withPolicy = isHtml(response.key);
  return response;
}

}  // namespace tesk::assets
