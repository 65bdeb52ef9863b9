// The user's languages, as the web view wants them.
#pragma once

#include <string>
#include <vector>

namespace tesk::app {

/// Turns locale names ("en_US.UTF-8", "en_US", "en", "C") into language tags
/// ("en-US", "en"): codeset and modifier variants, "C" and "POSIX" dropped,
/// duplicates removed, order kept. Never empty: "en-US" when nothing is left.
[[nodiscard]] std::vector<std::string> languageTags(const std::vector<std::string>& localeNames);

}  // namespace tesk::app
