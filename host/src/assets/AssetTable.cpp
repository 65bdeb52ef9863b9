#include "assets/AssetTable.h"

#include <brotli/decode.h>

#include <algorithm>
#include <cstdint>

#include "assets/Mime.h"

namespace tesk::assets {
namespace {

constexpr std::string_view kStartDocument = "/index.html";

int hexValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes %XX escapes once. Fails on a broken escape or a decoded NUL, so such
// paths never match a key by accident.
std::optional<std::string> percentDecode(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (c == '%') {
      if (i + 2 >= path.size()) return std::nullopt;
      const int hi = hexValue(path[i + 1]);
      const int lo = hexValue(path[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    if (c == '\0') return std::nullopt;
    out.push_back(c);
  }
  return out;
}

}  // namespace

const Entry* AssetTable::find(std::string_view key) const noexcept {
  const auto* last = end();
  const auto* it = std::lower_bound(begin(), last, key, [](const Entry& entry, std::string_view k) {
    return std::string_view(entry.key) < k;
  });
  if (it != last && std::string_view(it->key) == key) return it;
  return nullptr;
}

std::optional<std::string> decompress(const Entry& entry) {
  std::string out(entry.size, '\0');
  std::size_t decoded = entry.size;
  // An empty file still has a valid (tiny) brotli stream; decode it all the same
  // so damaged data is noticed.
  auto* target = reinterpret_cast<std::uint8_t*>(out.data());
  std::uint8_t sink = 0;
  if (entry.size == 0) target = &sink;
  const auto result = BrotliDecoderDecompress(entry.compressedSize, entry.data, &decoded, target);
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != entry.size) return std::nullopt;
  return out;
}

const Entry* resolve(const AssetTable& table, std::string_view requestPath) {
  const Entry* start = table.find(kStartDocument);
  if (requestPath.size() > kMaxRequestPath) return start;
  // The scheme handler gives a bare path, but be safe if a query or fragment slips in.
  const auto cut = requestPath.find_first_of("?#");
  if (cut != std::string_view::npos) requestPath = requestPath.substr(0, cut);

  auto decoded = percentDecode(requestPath);
  if (!decoded) return start;
  std::string path = std::move(*decoded);
  if (path.empty() || path[0] != '/') path.insert(path.begin(), '/');
  if (path == "/") return start;

  if (const auto* exact = table.find(path)) return exact;
  if (const auto* html = table.find(path + ".html")) return html;
  std::string folder = path;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (const auto* index = table.find(folder + "/index.html")) return index;
  return start;
}

std::optional<Response> serve(const AssetTable& table, std::string_view requestPath) {
  const Entry* entry = resolve(table, requestPath);
  if (entry == nullptr) return std::nullopt;
  auto body = decompress(*entry);
  if (!body) return std::nullopt;
  Response response;
  response.key = entry->key;
  response.mimeType = mimeTypeFor(response.key);
  response.body = std::move(*body);
  response.withPolicy = isHtml(response.key);
  return response;
}

}  // namespace tesk::assets
