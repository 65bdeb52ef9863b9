// Where a download is saved: a plain file name in one folder, never overwriting.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tesk::downloads {

/// Name used when the suggested one has nothing usable left.
inline constexpr std::string_view kFallbackName = "download";
/// Longest file name in bytes (the common file-system limit).
inline constexpr std::size_t kMaxNameBytes = 255;
/// How many numbered variants are tried before giving up.
inline constexpr int kMaxVariants = 9999;

/// Turns a suggested name into a plain file name: only the part after the last
/// '/' or '\', control and reserved characters replaced by '_', no leading dots
/// or spaces, no trailing dots or spaces, at most kMaxNameBytes bytes (cut on a
/// character boundary, keeping the extension), never empty.
[[nodiscard]] std::string sanitizeFileName(std::string_view suggested);

/// The n-th variant of a name: "report.md" -> "report (n).md"; n = 0 is the name itself.
[[nodiscard]] std::string numberedName(std::string_view name, int n);

/// The first variant of `name` for which `taken` is false, or nothing when all are taken.
[[nodiscard]] std::optional<std::string> firstFreeName(std::string_view name,
                                                       const std::function<bool(const std::string&)>& taken);

}  // namespace tesk::downloads
