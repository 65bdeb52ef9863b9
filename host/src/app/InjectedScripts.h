// The two small scripts the host puts into the page.
#pragma once

#include <string>
#include <string_view>

namespace tesk::app {

/// The script world that holds the link script; page script cannot see it.
inline constexpr std::string_view kLinkWorld = "tesk-links";
/// The message channel, in that world only, on which the link script asks to open an address.
inline constexpr std::string_view kOpenChannel = "teskOpen";
/// The event the host dispatches on window when a download is saved or fails.
inline constexpr std::string_view kDownloadEvent = "tesk-download";

/// The world and channel of the ready beacon (benchmarks only, with --ready-log).
inline constexpr std::string_view kReadyWorld = "tesk-ready";
inline constexpr std::string_view kReadyChannel = "teskReady";

/// Defines the frozen `window.teskHost` marker in the page's own world.
[[nodiscard]] std::string hostMarkerScript(std::string_view platform, std::string_view version);

/// Hands outside links to the host. `postCall` is a JavaScript function expression
/// taking the address, supplied by the backend for its message channel.
[[nodiscard]] std::string outsideLinkScript(std::string_view postCall);

/// Reports, once, the page's first contentful paint and the first frame after the
/// sidebar appears, as epoch milliseconds in JSON ({"paint":..,"shell":..}), with a
/// timeline of the moments before them (navigation, script received, the page's marks).
/// `postCall` takes the JSON text. The bench serves the same script to chromium.
[[nodiscard]] std::string readyBeaconScript(std::string_view postCall);

}  // namespace tesk::app
