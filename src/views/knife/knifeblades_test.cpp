// The knife's blades headless: the palette chooser's tiles and stripes, the
// swatch grid scrolling, the colour chips, the tool keys, the blend modes,
// the layer list and the mirror chip, each clicked through the toolkit.
#include <algorithm>
#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "keys/keys.h"
#include "ui/test_util.h"
#include "views/knife/knife.h"

namespace views {
namespace {

// Builds a library item whose palette has n colours; it.Pal must already point at a palette, since
// it is written at once.
palette::Item item(std::string id, std::string name, int n) {
  palette::Item it;
  it.ID = std::move(id);
  it.Name = std::move(name);
  it.Pal->Name = it.Name;
  // Red equals the index, so for up to 256 colours each colour is distinct and a picked colour
  // identifies its index; the blue channel wraps past 85.
  for (int i = 0; i < n; ++i) it.Pal->Colors.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i * 3), 255});
  return it;
}

class Blades : public ui::testing::KeyedUiTest {
 protected:
  void SetUp() override {
    KeyedUiTest::SetUp();
    d = doc::New(16, 16);
    d->MarkSaved();
  }
  // A frame of one blade drawn in r.
  BladeAction Run(Blade& b, const input::Frame& in, rl::Rectangle r = kR) {
    // Clearing first makes calls hold only this frame's draw calls.
    rl::ClearRecordedCalls();
    BladeAction out;
    Frame(in, [&] { out = b.Draw(ctx, prefix(b), r); });
    calls = rl::RecordedCalls();
    return out;
  }
  // Ids start with "knife." plus the spec key, as in "knife.palette.primary".
  static std::string prefix(const Blade& b) { return "knife." + std::string(b.Spec().Key); }
  // Press and release at p: what the release frame answers.
  BladeAction Click(Blade& b, rl::Vector2 p, rl::Rectangle r = kR, bool ctrl = false) {
    // A hover frame first, so the widget is hot before the press arrives.
    Run(b, At(p.x, p.y), r);
    input::Frame press = Press(p.x, p.y);
    input::Frame release = Release(p.x, p.y);
    // Ctrl goes down before the press frame and up after the release, so it is held across both.
    if (ctrl) {
      rl::InjectKey(rl::KEY_LEFT_CONTROL, 1);
      rl::PollInputEvents();
    }
    BladeAction first = Run(b, press, r);
    BladeAction a = Run(b, release, r);
    if (ctrl) {
      rl::InjectKey(rl::KEY_LEFT_CONTROL, 0);
      rl::PollInputEvents();
    }
    // Some blades report on the press frame, so its status stands in when the release gives none.
    if (a.Status.empty()) a.Status = first.Status;
    return a;
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const rl::Call& c : calls)
      if (c.kind == rl::CallKind::Text) out.push_back(c.text);
    return out;
  }
  bool Shows(std::string_view s) const {
    const auto t = texts();
    return std::find(t.begin(), t.end(), s) != t.end();
  }
  // Every text drawn ends inside r, or is clipped by a scissor inside it.
  void TextsInside(rl::Rectangle r, const char* what) const {
    // A stack of scissors: a text's right edge counts only up to the innermost clip, with one
    // pixel of slack.
    std::vector<rl::Rectangle> clips;
    for (const rl::Call& c : calls) {
      if (c.kind == rl::CallKind::BeginScissor) clips.push_back(c.rec);
      if (c.kind == rl::CallKind::EndScissor && !clips.empty()) clips.pop_back();
      if (c.kind != rl::CallKind::Text) continue;
      float right = c.rec.x + c.rec.width;
      if (!clips.empty()) right = std::min(right, clips.back().x + clips.back().width);
      EXPECT_LE(right, r.x + r.width + 1) << what << ": " << c.text;
    }
  }

  // A 240 by 150 card used by every test unless one passes its own.
  static constexpr rl::Rectangle kR{100, 100, 240, 150};
  std::unique_ptr<doc::Document> d;
  KnifeBlades kb;
  std::vector<rl::Call> calls;
};

// No library is set, so the readout is "0" and drawing takes the empty-library path.
TEST_F(Blades, ChooserWithoutPalettesSaysHowToMarkOne) {
  PaletteChooser ch;
  ch.St = &kb;
  EXPECT_EQ(ch.Spec().Readout, "0");
  const BladeAction a = Run(ch, At(0, 0));
  EXPECT_FALSE(a.Palette.asked());
  const std::string all = [&] {
    std::string s;
    for (const std::string& t : texts()) s += t + " ";
    return s;
  }();
  EXPECT_NE(all.find("Manage"), std::string::npos) << all;
}

// Each row gives a palette size and the colour indices its stripes must show, matching cell4: 12
// colours show every second colour, 7 show the first five.
TEST_F(Blades, StripesShowEveryStepthColour) {
  struct row {
    int n;
    std::vector<int> shown;
  };
  const row rows[] = {{3, {0, 1, 2}}, {12, {0, 2, 4, 6, 8}}, {0, {}}, {5, {0, 1, 2, 3, 4}}, {7, {0, 1, 2, 3, 4}},
                      {1, {0}}};
  for (const row& r : rows) {
    const palette::Item it = item("p", "P", r.n);
    const stripes s = paletteStripes(*it.Pal, {0, 0, 100, 9});
    ASSERT_EQ(s.n, int(r.shown.size())) << r.n;
    for (int i = 0; i < s.n; ++i) EXPECT_EQ(cell4(r.n, i), r.shown[size_t(i)]) << r.n << " stripe " << i;
    // Equal shares with the swatch gap between, the full width used.
    if (s.n > 0) {
      EXPECT_EQ(s.r[0].x, 0);
      EXPECT_NEAR(s.r[size_t(s.n - 1)].x + s.r[size_t(s.n - 1)].width, 100, 0.5);
    }
  }
}

TEST_F(Blades, ATileClickedUsesItsPaletteAndALongNameKeepsItsCount) {
  std::vector<palette::Item> items;
  items.push_back(item("short", "Apple Cart", 12));
  items.push_back(item("long", std::string(200, 'w'), 12));
  std::vector<palette::Item*> lib{&items[0], &items[1]};
  PaletteChooser ch;
  ch.Lib = lib;
  ch.ActiveID = "short";
  ch.St = &kb;
  EXPECT_EQ(ch.Spec().Readout, "2");
  Run(ch, At(0, 0));
  TextsInside(kR, "tiles");
  const auto t = texts();
  // Both tiles show their count of 12, the long name's too, because the name is cut first.
  EXPECT_EQ(std::count(t.begin(), t.end(), "12"), 2);
  EXPECT_TRUE(std::any_of(t.begin(), t.end(), [](const std::string& s) {
    return s.size() > 3 && s.substr(0, 1) == "w" && s.substr(s.size() - 3) == "...";
  }));
  // The second tile: BorderW + one tile and a gap down.
  const float y = kR.y + 1 + paletteTileH() + theme::Gap + 10;
  const BladeAction a = Click(ch, {kR.x + 50, y});
  EXPECT_TRUE(a.Palette.Use);
  EXPECT_EQ(a.Palette.UseID, "long");
  // The four hover and active combinations map to the theme states 4, 3, 1 and 0.
  EXPECT_EQ(tileState(true, true), 4);
  EXPECT_EQ(tileState(true, false), 3);
  EXPECT_EQ(tileState(false, true), 1);
  EXPECT_EQ(tileState(false, false), 0);
}

TEST_F(Blades, TheSwatchGridScrollsToItsLastRowOnlyWhenItMust) {
  PaletteBlade pb;
  pb.Doc = d.get();
  pb.St = &kb;
  const float reach = swatchReach();
  // 12 colours fit: the grid keeps the full width, eight to a row, so the
  // eighth swatch is on the first row.
  d->Palette = item("a", "A", 12).Pal;
  const doc::Color eighth = d->Palette->Colors[7];
  // 7 * reach + 5 falls in column 7 of row 0, the eighth swatch.
  Click(pb, {kR.x + 7 * reach + 5, kR.y + 5});
  EXPECT_EQ(d->Primary, eighth);
  EXPECT_EQ(kb.Grid.off, 0);

  // 100 colours do not: the bar takes 12 pixels (seven to a row) and the
  // wheel reaches the last row.
  d->Palette = item("b", "B", 100).Pal;
  const float gridH = kR.height - theme::WidgetH - theme::GapRow;
  // Twenty wheel frames are more than enough to reach the end; the offset clamps at content minus
  // the visible height.
  for (int i = 0; i < 20; ++i) {
    input::Frame f = At(kR.x + 20, kR.y + 20);
    f.Wheel = {0, -3};
    Run(pb, f);
  }
  const float content = 15 * reach;
  EXPECT_EQ(kb.Grid.off, content - gridH);
  // The last colour (row 14, column 1) is in view and takes a click.
  const float y = kR.y - kb.Grid.off + 14 * reach + 5;
  ASSERT_LT(y, kR.y + gridH);
  const uint64_t rev = d->DisplayRev();
  Click(pb, {kR.x + reach + 5, y});
  EXPECT_EQ(d->Primary, d->Palette->Colors[99]);
  EXPECT_GT(d->DisplayRev(), rev);
  EXPECT_FALSE(d->Undo()) << "no undo step";
  // A ctrl+click sets the secondary colour.
  Click(pb, {kR.x + 5, y}, kR, true);
  EXPECT_EQ(d->Secondary, d->Palette->Colors[98]);
}

TEST_F(Blades, SlotChipsTellTheColourAndOpenTheWheel) {
  PaletteBlade pb;
  pb.Doc = d.get();
  pb.St = &kb;
  // A fully transparent primary is shown as none in its tooltip.
  d->Primary = {0, 0, 0, 0};
  d->Secondary = {0x6B, 0x3A, 0x22, 255};
  // Both points sit 10 pixels above the card's bottom, inside the chip row, one in each half.
  const rl::Vector2 left{kR.x + 20, kR.y + kR.height - 10}, right{kR.x + kR.width - 20, kR.y + kR.height - 10};
  Run(pb, At(left.x, left.y));
  // The clock moves on between two hovers so the tooltip opens.
  rl::SetClock(101);
  Run(pb, At(left.x, left.y));
  EXPECT_EQ(ctx.TipUp(), "knife.palette.primary");
  EXPECT_EQ(std::string(ctx.TipBody()).rfind("none — the colour the left button paints", 0), 0u) << ctx.TipBody();
  Run(pb, At(right.x, right.y));
  rl::SetClock(102);
  Run(pb, At(right.x, right.y));
  EXPECT_EQ(std::string(ctx.TipBody()).rfind("#6B3A22 — the second colour", 0), 0u) << ctx.TipBody();
  const BladeAction a = Click(pb, right);
  EXPECT_TRUE(a.Palette.OpenWheel);
  EXPECT_EQ(a.Palette.WheelSlot, doc::Slot::Secondary);
  // The wheel is placed by the right-hand chip.
  EXPECT_GT(a.Palette.WheelAt.x, kR.x + kR.width / 2);
}

TEST_F(Blades, ToolKeysPutAToolInHandAndTheNameFollows) {
  ToolsBlade tb;
  tb.Doc = d.get();
  const std::array<rl::Rectangle, 7> keysAt = toolsBladeKeys({kR.x, kR.y, kR.width, toolsGridH(2)});
  for (const rl::Rectangle& k : keysAt) {
    EXPECT_LE(k.width, 44);
    EXPECT_EQ(k.width, k.height);
  }
  // Key 0 is the brush and key 1 the bucket; clicking the tool already in hand keeps it and gives
  // no status.
  d->Tool.Kind = doc::ToolKind::Brush;
  const rl::Rectangle brush = keysAt[0], bucket = keysAt[1];
  BladeAction a = Click(tb, {brush.x + 5, brush.y + 5});
  EXPECT_EQ(d->Tool.Kind, doc::ToolKind::Brush);
  EXPECT_TRUE(a.Status.empty());
  a = Click(tb, {bucket.x + 5, bucket.y + 5});
  EXPECT_EQ(d->Tool.Kind, doc::ToolKind::Bucket);
  Run(tb, At(0, 0));
  EXPECT_TRUE(Shows("Bucket"));
  // A kind out of range is shown as "?".
  d->Tool.Kind = doc::ToolKind(42);
  Run(tb, At(0, 0));
  EXPECT_TRUE(Shows("?"));
}

TEST_F(Blades, ABlendModeSaysWhatItDoesOnlyWhenItChanges) {
  MixingBlade mb;
  mb.Doc = d.get();
  d->Tool.Kind = doc::ToolKind::Brush;
  d->Tool.Blend = doc::BlendMode::Normal;
  // The test takes four modes to a row; the second cell is Multiply, the first Normal, which is
  // already set and so gives no status.
  const float cellW = kR.width / 4;
  BladeAction a = Click(mb, {kR.x + 5, kR.y + 5});
  EXPECT_TRUE(a.Status.empty());
  a = Click(mb, {kR.x + cellW + 5, kR.y + 5});  // Multiply
  EXPECT_EQ(d->Tool.Blend, doc::BlendMode::Multiply);
  EXPECT_EQ(a.Status.rfind("Multiply — ", 0), 0u) << a.Status;
  EXPECT_EQ(mb.Spec().Readout, "Multiply");
}

TEST_F(Blades, LayersTopFirstAndAPickMakesOneActive) {
  d->Layers[0]->Name = "back";
  d->AddLayer("middle", 1);
  d->AddLayer("front", 2);
  d->Active = 0;
  d->MarkSaved();
  LayersBlade lb;
  lb.Doc = d.get();
  lb.St = &kb;
  // Readout is count minus active: Active 0 of 3 reads "3 / 3", Active 2 reads "1 / 3".
  EXPECT_EQ(lb.Spec().Readout, "3 / 3");
  d->Active = 2;
  EXPECT_EQ(lb.Spec().Readout, "1 / 3");
  Run(lb, At(0, 0));
  const auto t = texts();
  const auto front = std::find(t.begin(), t.end(), "front"), back = std::find(t.begin(), t.end(), "back");
  ASSERT_NE(front, t.end());
  ASSERT_NE(back, t.end());
  // The top layer is drawn before the bottom one.
  EXPECT_LT(front, back);
  // Rows of TreeRowH under the field's inset: the active (top) row again
  // changes nothing.
  const float in = ui::FieldInset(), rowH = ui::TreeRowH();
  const uint64_t rev = d->DisplayRev();
  // The middle of row 0, the top layer, which is active, so nothing changes.
  BladeAction a = Click(lb, {kR.x + 60, kR.y + in + rowH / 2});
  EXPECT_TRUE(a.Status.empty());
  EXPECT_EQ(d->DisplayRev(), rev);
  // Row 2 is layer 0, "back".
  a = Click(lb, {kR.x + 60, kR.y + in + 2 * rowH + rowH / 2});
  EXPECT_EQ(d->Active, 0);
  EXPECT_EQ(a.Status, "drawing into \"back\"");
  EXPECT_GT(d->DisplayRev(), rev);
  EXPECT_FALSE(d->Undo()) << "no undo step";
}

TEST_F(Blades, ManyLayersAndLongNamesStayInTheCard) {
  d = doc::New(8, 8);
  // 256 layers with 200-character names test both clipping of long names and scrolling.
  for (int i = 1; i < 256; ++i) d->AddLayer(std::string(200, char('a' + i % 26)), i);
  d->Active = 0;
  LayersBlade lb;
  lb.Doc = d.get();
  lb.St = &kb;
  EXPECT_EQ(lb.Spec().Readout, "256 / 256");
  Run(lb, At(0, 0));
  TextsInside(kR, "layers");
  for (int i = 0; i < 30; ++i) {
    input::Frame f = At(kR.x + 20, kR.y + 20);
    f.Wheel = {0, -3};
    Run(lb, f);
  }
  EXPECT_GT(kb.LayerScroll, 0);
}

TEST_F(Blades, TheMirrorCyclesOnItsKeyAndOnAClick) {
  SymmetryBlade sb;
  sb.Doc = d.get();
  EXPECT_EQ(symmetryNote(0), "off");
  EXPECT_EQ(symmetryNote(1), "1 axis");
  EXPECT_EQ(symmetryNote(4), "4 axes");
  input::Frame m = At(0, 0);
  // KeyA + 12 is the M key; a frame with it pressed cycles the mirror once, to one axis.
  m.Pressed.Add(keys::KeyA + 12);  // M
  m.Down.Add(keys::KeyA + 12);
  BladeAction a = Run(sb, m);
  EXPECT_EQ(d->Sym.Count(), 1);
  EXPECT_EQ(a.Status, "mirror: 1 axis");
  EXPECT_TRUE(Shows("1 axis"));
  const uint64_t rev = d->DisplayRev();
  // A click on the chip cycles once more, to two axes, and bumps the display revision.
  a = Click(sb, {kR.x + 10, kR.y + 10});
  EXPECT_EQ(d->Sym.Count(), 2);
  EXPECT_EQ(a.Status, "mirror: 2 axes");
  EXPECT_GT(d->DisplayRev(), rev);
  Run(sb, At(0, 0));
  EXPECT_TRUE(Shows("2 axes"));
  // The key's cap is drawn in the hint row.
  EXPECT_TRUE(Shows("M"));  // the key cap
}

}  // namespace
}  // namespace views
