// Command-line parsing and the injected scripts' fixed parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/InjectedScripts.h"
#include "app/Languages.h"
#include "app/Options.h"

namespace tesk::app {
namespace {

TEST(Options, Parse) {
  const auto parsed = parseOptions({"--data-dir", "/tmp/d", "--download-dir=/tmp/dl", "--open-log", "/tmp/o.log",
                                    "--automation", "--weird"});
  EXPECT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.dataDir, "/tmp/d");
  EXPECT_EQ(parsed.options.downloadDir, "/tmp/dl");
  EXPECT_EQ(parsed.options.openLog, "/tmp/o.log");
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
  const std::vector<std::vector<std::string_view>> cases{
      {"--data-dir"}, {"--data-dir="}, {"--open-log"}, {"--download-dir="}};
  for (const auto& args : cases) EXPECT_NE(parseOptions(args).error, "") << args[0];
}

TEST(Languages, FromLocaleNames) {
  using Names = std::vector<std::string>;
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
  EXPECT_EQ(script.find('@'), std::string::npos);
}

TEST(InjectedScripts, LinkScriptUsesTheGivenChannel) {
  const auto script = outsideLinkScript("(href) => send(href)");
  EXPECT_NE(script.find("const post = (href) => send(href);"), std::string::npos);
  for (const char* scheme : {"'http:'", "'https:'", "'mailto:'", "'tel:'"}) {
    EXPECT_NE(script.find(scheme), std::string::npos) << scheme;
  }
  EXPECT_EQ(script.find("@POST@"), std::string::npos);
}

}  // namespace
}  // namespace tesk::app
