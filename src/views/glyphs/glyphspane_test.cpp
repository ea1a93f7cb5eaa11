// The Glyphs pane, headless, on DejaVu Sans: the grid's geometry, the find
// field's notes and commits, the bar's select and Rescan, the chips, and a
// grid that draws and answers only its visible cells.
#include "views/glyphs/glyphspane.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "doc/document.h"
#include "keys/keys.h"
#include "rl/headless.h"
#include "ui/test_util.h"
#include "views/common/glyphatlas.h"

namespace views {
namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class GlyphsPane : public ui::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    UnloadGlyphAtlases();
    if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    face = {glyph::FaceID(kDejaVu, 0), "DejaVu Sans", "Book", kDejaVu, 0};
    auto f = glyph::Open(face);
    ASSERT_TRUE(f);
    font.emplace(std::move(*f));
    m.Faces = {face};
    m.Font = &*font;
    m.Face = face;
  }
  void TearDown() override {
    UnloadGlyphAtlases();
    UiTest::TearDown();
  }
  void Pane(const input::Frame& in) {
    rl::ClearRecordedCalls();
    Frame(in, [&] { act = DrawGlyphsPane(ctx, "glyphs", area, m, *d, st); });
  }
  std::optional<rl::Rectangle> TextAt(std::string_view t) {
    for (const rl::Call& c : CallsOf(rl::CallKind::Text))
      if (c.text == t) return c.rec;
    return std::nullopt;
  }
  // Types text into the find field and ends the edit with key.
  void Commit(std::string_view text, keys::Key key) {
    Pane(At(-5, -5));
    std::optional<rl::Rectangle> ph;
    for (const rl::Call& c : CallsOf(rl::CallKind::Text))
      if (c.text.rfind("U+2603, 2603", 0) == 0 || c.text == st.Code) ph = c.rec;
    ASSERT_TRUE(ph);
    Pane(Press(ph->x + 2, ph->y + 4));
    Pane(Release(ph->x + 2, ph->y + 4));
    input::Frame f = At(-5, -5);
    for (char32_t c : base_decode(text)) f.Chars.push_back(c);
    Pane(f);
    input::Frame k = At(-5, -5);
    k.Pressed.Add(key);
    k.Down.Add(key);
    Pane(k);
  }
  static std::u32string base_decode(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
      const unsigned char c = s[i];
      const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      char32_t v = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
      for (int k = 1; k < n; k++) v = (v << 6) | (s[i + size_t(k)] & 0x3F);
      out.push_back(v);
      i += size_t(n);
    }
    return out;
  }

  glyph::Face face;
  std::optional<glyph::Font> font;
  GlyphModel m;
  std::unique_ptr<doc::Document> d = doc::New(32, 32);
  GlyphsState st;
  GlyphAction act;
  rl::Rectangle area{0, 0, 420, 600};
};

TEST(GlyphsGeometry, GridHeightsAndNotes) {
  EXPECT_EQ(glyphGridH(9, 150), 104) << "4 columns, 3 rows";
  EXPECT_EQ(glyphGridH(9, 30), 9 * 34 - 2 + 4) << "one column";
  EXPECT_EQ(glyphGridH(0, 300), 66);
  GlyphModel none;
  EXPECT_EQ(codepointNote("  ", none), "press Enter to put it in the stamp's hand");
  EXPECT_EQ(codepointNote("zz", none), "not a character this understands");
  EXPECT_EQ(codepointNote("2603", none), "U+2603");
  EXPECT_EQ(emptyGridNote(1, none), "no font chosen yet — pick one above");
  none.Done = 3;
  none.Total = 9;
  EXPECT_EQ(emptyGridNote(8, none), "reading fonts — 3 of 9");
  EXPECT_EQ(catNames()[1], "A–Z");
  EXPECT_EQ(catNames()[2], "0–9");
  EXPECT_EQ(glyphCatHint(42), glyphCatHint(0));
}

TEST_F(GlyphsPane, FindFieldCommits) {
  struct row {
    const char* text;
    keys::Key key;
    int32_t pick;
    const char* note;
  };
  const row rows[] = {
      {"U+2603", keys::KeyEnter, 0x2603, "U+2603"},
      {"2603", keys::KeyKpEnter, 0x2603, "U+2603"},
      {"0x2603", keys::KeyEnter, 0x2603, "U+2603"},
      {"☃", keys::KeyEnter, 0x2603, "U+2603"},
      {"4E00", keys::KeyEnter, 0x4E00, "U+4E00 — this font does not carry it"},
      {"zz", keys::KeyEnter, 0, "not a character this understands"},
      {"", keys::KeyEnter, 0, "press Enter to put it in the stamp's hand"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    st.Code.clear();
    Commit(r.text, r.key);
    EXPECT_EQ(act.Pick, r.pick);
    EXPECT_EQ(st.Code, r.text);
    Pane(At(-5, -5));
    EXPECT_TRUE(TextAt(r.note));
  }
  // Escape keeps what was committed before.
  st.Code = "41";
  Commit("42", keys::KeyEscape);
  EXPECT_EQ(act.Pick, 0);
  EXPECT_EQ(st.Code, "41");
}

TEST_F(GlyphsPane, BarChipsAndGrid) {
  Pane(At(-5, -5));
  EXPECT_TRUE(TextAt("1 font"));
  const auto n = font->Covered(glyph::Candidates(0)).size();
  EXPECT_TRUE(TextAt(std::to_string(n) + " characters in this font"));
  // Only the visible cells are drawn: far fewer than the font's characters.
  const size_t drawn = CallsOf(rl::CallKind::Texture).size();
  EXPECT_GT(drawn, 20u);
  EXPECT_LT(drawn, 400u);

  // The face select asks for the picker, and nothing else.
  const auto sel = TextAt("DejaVu Sans");
  ASSERT_TRUE(sel);
  Pane(Press(sel->x + 2, sel->y + 4));
  Pane(Release(sel->x + 2, sel->y + 4));
  GlyphAction want;
  want.OpenFontMenu = true;
  want.MenuAt = act.MenuAt;
  EXPECT_EQ(act, want);
  EXPECT_GT(act.MenuAt.width, 0);

  // A chip picks the category; the scroll stays.
  st.Scroll.off = 40;
  const auto blocks = TextAt("Blocks");
  ASSERT_TRUE(blocks);
  Pane(Press(blocks->x + 2, blocks->y + 4));
  Pane(Release(blocks->x + 2, blocks->y + 4));
  EXPECT_EQ(st.Cat, 6);
  EXPECT_EQ(st.Scroll.off, 40);
  st.Scroll.off = 0;
  Pane(At(-5, -5));
  // A click on the first cell picks its character.
  const std::vector<char32_t> blockRunes = font->Covered(glyph::Candidates(6));
  const auto cells = CallsOf(rl::CallKind::Texture);
  ASSERT_FALSE(cells.empty());
  const rl::Rectangle c = cells.front().rec;
  Pane(Press(c.x + c.width / 2, c.y + c.height / 2));
  Pane(Release(c.x + c.width / 2, c.y + c.height / 2));
  EXPECT_EQ(act.Pick, int32_t(blockRunes.front()));

  // A new face resets the browsing.
  st.Code = "41";
  st.ResetBrowsing();
  EXPECT_EQ(st.Cat, 0);
  EXPECT_EQ(st.Code, "");

  // While scanning: Rescan is disabled and the count is the progress.
  m.Done = 2;
  m.Total = 5;
  Pane(At(-5, -5));
  EXPECT_TRUE(TextAt("2 of 5"));
  const auto rescan = TextAt("Rescan");
  ASSERT_TRUE(rescan);
  Pane(Press(rescan->x + 2, rescan->y + 4));
  Pane(Release(rescan->x + 2, rescan->y + 4));
  EXPECT_FALSE(act.Rescan);
  m.Done = 5;
  Pane(Press(rescan->x + 2, rescan->y + 4));
  Pane(Release(rescan->x + 2, rescan->y + 4));
  EXPECT_TRUE(act.Rescan);

  // No font: the count line, the grid's note, no preview.
  m.Font = nullptr;
  m.Face = {};
  Pane(At(-5, -5));
  EXPECT_TRUE(TextAt("no font chosen yet"));
  EXPECT_TRUE(TextAt("no font chosen yet — pick one above"));
}

}  // namespace
}  // namespace views
