// The read-only table of packed assets and the rules for serving it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tesk::assets {

/// One packed file: its absolute path key and its brotli-compressed bytes.
struct Entry {
  const char* key;
  const unsigned char* data;
  std::size_t compressedSize;
  std::size_t size;  // decompressed size, checked when served
};

/// A sorted, immutable view over generated entries; lookups are binary searches.
class AssetTable {
 public:
  constexpr AssetTable() noexcept = default;
  constexpr AssetTable(const Entry* entries, std::size_t count) noexcept
      : entries_(entries), count_(count) {}

  /// The entry whose key is exactly `key` ("/index.html"), or nullptr.
  [[nodiscard]] const Entry* find(std::string_view key) const noexcept;

  [[nodiscard]] const Entry* begin() const noexcept { return entries_; }
  [[nodiscard]] const Entry* end() const noexcept { return entries_ + count_; }
  [[nodiscard]] std::size_t size() const noexcept { return count_; }

 private:
  const Entry* entries_ = nullptr;
  std::size_t count_ = 0;
};

/// The original bytes of an entry, or nothing when the packed data is damaged.
[[nodiscard]] std::optional<std::string> decompress(const Entry& entry);

/// Longest request path considered; anything longer lands on the start document.
inline constexpr std::size_t kMaxRequestPath = 4096;

/// Finds the entry for a request path: the path itself, then with ".html",
/// then with "/index.html", and finally "/index.html". Empty means "/index.html".
/// Malformed paths (too long, NUL, bad escapes) go straight to the start document.
[[nodiscard]] const Entry* resolve(const AssetTable& table, std::string_view requestPath);

/// What the host answers for one request.
struct Response {
  std::string key;           // the key that was served
  std::string_view mimeType;
  std::string body;          // decompressed bytes
  bool withPolicy = false;   // only ".html" documents carry the content security policy
};

/// Serves a request path; nothing only when the table has no start document
/// or the matching entry cannot be decompressed.
[[nodiscard]] std::optional<Response> serve(const AssetTable& table, std::string_view requestPath);

}  // namespace tesk::assets
