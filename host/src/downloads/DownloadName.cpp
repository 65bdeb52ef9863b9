#include "downloads/DownloadName.h"

#include <string>

namespace tesk::downloads {
namespace {

bool isReserved(unsigned char c) noexcept {
  // Control characters, and the characters other desktops refuse in names, so a
  // saved file can be copied anywhere.
  if (c < 0x20 || c == 0x7f) return true;
  switch (c) {
    case '<': case '>': case ':': case '"': case '|': case '?': case '*':
      return true;
    default:
      return false;
  }
}

bool isContinuationByte(char c) noexcept {
  return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U;
}

// Cuts `text` to at most `bytes` bytes without splitting a UTF-8 sequence.
std::string cutUtf8(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return std::string(text);
  std::size_t end = bytes;
  while (end > 0 && isContinuationByte(text[end])) --end;
  return std::string(text.substr(0, end));
}

void trim(std::string& name) {
  std::size_t start = 0;
  while (start < name.size() && (name[start] == '.' || name[start] == ' ')) ++start;
  name.erase(0, start);
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
}

// Splits "name.ext" at the last dot that is not the first character.
std::pair<std::string_view, std::string_view> splitExtension(std::string_view name) {
  const auto dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return {name, {}};
  return {name.substr(0, dot), name.substr(dot)};
}

std::string fitName(std::string_view stem, std::string_view ext) {
  // Keep the extension whole when it is short enough to matter.
  if (ext.size() >= kMaxNameBytes / 2) return cutUtf8(std::string(stem) + std::string(ext), kMaxNameBytes);
  return cutUtf8(stem, kMaxNameBytes - ext.size()) + std::string(ext);
}

}  // namespace

std::string sanitizeFileName(std::string_view suggested) {
  const auto sep = suggested.find_last_of("/\\");
  if (sep != std::string_view::npos) suggested = suggested.substr(sep + 1);
  std::string name;
  name.reserve(suggested.size());
  for (const char c : suggested) name.push_back(isReserved(static_cast<unsigned char>(c)) ? '_' : c);
  trim(name);
  if (name.size() > kMaxNameBytes) {
    const auto [stem, ext] = splitExtension(name);
    name = fitName(stem, ext);
    trim(name);
  }
  if (name.empty()) return std::string(kFallbackName);
  return name;
}

std::string numberedName(std::string_view name, int n) {
  if (n <= 0) return std::string(name);
  auto [stem, ext] = splitExtension(name);
  if (ext.size() >= kMaxNameBytes / 2) {
    stem = name;
    ext = {};
  }
  const std::string suffix = " (" + std::to_string(n) + ")";
  return cutUtf8(stem, kMaxNameBytes - suffix.size() - ext.size()) + suffix + std::string(ext);
}

std::optional<std::string> firstFreeName(std::string_view name,
                                         const std::function<bool(const std::string&)>& taken) {
  for (int n = 0; n <= kMaxVariants; ++n) {
    auto candidate = numberedName(name, n);
    if (!taken(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace tesk::downloads
