#include "base/textcase.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(TextCase, ToLower) {
  struct Case {
    std::string_view in, want;
  } cases[] = {
      {"", ""},
      {"Night WAVE 2", "night wave 2"},
      {"ROSÉ", "rosé"},
      {"ΣΟΦΙΑ", "σοφια"},
      {"\xE2\x84\xAA", "k"},   // Kelvin sign lowers to an ASCII k
      {"a\xFF" "B", "a\xEF\xBF\xBD" "b"},  // invalid byte replaced
  };
  for (const auto& c : cases) EXPECT_EQ(ToLower(c.in), c.want) << c.in;
}

TEST(TextCase, ToUpper) {
  struct Case {
    std::string_view in, want;
  } cases[] = {
      {"", ""},
      {"Night wave 2", "NIGHT WAVE 2"},
      {"zażółć", "ZAŻÓŁĆ"},
      {"straße", "STRAẞE"},  // one code point for one, never "SS"
      {"a\xFF" "b", "A\xEF\xBF\xBD" "B"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToUpper(c.in), c.want) << c.in;
}

TEST(TextCase, TrimSpace) {
  struct Case {
    std::string_view in, want;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {"  sun  ", "sun"},
      {"\t\n sun moon\r\n", "sun moon"},
      {"\xC2\xA0sun\xE3\x80\x80", "sun"},  // no-break space, ideographic space
      {"é", "é"},
      {"x\xFF", "x\xFF"},  // an invalid trailing byte is not space
  };
  for (const auto& c : cases) EXPECT_EQ(TrimSpace(c.in), c.want) << c.in;
}

TEST(TextCase, Slug) {
  struct Case {
    std::string_view in, want;
  } cases[] = {
      {"  Night Wave 2  ", "night-wave-2"},
      {"Rosé & Gold!", "ros-gold"},
      {"---", ""},
      {"", ""},
      {"éB", "b"},
      {"a--b__c", "a-b-c"},
      {"\xE2\x84\xAA" "elvin", "kelvin"},  // the Kelvin sign lowers to k
      {"ÜBER ALLES", "ber-alles"},
      {"x\xFFy", "x-y"},
  };
  for (const auto& c : cases) EXPECT_EQ(Slug(c.in), c.want) << c.in;
}

}  // namespace
}  // namespace base
