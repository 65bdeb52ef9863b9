/*
 * Picks a media type by comparing the key's extension, ignoring case, with a fixed table; the HTML
 * test uses the same extension rule, so the two agree.
 */
#include "assets/Mime.h"

#include <array>
#include <cctype>
#include <utility>

namespace tesk::assets {
namespace {

// Only `text` is folded, so `lower` must already be in lower case.
bool equalsLower(std::string_view text, std::string_view lower) noexcept {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (static_cast<char>(std::tolower(c)) != lower[i]) return false;
  }
  return true;
}

// Looks for the dot only after the last slash, so "/v1.2/readme" has no extension rather than
// "2/readme"; "/a.tar.gz" gives "gz".
std::string_view extensionOf(std::string_view key) noexcept {
  const auto slash = key.find_last_of('/');
  const auto name = slash == std::string_view::npos ? key : key.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return {};
  return name.substr(dot + 1);
}

// ".json" and ".wasm" are added beside the listed types: a module that fetches
// either needs its real type (WebAssembly streaming refuses anything else).
constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kTypes{{
    {"html", "text/html"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"css", "text/css"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"webp", "image/webp"},
    {"ico", "image/x-icon"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},
    {"json", "application/json"},
    {"wasm", "application/wasm"},
}};

}  // namespace

std::string_view mimeTypeFor(std::string_view key) noexcept {
  const auto ext = extensionOf(key);
  for (const auto& [name, type] : kTypes) {
    if (equalsLower(ext, name)) return type;
  }
  // Reached by unlisted extensions and by keys without one, as the empty extension equals no table
  // name.
  return "application/octet-stream";
}

bool isHtml(std::string_view key) noexcept { return equalsLower(extensionOf(key), "html"); }

}  // namespace tesk::assets
