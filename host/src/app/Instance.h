// Which running window a launch belongs to: one per data folder.
#pragma once

#include <string>
#include <string_view>

namespace tesk::app {

/// The application id of the desktop app (window class, notifications).
inline constexpr std::string_view kApplicationId = "app.tesk.Tesk";

/// The id under which the one window on a data folder registers with the desktop;
/// a later launch on the same folder finds that window by it. `dataDir` is the
/// folder's canonical path, so two spellings of one folder give one id.
[[nodiscard]] std::string instanceId(std::string_view dataDir);

}  // namespace tesk::app
