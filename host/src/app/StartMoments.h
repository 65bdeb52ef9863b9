// The host's own start-up moments, added to the ready log for the start-up benchmark.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tesk::app {

/// Wall-clock moments (epoch milliseconds) of the host's start, each named once.
class StartMoments {
 public:
  /// Records `name` at `epochMs` the first time it is marked; a later mark of it is ignored.
  /// Names are lower-case letters only, so they need no escaping in JSON.
  void mark(std::string_view name, std::int64_t epochMs);

  /// The page's report (a JSON object) with these moments added as "host": {name: ms};
  /// any other text, or no moments, comes back unchanged.
  [[nodiscard]] std::string annotate(std::string_view report) const;

 private:
  std::vector<std::pair<std::string, std::int64_t>> moments_;
};

}  // namespace tesk::app
