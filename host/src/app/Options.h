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
  std::string readyLog;     // benchmarks: append the first paint and shell moments here
  std::string page;         // a page of the app to show ("#/page/abc"), from an app address or route argument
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

/// The route of an argument that names a page of the app: "#/..." as it stands, or the
/// fragment of a tesk://app/ address. Empty when it names none, or holds characters a
/// fragment may not.
[[nodiscard]] std::string pageRoute(std::string_view argument);

/// True when an argument names the app itself (a route or an app address), with or without a page.
[[nodiscard]] bool namesTheApp(std::string_view argument) noexcept;

/// The usage text printed by --help.
[[nodiscard]] std::string_view usage() noexcept;

}  // namespace tesk::app
