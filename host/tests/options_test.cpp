// Command-line parsing and the injected scripts' fixed parts.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "app/InjectedScripts.h"
#include "app/Instance.h"
#include "app/Languages.h"
#include "app/Options.h"

namespace tesk::app {
namespace {

// Checks how the command line turns into options, and the small text builders used around
// start-up. parseOptions returns three things together: the options, an error text that is empty
// on success, and the arguments it did not understand. The remaining tests cover the page route,
// the per-folder instance id, language tags made from locale names, and the scripts with their
// placeholders filled in.
TEST(Options, Parse) {
  // Mixes the two accepted spellings, value as the next argument and value after an equals sign.
  // An unknown flag is collected in ignored and does not set the error.
  const auto parsed = parseOptions({"--data-dir", "/tmp/d", "--download-dir=/tmp/dl", "--open-log", "/tmp/o.log",
                                    "--ready-log=/tmp/r.log", "--automation", "--weird"});
  EXPECT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.dataDir, "/tmp/d");
  EXPECT_EQ(parsed.options.downloadDir, "/tmp/dl");
  EXPECT_EQ(parsed.options.openLog, "/tmp/o.log");
  EXPECT_EQ(parsed.options.readyLog, "/tmp/r.log");
  EXPECT_TRUE(parsed.options.automation);
  EXPECT_EQ(parsed.ignored, std::vector<std::string>{"--weird"});
}

TEST(Options, Defaults) {
  const auto parsed = parseOptions({});
  EXPECT_EQ(parsed.error, "");
  EXPECT_TRUE(parsed.options.dataDir.empty());
  EXPECT_FALSE(parsed.options.automation);
}

TEST(Options, MissingValuesAreErrors) {
  // A value can be missing in two ways: no argument follows, or nothing stands after the equals
  // sign.
  const std::vector<std::vector<std::string_view>> cases{
      {"--data-dir"}, {"--data-dir="}, {"--open-log"}, {"--download-dir="}, {"--ready-log"}};
  for (const auto& args : cases) EXPECT_NE(parseOptions(args).error, "") << args[0];
}

TEST(Options, PageArgument) {
  struct Case {
    std::string_view argument;
    std::string page;  // the route kept
    bool ignored;      // reported as not understood
  };
  // An address of the app, or an argument starting with #/, counts as understood even when its
  // route is dropped for bad characters; the page is then empty and nothing is reported. Other
  // arguments here land in ignored.
  const std::vector<Case> cases{
      {"#/page/abc123", "#/page/abc123", false},
      {"tesk://app/index.html#/page/x?block=b1", "#/page/x?block=b1", false},
      {"TESK://APP/#/inbox", "#/inbox", false},
      {"tesk://app/", "", false},                          // the app itself: just come forward
      {"#/page/<script>", "", false},                      // not a fragment: shows nothing
      {"#/page/a b", "", false},
      {"#nope", "", true},
      {"tesk://app.evil/#/page/x", "", true},
      {"https://example.com/#/page/x", "", true},
      {"notes.md", "", true},
  };
  for (const auto& [argument, page, ignored] : cases) {
    // The option pair comes first, so the case also shows that the page argument is not swallowed
    // as an option's value.
    const auto parsed = parseOptions({"--data-dir", "/tmp/d", argument});
    EXPECT_EQ(parsed.error, "") << argument;
    EXPECT_EQ(parsed.options.page, page) << argument;
    EXPECT_EQ(parsed.ignored.size(), ignored ? 1U : 0U) << argument;
  }
  // Made only of allowed characters, so the refusal is due to its length of 3002.
  EXPECT_EQ(pageRoute("#/" + std::string(3000, 'a')), "");
}

TEST(Instance, OneIdPerDataFolder) {
  const auto a = instanceId("/home/u/.local/share/tesk");
  EXPECT_EQ(a, instanceId("/home/u/.local/share/tesk"));
  EXPECT_NE(a, instanceId("/home/u/.local/share/tesk2"));
  EXPECT_NE(a, instanceId("/tmp/tesk"));
  // A valid application id: dot-separated elements of [A-Za-z0-9_], none starting with a digit.
  EXPECT_EQ(a.rfind(std::string(kApplicationId) + ".data_", 0), 0U);
  EXPECT_LE(a.size(), 255U);
  // isalnum is undefined for negative values, which a plain char may hold, hence the cast.
  for (const char c : a) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '_') << a;
}

TEST(Languages, FromLocaleNames) {
  using Names = std::vector<std::string>;
  // Encoding and modifier are cut off, the underscore becomes a hyphen and repeats are merged:
  // en_US.UTF-8 and en_US both give en-US. C, POSIX and empty names are skipped, and en-US is the
  // default when nothing remains.
  const std::vector<std::pair<Names, Names>> cases{
      {{"en_US.UTF-8", "en_US", "en.UTF-8", "en", "C"}, {"en-US", "en"}},
      {{"de_CH.utf8@euro", "de_CH", "de", "C"}, {"de-CH", "de"}},
      {{"pt_BR", "pt_BR", "pt"}, {"pt-BR", "pt"}},
      {{"C"}, {"en-US"}},
      {{"POSIX", ""}, {"en-US"}},
      {{}, {"en-US"}},
  };
  for (const auto& [names, tags] : cases) EXPECT_EQ(languageTags(names), tags);
}

TEST(InjectedScripts, MarkerCarriesPlatformAndVersion) {
  const auto script = hostMarkerScript("linux", "0.2.0");
  EXPECT_NE(script.find("platform: 'linux'"), std::string::npos);
  EXPECT_NE(script.find("version: '0.2.0'"), std::string::npos);
  EXPECT_NE(script.find("'tesk-download'"), std::string::npos);
  EXPECT_NE(script.find("Object.freeze"), std::string::npos);
  // The link script's placeholder is written between @ signs, so a leftover @ would point to one
  // that was not replaced.
  EXPECT_EQ(script.find('@'), std::string::npos);
}

TEST(InjectedScripts, LinkScriptUsesTheGivenChannel) {
  const auto script = outsideLinkScript("(href) => send(href)");
  // The channel is pasted in unchanged as a JavaScript expression, so callers must pass valid
  // source text.
  EXPECT_NE(script.find("const post = (href) => send(href);"), std::string::npos);
  for (const char* scheme : {"'http:'", "'https:'", "'mailto:'", "'tel:'"}) {
    EXPECT_NE(script.find(scheme), std::string::npos) << scheme;
  }
  EXPECT_EQ(script.find("@POST@"), std::string::npos);
}

}  // namespace
}  // namespace tesk::app
