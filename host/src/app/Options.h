// Command-line options of the executable (test hooks included).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tesk::app {

struct Options {
  std::string dataDir;      // website data (IndexedDB, localStorage); default: XDG data dir/tesk
  std::string downloadDir;  // where downloads are saved; default: the user's download folder
  std::string openLog;      // tests: append addresses here instead of opening them
  bool automation = false;  // allow a WebDriver session to drive the window
  bool help = false;
  bool version = false;
};

struct ParsedOptions {
  Options options;
  std::string error;                 // non-empty when the command line is unusable
  std::vector<std::string> ignored;  // unknown arguments, reported and skipped
};

/// Parses arguments (without the program name). Accepts "--name value" and "--name=value".
[[nodiscard]] ParsedOptions parseOptions(const std::vector<std::string_view>& args);

/// The usage text printed by --help.
[[nodiscard]] std::string_view usage() noexcept;

}  // namespace tesk::app
