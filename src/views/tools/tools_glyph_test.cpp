// The Glyph Stamp panel, headless: the weight notes, the size clamp, the
// shelf's tooltips, Remove's state, the mirroring note and what clicks ask.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "doc/document.h"
#include "media/media.h"
#include "ui/test_util.h"
#include "views/tools/tools.h"
#include "views/tools/tools_cards.h"

namespace views {
namespace {

using ui::testing::UiTest;

// Each weight pair straddles a band edge, so every note is checked at both its first and last
// value.
TEST(GlyphPanel, WeightNotesAndTips) {
  const int weights[] = {15, 16, 44, 45, 55, 56, 84, 85};
  const char* notes[] = {"only the pixels the letter fills completely", "thinner than the font draws it",
                         "thinner than the font draws it", "as the font draws it", "as the font draws it",
                         "fatter than the font draws it", "fatter than the font draws it",
                         "every pixel the letter touches at all"};
  for (int i = 0; i < 8; i++) EXPECT_EQ(weightNote(weights[i]), notes[i]) << weights[i];
  GlyphModel m;
  m.Face = {"/f/a.ttf#0", "Alpha", "Book", "/f/a.ttf", 0};
  m.Faces = {m.Face, {"/f/b.ttf#0", "Beta", "Bold", "/f/b.ttf", 0}};
  // Faces is set but Font is not, so the label falls to the no-font text.
  EXPECT_EQ(faceLabel(m), "no font yet");
  // An empty face and the face in hand both give the plain tip, because neither counts as another
  // face.
  EXPECT_EQ(shelfTip(m, {0x41, ""}), "stamp U+41");
  EXPECT_EQ(shelfTip(m, {0x41, "/f/a.ttf#0"}), "stamp U+41");
  // Another face names itself only while its font is open.
  EXPECT_EQ(shelfTip(m, {0x41, "/f/b.ttf#0"}), "stamp U+41");
  // The system font is opened only if it exists. Otherwise the whole block is skipped and the
  // checks above still stand.
  const char* bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  if (auto f = glyph::Open({glyph::FaceID(bold, 0), "DejaVu Sans", "Bold", bold, 0})) {
    FontMap open;
    open.emplace(f->Face().ID, std::move(*f));
    m.Fonts = &open;
    EXPECT_EQ(shelfTip(m, {0x41, glyph::FaceID(bold, 0)}), "stamp U+41 from DejaVu Sans Bold");
    EXPECT_EQ(m.fontFor(glyph::FaceID(bold, 0)), &open.begin()->second);
    // With Fonts set, a face that is absent from the map still gives null.
    EXPECT_EQ(m.fontFor("/f/b.ttf#0"), nullptr);
    m.Fonts = nullptr;
  }
  // The empty slot {0, ""} never matches, not even when asked for itself.
  const std::vector<RecentGlyph> list{{0x41, "x"}, {0, ""}};
  EXPECT_TRUE(recentHas(list, {0x41, "x"}));
  EXPECT_FALSE(recentHas(list, {0x41, "y"}));
  EXPECT_FALSE(recentHas(list, {0, ""}));
}

// The canvas is 3 px tall, so the glyph size range collapses to 4..4.
class GlyphPane : public UiTest {
 protected:
  std::unique_ptr<doc::Document> d = doc::New(16, 3);
  ToolsState st;
  ToolsAction act;
  GlyphModel m;
  const std::vector<media::Item> none{};
  void SetUp() override {
    UiTest::SetUp();
    d->Tool.Kind = doc::ToolKind::GlyphStamp;
  }
  void Pane(const input::Frame& in) {
    rl::ClearRecordedCalls();
    Frame(in, [&] { act = DrawToolsPane(ctx, "tools", {0, 0, 460, 900}, *d, none, "", nullptr, m, {}, st); });
  }
  std::optional<rl::Rectangle> TextAt(std::string_view t) {
    for (const rl::Call& c : CallsOf(rl::CallKind::Text))
      if (c.text == t) return c.rec;
    return std::nullopt;
  }
  // A note drawn whole: its lines, one after another, hold every word, and
  // none runs past the pane's right edge.
  bool NoteWhole(std::string_view note) {
    std::string lines;
    for (const rl::Call& c : CallsOf(rl::CallKind::Text)) {
      if (!std::string_view(note).starts_with(lines + c.text)) {
        lines.clear();
        if (!note.starts_with(c.text)) continue;
      }
      if (c.rec.x + c.rec.width > 460) return false;
      lines += c.text;
      if (lines == note) return true;
      lines += ' ';
    }
    return false;
  }
  void ClickText(std::string_view t) {
    const auto r = TextAt(t);
    ASSERT_TRUE(r) << t;
    // The click lands 3 px in and 4 px down from the text's corner. This keeps the point inside
    // even short labels.
    Pane(Press(r->x + 3, r->y + 4));
    Pane(Release(r->x + 3, r->y + 4));
  }
};

TEST_F(GlyphPane, ClampsNotesAndClicks) {
  d->Tool.GlyphSize = 10;
  Pane(At(-5, -5));
  EXPECT_EQ(d->Tool.GlyphSize, 4) << "a canvas 3 high allows 4 to 4";
  EXPECT_TRUE(TextAt("4 px tall, up to the canvas at 4"));
  EXPECT_TRUE(TextAt("nothing kept yet — pick a glyph and it lands here"));
  // Symmetry is off here, so the mirroring note must be absent.
  EXPECT_FALSE(NoteWhole("mirroring is ignored by the stamp — a mirrored letter would read backwards"));
  d->Sym.On[0] = true;
  Pane(At(-5, -5));
  EXPECT_TRUE(NoteWhole("mirroring is ignored by the stamp — a mirrored letter would read backwards"))
      << "wrapped inside the pane, not cut off";
  // No glyph in hand: Remove asks nothing even with a full shelf.
  m.Recent = {{0x41, ""}, {0x42, ""}};
  // The tool's glyph is still 0, so Remove is disabled and Forget stays 0.
  ClickText("Remove");
  EXPECT_EQ(act.Glyph.Forget, 0);
  // Rune 0x42 with an empty face matches the second shelf entry, which enables Remove.
  d->Tool.Glyph = 0x42;
  ClickText("Remove");
  EXPECT_EQ(act.Glyph.Forget, 0x42);
  ClickText("no font yet");
  EXPECT_TRUE(act.Glyph.OpenFontMenu);
  ClickText("Browse glyphs...");
  EXPECT_TRUE(act.Glyph.Browse);
  d->Tool.GlyphSize = 4;
  ClickText("Fit to canvas");
  EXPECT_EQ(d->Tool.GlyphSize, 4) << "no font: the canvas height, at least 4";
}

}  // namespace
}  // namespace views
