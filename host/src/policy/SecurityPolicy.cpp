/*
 * Sorts addresses into those the window loads, those passed to the desktop and those refused, and
 * supplies two fixed rule texts for the web engine. Classification runs on text alone: the scheme
 * is cut out and lower-cased, then matched against the app origin, the local schemes and the
 * outside schemes. The decision functions further down map that one result to an action for their
 * own event, so a change to the classification reaches them all. No state is kept between calls.
 */
#include "policy/SecurityPolicy.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace tesk::policy {
namespace {

// The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
// above 0x7f become where char is signed.
std::string lower(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The scheme before the first ':', lower-cased, or empty when the address has none
// or it is not a valid scheme (RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." )).
std::string schemeOf(std::string_view address) {
  const auto colon = address.find(':');
  // A colon at position 0 is turned away here, so scheme[0] below always exists.
  if (colon == std::string_view::npos || colon == 0) return {};
  const auto scheme = address.substr(0, colon);
  if (std::isalpha(static_cast<unsigned char>(scheme[0])) == 0) return {};
  // A colon later in a path does not make a scheme: "a/b:c" yields "a/b", and the slash returns
  // empty.
  for (const char c : scheme) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) == 0 && c != '+' && c != '-' && c != '.') return {};
  }
  return lower(scheme);
}

// Compares as unsigned, so UTF-8 bytes from 0x80 up pass instead of counting as negative and
// falling under 0x20.
bool hasUnsafeCharacters(std::string_view address) noexcept {
  return std::any_of(address.begin(), address.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

}  // namespace

// The view points at a string literal, so it stays valid for the whole run. Each piece but the
// last ends in "; " because the pieces join into one line.
std::string_view contentSecurityPolicy() noexcept {
  return "default-src 'self'; "
         "script-src 'self'; "
         "style-src 'self' 'unsafe-inline'; "
         "img-src 'self' data: blob: https: asset:; "
         "media-src 'self' blob: https:; "
         "font-src 'self' data:; "
         "connect-src 'self'; "
         "worker-src 'self'; "
         "frame-src https:; "
         "object-src 'none'; "
         "base-uri 'self'";
}

bool isOutsideAddress(std::string_view address) noexcept {
  if (address.empty() || address.size() > kMaxOutsideAddress || hasUnsafeCharacters(address)) return false;
  const auto scheme = schemeOf(address);
  // The empty check above keeps this in range: without a scheme it cuts at 1, which even a
  // one-character address allows.
  const auto rest = address.substr(scheme.size() + 1);
  if (scheme == "http" || scheme == "https") {
    // Needs an authority with a host: "https://host...".
    if (rest.size() < 3 || rest.substr(0, 2) != "//") return false;
    const char first = rest[2];
    return first != '/' && first != '?' && first != '#' && first != '@' && first != ':';
  }
  if (scheme == "mailto" || scheme == "tel") return !rest.empty();
  return false;
}

bool isAppAddress(std::string_view address) noexcept {
  if (address.size() > 4 * kMaxOutsideAddress || hasUnsafeCharacters(address)) return false;
  const std::string prefix = std::string(kAppScheme) + "://" + std::string(kAppHost);
  if (address.size() < prefix.size() || lower(address.substr(0, prefix.size())) != prefix) return false;
  const auto rest = address.substr(prefix.size());
  // "tesk://app", "tesk://app/...", but not "tesk://app.evil/" or "tesk://app:80/".
  return rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#';
}

// Order matters: local schemes are settled before the outside check, so its length and character
// limits do not apply to a long data: address.
Navigation classifyNavigation(std::string_view address) noexcept {
  if (isAppAddress(address)) return Navigation::Stay;
  const auto scheme = schemeOf(address);
  if (scheme == "blob" || scheme == "data" || scheme == "about") return Navigation::PassLocal;
  if (isOutsideAddress(address)) return Navigation::HandOut;
  return Navigation::Refuse;
}

}  // namespace tesk::policy

namespace tesk::policy {

namespace {
bool isHttp(std::string_view address) {
  const auto scheme = schemeOf(address);
  return scheme == "http" || scheme == "https";
}
}  // namespace

Decision navigationDecision(std::string_view address) noexcept {
  switch (classifyNavigation(address)) {
    case Navigation::Stay:
    case Navigation::PassLocal:
      return Decision::Load;
    case Navigation::HandOut:
      // mailto: and tel: never load anywhere; http(s) may be an embedded frame.
      return isHttp(address) ? Decision::Load : Decision::HandOut;
    case Navigation::Refuse:
      break;
  }
  return Decision::Refuse;
}

Decision newWindowDecision(std::string_view address) noexcept {
  return classifyNavigation(address) == Navigation::HandOut ? Decision::HandOut : Decision::Refuse;
}

Decision mainFrameResponseDecision(std::string_view address) noexcept {
  switch (classifyNavigation(address)) {
    case Navigation::Stay:
      return Decision::LetEngineDecide;
    case Navigation::PassLocal:
      // A blob: or data: document would replace the app in the window, so it becomes a download
      // here, though the navigation itself was allowed to load.
      return Decision::Save;
    case Navigation::HandOut:
      return Decision::HandOut;
    case Navigation::Refuse:
      break;
  }
  return Decision::Refuse;
}

// An address the host stopped was already dealt with, so skipping it avoids opening it twice.
bool handOutAfterLoadFailure(std::string_view address, bool stoppedByHost, bool cancelled) noexcept {
  return !stoppedByHost && !cancelled && classifyNavigation(address) == Navigation::HandOut;
}

std::string_view mainFrameRules() noexcept {
  return R"([{"trigger":{"url-filter":"^https?:","resource-type":["document"],"load-context":["top-frame"]},)"
         R"("action":{"type":"block"}}])";
}

}  // namespace tesk::policy
