/*
 * Filters locale names, rewrites underscores as hyphens and collects the results in input order.
 */
#include "app/Languages.h"

#include <algorithm>

namespace tesk::app {

std::vector<std::string> languageTags(const std::vector<std::string>& localeNames) {
  std::vector<std::string> tags;
  for (auto tag : localeNames) {
    if (tag.empty() || tag == "C" || tag == "POSIX" || tag.find_first_of(".@") != std::string::npos) continue;
    std::replace(tag.begin(), tag.end(), '_', '-');
    // Compared after the rewrite, so "en_US" and "en-US" give one "en-US".
    if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(std::move(tag));
  }
  if (tags.empty()) tags.emplace_back("en-US");
  return tags;
}

}  // namespace tesk::app
