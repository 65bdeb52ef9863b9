// The host's start-up moments in the ready log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/StartMoments.h"

namespace tesk::app {
namespace {

TEST(StartMoments, AddsTheHostsMomentsToThePagesReport) {
  StartMoments moments;
  moments.mark("window", 100);
  moments.mark("load", 120);
  moments.mark("window", 999);  // marked once: the first moment stays
  moments.mark("Bad-Name", 5);  // not a plain name: left out
  moments.mark("", 5);
  struct Case {
    std::string report;
    std::string annotated;
  };
  const std::vector<Case> cases{
      {R"({"paint":1,"shell":2})", R"({"host":{"window":100,"load":120},"paint":1,"shell":2})"},
      {"{}", R"({"host":{"window":100,"load":120}})"},
      {"{ }", R"({"host":{"window":100,"load":120}})"},
      {"not json", "not json"},
      {"[1]", "[1]"},
      {"{", "{"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(moments.annotate(c.report), c.annotated) << c.report;
}

TEST(StartMoments, WithoutMomentsTheReportIsUnchanged) {
  const StartMoments none;
  EXPECT_EQ(none.annotate(R"({"paint":1})"), R"({"paint":1})");
}

}  // namespace
}  // namespace tesk::app
