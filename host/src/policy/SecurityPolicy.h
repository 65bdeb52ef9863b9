// What the page may load, where it may navigate, and which addresses leave the app.
#pragma once

#include <cstddef>
#include <string_view>

namespace tesk::policy {

/// The app's own scheme and origin; assets are served from tesk://app/.
inline constexpr std::string_view kAppScheme = "tesk";
inline constexpr std::string_view kAppHost = "app";
inline constexpr std::string_view kStartAddress = "tesk://app/index.html";

/// The content security policy sent with every served ".html" document. The host
/// talks to the page through script messages, so connect-src needs only 'self'.
[[nodiscard]] std::string_view contentSecurityPolicy() noexcept;

/// Longest address handed to the desktop; longer ones are refused.
inline constexpr std::size_t kMaxOutsideAddress = 8192;

/// True for an address the desktop's default handler may open: http, https,
/// mailto or tel, well formed, without spaces or control characters.
[[nodiscard]] bool isOutsideAddress(std::string_view address) noexcept;

/// True for an address on the app origin (tesk://app/...).
[[nodiscard]] bool isAppAddress(std::string_view address) noexcept;

/// How the host treats a navigation of the main frame.
enum class Navigation {
  Stay,       // the app itself: load it
  PassLocal,  // blob:, data:, about: (downloads and printing frames arrive this way)
  HandOut,    // an outside address: refuse it here and give it to the desktop
  Refuse,     // anything else
};

/// Classifies a navigation target.
[[nodiscard]] Navigation classifyNavigation(std::string_view address) noexcept;

}  // namespace tesk::policy

namespace tesk::policy {

/// What the web view does with one navigation or response.
enum class Decision {
  Load,          // let it load
  Refuse,        // stop it; nothing else happens
  HandOut,       // stop it and give the address to the desktop
  Save,          // turn it into a download
  LetEngineDecide,  // not ours to judge (subresources, the app's own documents)
};

/// A navigation in any frame. Frames may show https content (embedded players);
/// the main frame is held to the app by `mainFrameResponse` and `afterLoadFailure`,
/// because WebKit's navigation actions do not say which frame they are for.
[[nodiscard]] Decision navigationDecision(std::string_view address) noexcept;

/// A request for a new window (a `_blank` target or window.open): there is only one window.
[[nodiscard]] Decision newWindowDecision(std::string_view address) noexcept;

/// The response for the main frame's document: only the app is shown in the window.
[[nodiscard]] Decision mainFrameResponseDecision(std::string_view address) noexcept;

/// A main-frame load that failed (offline, or stopped by the main-frame rules below).
/// True when the address should be handed to the desktop: an outside address that
/// the host did not already hand out itself and that was not cancelled.
[[nodiscard]] bool handOutAfterLoadFailure(std::string_view address, bool stoppedByHost, bool cancelled) noexcept;

/// WebKit content rules (JSON) that stop every http(s) document of the main frame
/// before its request is sent; frames inside the app are not touched. Navigation
/// actions do not say which frame they are for, but these rules do.
[[nodiscard]] std::string_view mainFrameRules() noexcept;

/// The name the rules are kept under.
inline constexpr std::string_view kMainFrameRulesId = "tesk-main-frame";

}  // namespace tesk::policy
