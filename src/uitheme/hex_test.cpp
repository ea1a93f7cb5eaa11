/*
 * Tests of hex colour text: the six or eight digit choice, the accepted spellings and the exact
 * refusal messages.
 */
#include "uitheme/hex.h"

#include <gtest/gtest.h>

namespace uitheme {
namespace {

TEST(Hex, WritesSixDigitsWhenOpaqueElseEight) {
  EXPECT_EQ(Hex({0x0A, 0xBC, 0xDE, 255}), "#0ABCDE");
  EXPECT_EQ(Hex({0x0A, 0xBC, 0xDE, 0x80}), "#0ABCDE80");
  EXPECT_EQ(Hex({0, 0, 0, 0}), "#00000000");
}

TEST(Hex, ParsesEitherLengthCaseAndSpacing) {
  const rl::Color want{0x5F, 0xC9, 0xC9, 255};
  // An eight-digit form with alpha FF parses to the same opaque colour and so writes back as six
  // digits.
  for (const char* text : {"5fc9c9", "#5FC9C9", "  #5fC9c9 \t", "#5FC9C9FF", "5fc9c9ff"}) {
    auto c = ParseHex(text);
    ASSERT_TRUE(c.has_value()) << text << ": " << c.error().msg;
    EXPECT_EQ(*c, want) << text;
    EXPECT_EQ(Hex(*c), "#5FC9C9");
  }
  auto c = ParseHex("#0099A01A");
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(*c, (rl::Color{0x00, 0x99, 0xA0, 0x1A}));
}

TEST(Hex, RefusesWithTheTextAsPassed) {
  // Length is checked before digits: ##123456 keeps seven characters after one # is stripped,
  // while -12345, +12345 and 0x1234 are six long and reach the digit parse. Messages quote the
  // text untrimmed.
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"#12345", "\"#12345\" is not #RRGGBB or #RRGGBBAA"},
      {" #1234567 ", "\" #1234567 \" is not #RRGGBB or #RRGGBBAA"},
      {"", "\"\" is not #RRGGBB or #RRGGBBAA"},
      {"##123456", "\"##123456\" is not #RRGGBB or #RRGGBBAA"},
      {"#12345G", "\"#12345G\" is not a hexadecimal colour"},
      {"-12345", "\"-12345\" is not a hexadecimal colour"},
      {"+12345", "\"+12345\" is not a hexadecimal colour"},
      {"0x1234", "\"0x1234\" is not a hexadecimal colour"},
      {"#12 456", "\"#12 456\" is not a hexadecimal colour"},
  };
  for (const auto& c : cases) {
    auto r = ParseHex(c.text);
    ASSERT_FALSE(r.has_value()) << c.text;
    EXPECT_EQ(r.error().msg, c.want);
  }
}

}  // namespace
}  // namespace uitheme
