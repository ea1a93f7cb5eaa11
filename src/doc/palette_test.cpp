/*
 * Checks ParseHex against a table of accepted and rejected inputs, the two hex text forms, the
 * edge cases of palette editing, and PaletteRev. The fingerprint test pins exact digests for the
 * built-in and the default palette. Any change to PaletteRev's serialization or to
 * FallbackPalette's colours changes those digests, so the expected strings must be updated with
 * it.
 */
#include "doc/palette.h"

#include <gtest/gtest.h>

namespace doc {
namespace {

TEST(ParseHex, Forms) {
  struct Case {
    const char* in;
    std::optional<Color> want;
  } cases[] = {
      {"  #abc  ", Color{170, 187, 204, 255}},
      {"F80", Color{255, 136, 0, 255}},
      {"#0B101D", Color{11, 16, 29, 255}},
      {"80FF0080", Color{128, 255, 0, 128}},
      {"#12345", std::nullopt},
      {"#12G", std::nullopt},
      {"+12", std::nullopt},
      {"0x123", std::nullopt},
      {"##123", std::nullopt},
      {"", std::nullopt},
  };
  // Streaming the input into the failure message identifies which table row failed.
  for (const auto& c : cases) EXPECT_EQ(ParseHex(c.in), c.want) << c.in;
}

TEST(Hex, TextForms) {
  EXPECT_EQ(HexA({1, 2, 3, 255}), "#010203");
  EXPECT_EQ(HexA({1, 2, 3, 4}), "#01020304");
  EXPECT_EQ(HexA({171, 205, 239, 0}), "#ABCDEF00");
  EXPECT_EQ(Hex({1, 2, 3, 0}), "none");
  EXPECT_EQ(Hex({255, 0, 171, 7}), "#FF00AB");
}

TEST(Palette, Editing) {
  Palette p;
  EXPECT_EQ(p.AddColor({1, 1, 1, 255}), 0);
  EXPECT_FALSE(p.RemoveColor(0)) << "a palette never becomes empty";
  EXPECT_FALSE(p.SetColor(0, {1, 1, 1, 255}));
  EXPECT_FALSE(p.SetColor(1, {2, 2, 2, 255})) << "out of range";
  EXPECT_FALSE(p.SetColor(-1, {2, 2, 2, 255}));
  EXPECT_TRUE(p.SetColor(0, {9, 9, 9, 255}));

  Palette q;
  for (uint8_t i = 0; i < 5; i++) q.AddColor({i, 0, 0, 255});
  EXPECT_FALSE(q.MoveColor(0, -1));
  EXPECT_FALSE(q.MoveColor(0, 0));
  EXPECT_FALSE(q.MoveColor(5, 1));
  // Target 100 clamps to the last index 4, so colour 0 moves to the end.
  EXPECT_TRUE(q.MoveColor(0, 100));
  std::vector<uint8_t> order;
  for (Color c : q.Colors) order.push_back(c.r);
  EXPECT_EQ(order, (std::vector<uint8_t>{1, 2, 3, 4, 0}));
  // Index 4 now holds colour 0; 4 − 2 = 2 reinserts it before colour 3.
  EXPECT_TRUE(q.MoveColor(4, -2));
  order.clear();
  for (Color c : q.Colors) order.push_back(c.r);
  EXPECT_EQ(order, (std::vector<uint8_t>{1, 2, 0, 3, 4}));
  // After removing index 4 only four colours remain, so the second call is out of range.
  EXPECT_TRUE(q.RemoveColor(4));
  EXPECT_FALSE(q.RemoveColor(4));
}

TEST(PaletteRev, Fingerprints) {
  Palette fb = FallbackPalette();
  ASSERT_EQ(fb.Colors.size(), 12u);
  EXPECT_EQ(PaletteRev(fb), "db6283098476");
  EXPECT_EQ(PaletteRev(Palette{}), "0aa62e3cec2a");
  EXPECT_EQ(PaletteRev(nullptr), "");

  Palette authored = fb.Clone();
  authored.Author = "someone";
  authored.OnKnife = true;
  // Author and OnKnife are not part of the hashed serialization, so setting them keeps the
  // fingerprint.
  EXPECT_EQ(PaletteRev(authored), PaletteRev(fb));

  Palette swapped = fb.Clone();
  std::swap(swapped.Colors[0], swapped.Colors[1]);
  EXPECT_NE(PaletteRev(swapped), PaletteRev(fb));

  // The length prefixes keep fields from running into each other.
  Palette a, b;
  a.Name = "ab";
  b.Name = "a";
  b.Description = "b";
  EXPECT_NE(PaletteRev(a), PaletteRev(b));
}

}  // namespace
}  // namespace doc
