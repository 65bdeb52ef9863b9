// Tesk: one window with a web view that serves the packed front-end.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Options.h"
#include "assets/GeneratedTables.h"
#include "platform/WebWindow.h"

namespace {

constexpr const char* kStartFailure = "error while running Tesk";

// Returns 1 itself, so a caller can report the failure and leave main in one statement.
int fail(const std::string& detail) {
  if (!detail.empty()) std::fprintf(stderr, "[host] %s\n", detail.c_str());
  std::fprintf(stderr, "%s\n", kStartFailure);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // --help and --version answer without a display.
  for (int i = 1; i < argc; ++i) {
    // The whole line is scanned before any parsing, so --help after an unknown option still prints
    // the usage and returns 0.
    const std::string_view arg(argv[i]);
    if (arg == "--help" || arg == "-h") {
      std::fputs(std::string(tesk::app::usage()).c_str(), stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("Tesk %s\n", TESK_VERSION);
      return 0;
    }
  }
  // The platform takes its own arguments (--display and the like) first.
  if (!tesk::platform::WebWindow::initPlatform(argc, argv)) return fail("no display to open the window on");

  // Collected only after initPlatform, which takes the arguments it used out of argc and argv. The
  // views point into argv and copy nothing.
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  const auto parsed = tesk::app::parseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "tesk: %s\n%s", parsed.error.c_str(), std::string(tesk::app::usage()).c_str());
    // A bad command line gives 2, apart from the 1 of a failed start.
    return 2;
  }
  for (const auto& ignored : parsed.ignored) std::fprintf(stderr, "[host] ignoring argument %s\n", ignored.c_str());

  tesk::platform::HostSettings settings;
  settings.assets = tesk::generated::appAssets();
  settings.icons = tesk::generated::iconAssets();
  settings.dataDir = parsed.options.dataDir;
  settings.downloadDir = parsed.options.downloadDir;
  settings.openLog = parsed.options.openLog;
  settings.readyLog = parsed.options.readyLog;
  settings.page = parsed.options.page;
  settings.automation = parsed.options.automation;
  settings.version = TESK_VERSION;

  tesk::platform::WebWindow window;
  std::string error;
  // create only checks its input and keeps it; the window itself opens in run. The default record
  // passes, with 1280 by 820 against a minimum of 720 by 480.
  if (!window.create(tesk::platform::WindowRecord{}, settings, error)) return fail(error);
  const int status = window.run(error);
  // Any non-zero status from run leaves the process as 1.
  return status == 0 ? 0 : fail(error);
}
