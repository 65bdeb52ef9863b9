// The content security policy and the gates on addresses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "policy/SecurityPolicy.h"

namespace tesk::policy {
namespace {

// Pins down the policy text and the rules that decide what happens to an address. isOutsideAddress
// and isAppAddress sort single addresses, and classifyNavigation gives one of four kinds. The
// decision functions then answer for each moment an address turns up: a navigation, a new window,
// a main-frame response or a failed load. The tables list near misses beside accepted forms, so
// loosening a rule should fail a case.
TEST(ContentSecurityPolicy, HasEveryDirective) {
  const std::string csp(contentSecurityPolicy());
  // These are substring checks, so most would still pass if a source were appended to the
  // directive. The semicolon after connect-src 'self' closes that one: nothing may follow.
  for (const char* directive : {
           "default-src 'self'",
           "script-src 'self'",
           "style-src 'self' 'unsafe-inline'",
           "img-src 'self' data: blob: https: asset:",
           "media-src 'self' blob: https:",
           "font-src 'self' data:",
           "connect-src 'self';",
           "worker-src 'self'",
           "frame-src https:",
           "object-src 'none'",
           "base-uri 'self'",
       }) {
    EXPECT_NE(csp.find(directive), std::string::npos) << directive;
  }
  EXPECT_EQ(csp.find("unsafe-eval"), std::string::npos);
  // No directive may use a wildcard, whether alone or inside a host pattern.
  EXPECT_EQ(csp.find('*'), std::string::npos);
}

TEST(OutsideAddress, SchemeGate) {
  // Scheme case does not matter, but the scheme must be the first thing in the string and
  // something must follow it; web addresses also need both slashes and a host. Whitespace and
  // control characters are refused anywhere. The NUL case gives its length, 22, so that the NUL
  // and the x after it are really tested.
  const std::vector<std::pair<std::string, bool>> cases{
      {"https://example.com/", true},
      {"http://example.com", true},
      {"HTTPS://Example.com/a?b#c", true},
      {"mailto:someone@example.com", true},
      {"tel:+15551234", true},
      {"ftp://example.com/", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"data:text/html,hi", false},
      {"blob:tesk://app/123", false},
      {"tesk://app/index.html", false},
      {"about:blank", false},
      {"smb://host/share", false},
      {"https:", false},
      {"https:/x", false},
      {"https:///x", false},
      {"https://", false},
      {"mailto:", false},
      {"tel:", false},
      {"https://exa mple.com", false},
      {"https://example.com/\n", false},
      {std::string("https://example.com/\0x", 22), false},
      {" https://example.com", false},
      {"-https://example.com", false},
      {"1https://example.com", false},
      {"", false},
      {"https://" + std::string(kMaxOutsideAddress, 'a'), false},
      {"https://" + std::string(1000, 'a') + ".com", true},
  };
  // The two long addresses bracket the limit: 8 bytes over it is refused, while 1012 bytes (8 +
  // 1000 + 4) must pass.
  for (const auto& [address, allowed] : cases) {
    EXPECT_EQ(isOutsideAddress(address), allowed) << address.substr(0, 60);
  }
}

TEST(AppAddress, OnlyTheAppOrigin) {
  // The host has to be exactly app, so comparing a prefix is not enough: app.evil and apps begin
  // the same way. A port or user part also makes it a different address.
  const std::vector<std::pair<std::string, bool>> cases{
      {"tesk://app/", true},
      {"tesk://app", true},
      {"tesk://app/index.html#/page/x", true},
      {"TESK://APP/index.html", true},
      {"tesk://app?debug", true},
      {"tesk://app.evil/", false},
      {"tesk://apps/", false},
      {"tesk://app:8080/", false},
      {"tesk://user@app/", false},
      {"tesk:app/", false},
      {"https://app/", false},
      {"tesk://other/", false},
      {"", false},
  };
  for (const auto& [address, app] : cases) EXPECT_EQ(isAppAddress(address), app) << address;
}

TEST(Navigation, Classify) {
  // Scheme alone does not settle it for tesk: the app's own host stays, another host is refused.
  const std::vector<std::pair<const char*, Navigation>> cases{
      {"tesk://app/index.html", Navigation::Stay},
      {"tesk://app/#/page/abc", Navigation::Stay},
      {"blob:tesk://app/3f2a", Navigation::PassLocal},
      {"data:text/plain,hi", Navigation::PassLocal},
      {"about:blank", Navigation::PassLocal},
      {"about:srcdoc", Navigation::PassLocal},
      {"https://example.com/", Navigation::HandOut},
      {"http://example.com/", Navigation::HandOut},
      {"mailto:a@b.c", Navigation::HandOut},
      {"tel:123", Navigation::HandOut},
      {"ftp://example.com/", Navigation::Refuse},
      {"file:///etc/passwd", Navigation::Refuse},
      {"tesk://other/", Navigation::Refuse},
      {"javascript:void(0)", Navigation::Refuse},
      {"", Navigation::Refuse},
      {"garbage", Navigation::Refuse},
  };
  for (const auto& [address, kind] : cases) EXPECT_EQ(classifyNavigation(address), kind) << address;
}

// One address with the answer expected at each of three moments, so a row shows how the answers
// differ for the same address.
struct DecisionCase {
  const char* address;
  Decision navigation;  // in any frame
  Decision newWindow;
  Decision mainFrameResponse;
};

TEST(Decisions, ByAddress) {
  using D = Decision;
  // A web address may load at the navigation step, which also covers embedded frames, and is
  // handed out once it turns out to be the main frame's response. A blob or data address follows
  // the same path but ends as a saved file. New windows are not opened for any of these rows: the
  // address is handed out or refused.
  const std::vector<DecisionCase> cases{
      {"tesk://app/index.html", D::Load, D::Refuse, D::LetEngineDecide},
      {"tesk://app/#/page/x", D::Load, D::Refuse, D::LetEngineDecide},
      {"blob:tesk://app/1234", D::Load, D::Refuse, D::Save},
      {"data:text/html,<p>x</p>", D::Load, D::Refuse, D::Save},
      {"about:blank", D::Load, D::Refuse, D::Save},
      {"https://www.youtube-nocookie.com/embed/x", D::Load, D::HandOut, D::HandOut},
      {"http://example.com/", D::Load, D::HandOut, D::HandOut},
      {"mailto:a@example.com", D::HandOut, D::HandOut, D::HandOut},
      {"tel:+123", D::HandOut, D::HandOut, D::HandOut},
      {"ftp://example.com/", D::Refuse, D::Refuse, D::Refuse},
      {"file:///etc/passwd", D::Refuse, D::Refuse, D::Refuse},
      {"tesk://other/", D::Refuse, D::Refuse, D::Refuse},
      {"javascript:alert(1)", D::Refuse, D::Refuse, D::Refuse},
      {"", D::Refuse, D::Refuse, D::Refuse},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(navigationDecision(c.address), c.navigation) << c.address;
    EXPECT_EQ(newWindowDecision(c.address), c.newWindow) << c.address;
    EXPECT_EQ(mainFrameResponseDecision(c.address), c.mainFrameResponse) << c.address;
  }
}

TEST(Decisions, AfterLoadFailure) {
  // With both flags false, only an outside address is handed out after a failure.
  EXPECT_TRUE(handOutAfterLoadFailure("https://example.com/", false, false));  // offline
  // Handing out here would open the same address twice.
  EXPECT_FALSE(handOutAfterLoadFailure("https://example.com/", true, false));  // we stopped it (already handed out)
  EXPECT_FALSE(handOutAfterLoadFailure("https://example.com/", false, true));  // cancelled
  // The app's own address and a refused scheme stay put even on a genuine failure, so the address
  // gate still applies here.
  EXPECT_FALSE(handOutAfterLoadFailure("tesk://app/index.html", false, false));
  EXPECT_FALSE(handOutAfterLoadFailure("ftp://example.com/", false, false));
  EXPECT_FALSE(handOutAfterLoadFailure("", false, false));
}

}  // namespace
}  // namespace tesk::policy
