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
