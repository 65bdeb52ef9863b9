// The one window of the app with its web view. The public methods check their
// input and call the platform backend (platform/<name>/), one file per platform.
#pragma once

#include <memory>
#include <string>

#include "assets/AssetTable.h"

namespace tesk::platform {

/// The window as the app describes it.
struct WindowRecord {
  std::string label = "main";
  std::string title = "Tesk";
  int width = 1280;
  int height = 820;
  int minWidth = 720;
  int minHeight = 480;
};

/// What the backend needs from the rest of the host.
struct HostSettings {
  assets::AssetTable assets;   // the front-end, served on the app origin
  assets::AssetTable icons;    // tesk-32.png, tesk-128.png, tesk-256.png
  std::string dataDir;         // website data; empty: the platform's default
  std::string downloadDir;     // empty: the user's download folder
  std::string openLog;         // non-empty: append outside addresses here instead of opening them
  std::string readyLog;        // non-empty: append the page's first paint and shell moments here
  std::string page;            // a route to show ("#/page/abc"); empty: the start document as it is
  bool automation = false;     // a WebDriver session may drive the window
  std::string version = "0.2.0";
};

class WebWindow {
 public:
  WebWindow();
  ~WebWindow();
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;
  WebWindow(WebWindow&&) = delete;
  WebWindow& operator=(WebWindow&&) = delete;

  /// Connects to the desktop. False when there is none (no display).
  [[nodiscard]] static bool initPlatform(int& argc, char**& argv);

  /// Checks the record and settings. False, with a reason, when they are unusable.
  [[nodiscard]] bool create(const WindowRecord& record, const HostSettings& settings, std::string& error);

  /// Runs as the one window on the data folder: the first launch opens the window
  /// (on `settings.page`, if any) and runs until it closes; a later launch on the
  /// same folder brings that window to the front with its page and returns at once.
  /// The process exit code; non-zero with a reason when the window could not start.
  int run(std::string& error);

  /// The platform's name as the front-end sees it in `teskHost.platform`.
  [[nodiscard]] static const char* platformName() noexcept;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tesk::platform
