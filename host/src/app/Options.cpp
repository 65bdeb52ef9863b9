/*
 * Sorts each argument in one left-to-right pass: fixed flags first, then arguments that name the
 * app, then the table of options that take a value. Whatever matches none is collected as ignored
 * and parsing goes on, while a missing or empty value sets the error and stops at once. A repeated
 * value option or page overwrites the earlier one, so the last wins.
 */
#include "app/Options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "policy/SecurityPolicy.h"

namespace tesk::app {
namespace {

struct ValueOption {
  std::string_view name;
  std::string Options::*field;
};

// Ties each name to the Options member it fills, so parseOptions handles a new string option
// without another branch.
const std::array<ValueOption, 4> kValueOptions{{
    {"--data-dir", &Options::dataDir},
    {"--download-dir", &Options::downloadDir},
    {"--open-log", &Options::openLog},
    {"--ready-log", &Options::readyLog},
}};

constexpr std::size_t kMaxRoute = 2048;

// RFC 3986 fragment characters: the route goes into location.hash and nowhere else.
bool isFragmentCharacter(char c) noexcept {
  // The cast matters: isalnum is undefined for a negative char, which bytes above 0x7F can be.
  if (std::isalnum(static_cast<unsigned char>(c)) != 0) return true;
  constexpr std::string_view kOthers = "-._~!$&'()*+,;=:@/?%";
  return kOthers.find(c) != std::string_view::npos;
}

}  // namespace

bool namesTheApp(std::string_view argument) noexcept {
  return (argument.size() >= 2 && argument.substr(0, 2) == "#/") || policy::isAppAddress(argument);
}

std::string pageRoute(std::string_view argument) {
  if (!namesTheApp(argument)) return {};
  const auto hash = argument.find('#');
  if (hash == std::string_view::npos) return {};
  const auto route = argument.substr(hash);
  // The size test must come first, since it makes route[1] valid; the upper limit counts the '#'
  // too.
  if (route.size() < 2 || route.size() > kMaxRoute || route[1] != '/') return {};
  // Starts after the leading '#', which is not in the allowed set, so a second '#' rejects the
  // whole route.
  if (!std::all_of(route.begin() + 1, route.end(), isFragmentCharacter)) return {};
  return std::string(route);
}

std::string_view usage() noexcept {
  return "Usage: tesk [--data-dir DIR] [--download-dir DIR] [--open-log FILE] [--ready-log FILE]\n"
         "            [--automation] [PAGE]\n"
         "  --data-dir DIR      keep the workspace in DIR instead of the user's data folder\n"
         "  --download-dir DIR  save exports and backups in DIR instead of the download folder\n"
         "  --open-log FILE     write outside addresses to FILE instead of opening them (tests)\n"
         "  --ready-log FILE    append when the window first painted and showed the app (benchmarks)\n"
         "  --automation        let a WebDriver session drive the window (tests)\n"
         "  PAGE                a page to show, as a tesk://app/ address or a route (#/page/ID);\n"
         "                      a window already open on the data folder shows it and comes to the front\n";
}

ParsedOptions parseOptions(const std::vector<std::string_view>& args) {
  ParsedOptions parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const auto arg = args[i];
    if (arg == "--automation") {
      parsed.options.automation = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      parsed.options.help = true;
      continue;
    }
    if (arg == "--version") {
      parsed.options.version = true;
      continue;
    }
    if (namesTheApp(arg)) {
      // An app address without a usable route leaves the page empty and is not reported as
      // ignored.
      parsed.options.page = pageRoute(arg);
      continue;
    }
    bool matched = false;
    for (const auto& option : kValueOptions) {
      std::string_view value;
      if (arg == option.name) {
        if (i + 1 >= args.size()) {
          parsed.error = std::string(option.name) + " needs a value";
          return parsed;
        }
        // Takes the next argument whatever it looks like, and moves i past it so the loop does not
        // read it again.
        value = args[++i];
      } else if (arg.size() > option.name.size() && arg.substr(0, option.name.size()) == option.name &&
                 arg[option.name.size()] == '=') {
        // For "--data-dir=/a=b" the name is 10 long, so the value starts at 11 and keeps its own
        // '=': "/a=b".
        value = arg.substr(option.name.size() + 1);
      } else {
        continue;
      }
      if (value.empty()) {
        parsed.error = std::string(option.name) + " needs a value";
        return parsed;
      }
      parsed.options.*option.field = std::string(value);
      matched = true;
      break;
    }
    if (!matched) parsed.ignored.emplace_back(arg);
  }
  return parsed;
}

}  // namespace tesk::app
