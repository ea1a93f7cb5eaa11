// The line art's values against the configuration, headless: what is read
// from config.json, what is written back and when.
#include <gtest/gtest.h>

#include "app/test_config.h"

namespace app {
namespace {

class VectorShell : public ConfigShell {
 protected:
  void start(bool scripted, std::string_view members) {
    ConfigShell::start(scripted, members, R"({"kind": 0})");
  }
};

TEST_F(VectorShell, PaperIsOpaqueOnlyAtFullAlpha) {
  struct Case {
    const char* members;
    bool opaque;
  } cases[] = {
      {"", false},  // the shipped paper is clear
      {R"(, "vectorParams": {"common": {"paper.a": 255}})", true},
      {R"(, "vectorParams": {"common": {"paper.a": 254.6}})", true},  // rounds to 255
      {R"(, "vectorParams": {"common": {"paper.a": 128, "paper.r": 255}})", false},
      {R"(, "vectorParams": {"common": {"paper.a": 900}})", true},  // clamped
      {R"(, "vectorParams": {"hatched": {"paper.a": 255}})", false},  // a style's table has no paper
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    start(true, c.members);
    EXPECT_EQ(a->vectorPaperOpaque(), c.opaque);
    a.reset();
  }
}

}  // namespace
}  // namespace app
