/*
 * Keeps named start-up times in the order first marked and splices them as text into the front of
 * a JSON report.
 */
#include "app/StartMoments.h"

#include <algorithm>

namespace tesk::app {

void StartMoments::mark(std::string_view name, std::int64_t epochMs) {
  if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; })) return;
  const bool known = std::any_of(moments_.begin(), moments_.end(), [&](const auto& moment) { return moment.first == name; });
  if (!known) moments_.emplace_back(name, epochMs);
}

std::string StartMoments::annotate(std::string_view report) const {
  // Only the outer braces are checked; the text between them is not parsed.
  if (moments_.empty() || report.size() < 2 || report.front() != '{' || report.back() != '}') return std::string(report);
  std::string host = "{\"host\":{";
  for (std::size_t i = 0; i < moments_.size(); ++i) {
    if (i > 0) host += ',';
    host += '"' + moments_[i].first + "\":" + std::to_string(moments_[i].second);
  }
  host += '}';
  const auto rest = report.substr(1);
  // "{}" gains only the host's moments; any other object keeps its members after them.
  const bool emptyObject = rest.find_first_not_of(" \t\r\n") == rest.size() - 1;
  // With start marked at 3, {"paint":5} becomes {"host":{"start":3},"paint":5}; an empty object
  // takes no comma, which would make the JSON invalid.
  return host + (emptyObject ? "" : ",") + std::string(emptyObject ? "}" : rest);
}

}  // namespace tesk::app
