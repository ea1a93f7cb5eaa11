// The Palette pane headless: the swatch grid's geometry and clicks, the Pick
// tab's rows with the eraser in hand, the tab strip, and the manager: the
// restore states, the two-click state machine, tagging targets and the
// colour editor with its 512-colour cap.
#include "views/palette/palettepane.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "doc/document.h"
#include "doc/rlcolor.h"
#include "i18n/i18n.h"
#include "rl/headless.h"
#include "ui/test_util.h"
#include "ui/treerow.h"

namespace views {
namespace {

using ui::testing::UiTest;

palette::Item item(std::string id, std::vector<doc::Color> colors) {
  palette::Item it;
  it.ID = id;
  it.Name = "Pal " + id;
  it.Pal->Name = it.Name;
  it.Pal->Colors = std::move(colors);
  return it;
}

// n distinct opaque colours.
std::vector<doc::Color> distinct(int n) {
  std::vector<doc::Color> out;
  for (int i = 0; i < n; ++i) out.push_back({uint8_t(i % 256), uint8_t(i / 256 + 1), 200, 255});
  return out;
}

class PaneTest : public UiTest {
 protected:
  std::unique_ptr<doc::Document> d = doc::New(16, 16);
  std::vector<palette::Item> items;
  std::vector<palette::Item*> lib;
  PaletteState st;
  PaletteAction act;
  rl::Rectangle r{0, 0, 400, 700};

  void SetUp() override {
    UiTest::SetUp();
    items.push_back(item("a", distinct(8)));
    items.push_back(item("b", {{1, 2, 3, 255}}));
    items.push_back(item("c", {{0, 0, 0, 0}, {9, 9, 9, 255}}));
    relist();
    d->Palette = items[0].Pal;
    d->PaletteID = "a";
  }
  void relist() {
    lib.clear();
    for (auto& it : items) lib.push_back(&it);
  }
  void Pane(const input::Frame& in) {
    rl::ClearRecordedCalls();
    Frame(in, [&] { act = DrawPalettePane(ctx, "pal", r, d.get(), lib, "a", {}, st); });
  }
  // A press and a release at p; the action of the release frame.
  PaletteAction Click(rl::Vector2 p) {
    Pane(Press(p.x, p.y));
    PaletteAction first = act;
    Pane(Release(p.x, p.y));
    if (!act.asked() && first.asked()) return first;
    return act;
  }
  // The rectangle of the widget whose colour chip is drawn in c, found in the
  // last frame's calls.
  static std::vector<rl::Rectangle> filled(rl::Color c) {
    std::vector<rl::Rectangle> out;
    for (const rl::Call& k : rl::RecordedCalls()) {
      if ((k.kind == rl::CallKind::Rectangle || k.kind == rl::CallKind::RectangleRounded) && k.color.r == c.r &&
          k.color.g == c.g && k.color.b == c.b && k.color.a == c.a)
        out.push_back(k.rec);
    }
    return out;
  }
  // The centre of swatch i of the palette in the Pick tab.
  rl::Vector2 swatchAt(int i) {
    Pane(At(-1, -1));
    const auto f = filled(toRl(d->Palette->Colors[size_t(i)]));
    EXPECT_FALSE(f.empty()) << i;
    if (f.empty()) return {-1, -1};
    return {f.back().x + f.back().width / 2, f.back().y + f.back().height / 2};
  }
};

TEST(PaletteGridGeometry, RowsAndShares) {
  theme::SetDefaults();
  const float step = SwatchCell();
  EXPECT_EQ(step, 17 + theme::GapSwatch);
  EXPECT_EQ(SwatchCellReach(), theme::SwatchReach + theme::GapSwatchReach);
  struct row {
    float w;
    int n;
    float h;
  } rows[] = {
      {10 * step, 10, step},           // exactly one full row
      {10 * step, 11, 2 * step},       // one colour more starts a second
      {10 * step + step - 1, 10, step},
      {step - 5, 3, 3 * step},         // narrower than one cell: one column
      {200, 0, 0},
      {200, -1, 0},
  };
  for (const row& r : rows) EXPECT_EQ(PaletteRows(r.w, r.n), r.h) << r.w << " " << r.n;
  const float tr = ui::TreeRowH();
  EXPECT_EQ(paletteListShare(100), 2 * tr);
  EXPECT_EQ(paletteListShare(1000), 6 * tr);
  EXPECT_FLOAT_EQ(paletteListShare(5 * tr / 0.4f), 5 * tr);
  doc::Palette p;
  EXPECT_EQ(swatchOf(p, 0), (doc::Color{255, 255, 255, 255}));
  p.Colors = {{1, 1, 1, 255}, {2, 2, 2, 255}};
  EXPECT_EQ(swatchOf(p, 1), (doc::Color{2, 2, 2, 255}));
  EXPECT_EQ(swatchOf(p, 7), (doc::Color{1, 1, 1, 255}));
  EXPECT_EQ(swatchOf(p, -1), (doc::Color{1, 1, 1, 255}));
}

TEST_F(PaneTest, GridDrawsOnlyWholeSwatches) {
  doc::Palette p;
  p.Colors = distinct(30);
  const float step = SwatchCell();
  // Ten columns; two whole rows and most of a third fit.
  const rl::Rectangle grid{10, 10, 10 * step, 3 * step - 2};
  rl::ClearRecordedCalls();
  int hit = 0;
  Frame(At(-1, -1), [&] { hit = PaletteGrid(ctx, "g", grid, nullptr, p, {}); });
  EXPECT_EQ(hit, -1);
  int shown = 0;
  for (int i = 0; i < 30; ++i) shown += filled(toRl(p.Colors[size_t(i)])).empty() ? 0 : 1;
  EXPECT_EQ(shown, 20) << "the third row would run past the bottom";

  // The "+" cell after the last swatch, refused at 512 colours.
  p.Colors = distinct(3);
  const rl::Rectangle plus{10 + 3 * step + 4, 14, 4, 4};
  Frame(Press(plus.x, plus.y), [&] { hit = PaletteGrid(ctx, "g", grid, nullptr, p, {.AddCell = true}); });
  Frame(Release(plus.x, plus.y), [&] { hit = PaletteGrid(ctx, "g", grid, nullptr, p, {.AddCell = true}); });
  EXPECT_EQ(hit, -2);
  p.Colors = distinct(palette::kMaxColors);
  const rl::Rectangle big{0, 0, 32 * step, 20 * step};
  const float px = (palette::kMaxColors % 32) * step + 4, py = (palette::kMaxColors / 32) * step + 4;
  Frame(Press(px, py), [&] { hit = PaletteGrid(ctx, "g", big, nullptr, p, {.AddCell = true}); });
  Frame(Release(px, py), [&] { hit = PaletteGrid(ctx, "g", big, nullptr, p, {.AddCell = true}); });
  EXPECT_EQ(hit, -1) << "a palette holds at most 512 colours";
}

TEST_F(PaneTest, SwatchClicksSetTheSlotsInTheSameFrame) {
  const uint64_t disp = d->DisplayRev();
  const uint64_t rev = d->Rev();
  const rl::Vector2 p3 = swatchAt(3);
  Pane(Press(p3.x, p3.y));
  Pane(Release(p3.x, p3.y));
  EXPECT_EQ(d->Primary, d->Palette->Colors[3]);
  EXPECT_GT(d->DisplayRev(), disp) << "the project counts as changed";
  EXPECT_EQ(d->Rev(), rev) << "no undo step";
  EXPECT_EQ(d->HistoryUse().steps, 0);

  const rl::Vector2 p5 = swatchAt(5);
  rl::InjectKey(rl::KEY_LEFT_CONTROL, 1);
  rl::PollInputEvents();
  Pane(Press(p5.x, p5.y));
  Pane(Release(p5.x, p5.y));
  rl::InjectKey(rl::KEY_LEFT_CONTROL, 0);
  rl::PollInputEvents();
  EXPECT_EQ(d->Secondary, d->Palette->Colors[5]);
  EXPECT_EQ(d->Primary, d->Palette->Colors[3]);
  EXPECT_EQ(markOf(d.get(), d->Palette->Colors[3]), 1);
  EXPECT_EQ(markOf(d.get(), d->Palette->Colors[5]), 2);
  EXPECT_EQ(d->Palette->Colors.size(), 8u) << "the palette itself never changes here";

  // The same colour again raises nothing.
  const uint64_t now = d->DisplayRev();
  Pane(Press(p3.x, p3.y));
  Pane(Release(p3.x, p3.y));
  EXPECT_EQ(d->DisplayRev(), now);
}

TEST_F(PaneTest, TheEraserInBothHands) {
  d->Primary = {0, 0, 0, 0};
  d->Secondary = {0, 0, 0, 0};
  Pane(At(-1, -1));
  EXPECT_TRUE(Drew("primary  none"));
  EXPECT_TRUE(Drew("secondary  none"));
  EXPECT_EQ(eraseMark(d.get()), 3) << "ring and wedge";
  EXPECT_EQ(whyNoKeep(d.get(), d->Primary), "the eraser is not a colour to keep");
  d->Primary = {255, 0, 0, 255};
  d->Secondary = {0, 0, 0, 0};
  EXPECT_EQ(eraseMark(d.get()), 2);
  Pane(At(-1, -1));
  EXPECT_TRUE(Drew("primary  #FF0000"));
}

TEST_F(PaneTest, KeepColourRefusesOnlyAnExactMatchAndAFullPalette) {
  const doc::Color held = d->Palette->Colors[2];
  EXPECT_EQ(whyNoKeep(d.get(), held), "this colour is already in the palette");
  doc::Color other = held;
  other.a = 128;
  EXPECT_EQ(whyNoKeep(d.get(), other), "") << "a different alpha is another colour";
  d->Palette->Colors = distinct(palette::kMaxColors);
  EXPECT_EQ(whyNoKeep(d.get(), other), "a palette holds at most 512 colours");
  d->Palette = std::make_shared<doc::Palette>();
  EXPECT_EQ(whyNoKeep(d.get(), other), "");
}

TEST_F(PaneTest, InHandKeysAndTheSwap) {
  d->Primary = {10, 20, 30, 255};
  d->Secondary = {40, 50, 60, 128};
  Pane(At(-1, -1));
  // The primary row's keys sit at the right of the IN HAND card's first row.
  const float y = [&] {
    for (const rl::Call& c : CallsOf(rl::CallKind::Text)) {
      if (c.text == "primary  #0A141E") return c.rec.y + 4;
    }
    return -1.0f;
  }();
  ASSERT_GT(y, 0);
  const float right = r.width - theme::Pad - PaneScroll::kLane - theme::SectionPad - 1;
  const float keepX = right - inHandKeysW() + theme::WidgetH + theme::Gap + theme::WidgetH / 2 + 1;
  PaletteAction a = Click({keepX, y});
  EXPECT_TRUE(a.Edited);
  EXPECT_EQ(a.EditedID, "a");
  EXPECT_EQ(d->Palette->Colors.back(), d->Primary);
  const float copyX = right - inHandKeysW() + theme::WidgetH / 2 + 1;
  a = Click({copyX, y});
  EXPECT_TRUE(a.CopyHex);
  EXPECT_EQ(a.Hex, "#0A141E");
  const uint64_t disp = d->DisplayRev();
  a = Click({right - 4, y});
  EXPECT_EQ(d->Primary, (doc::Color{40, 50, 60, 128}));
  EXPECT_EQ(d->Secondary, (doc::Color{10, 20, 30, 255}));
  EXPECT_GT(d->DisplayRev(), disp);
}

TEST_F(PaneTest, TabsAndTheFirstSwitchToManage) {
  EXPECT_EQ(st.Tab, kTabPick);
  Pane(At(-1, -1));
  EXPECT_TRUE(Drew("3 in library"));
  const float manX = theme::Pad + ui::ButtonW("Pick") + 4 + 10;
  Click({manX, 10});
  EXPECT_EQ(st.Tab, kTabManage);
  EXPECT_EQ(st.SelectedID, "a") << "the palette in use";
  st.SelectedID = "b";
  Click({theme::Pad + 5, 10});
  EXPECT_EQ(st.Tab, kTabPick);
  Click({manX, 10});
  EXPECT_EQ(st.SelectedID, "b") << "later switches keep the selection";

  // A filter that hides everything: the count reads 0 and the lists are empty.
  lib.clear();
  Pane(At(-1, -1));
  EXPECT_TRUE(Drew("0 in library"));
  EXPECT_FALSE(Drew("PALETTE  PAL A"));
}

TEST_F(PaneTest, ThePickListUsesAPalette) {
  Pane(At(-1, -1));
  float y = -1;
  for (const rl::Call& c : CallsOf(rl::CallKind::Text)) {
    if (c.text == "Pal b") y = c.rec.y + 4;
  }
  ASSERT_GT(y, 0);
  const PaletteAction a = Click({100, y});
  EXPECT_TRUE(a.Use);
  EXPECT_EQ(a.UseID, "b");
}

TEST(PaletteManager, RestoreStates) {
  struct row {
    int state;
    std::string_view label;
    bool enabled;
    std::string_view text;  // the tip when enabled, the reason when not
  } rows[] = {
      {0, "Restore", false, "this palette is your own — the app never shipped one to go back to"},
      {1, "Restore", false, "this palette is exactly as it came with the app"},
      {2, "Restore", true, "put this palette back the way it came with the app"},
      {3, "Update", true, "take the newer version of this palette that came with the app"},
      {4, "Update", true, "take the newer version that came with the app — your changes to this one go"},
      {5, "Restore", false, "this palette is your own — the app never shipped one to go back to"},
      {-1, "Restore", false, "this palette is your own — the app never shipped one to go back to"},
  };
  for (const row& r : rows) {
    const restoreLook l = restoreOpts(r.state);
    EXPECT_EQ(l.label, r.label) << r.state;
    EXPECT_EQ(l.enabled, r.enabled) << r.state;
    EXPECT_EQ(l.enabled ? l.tip : l.reason, r.text) << r.state;
  }
}

TEST(PaletteManager, HexAndTheEditedColour) {
  struct row {
    std::string_view text;
    std::optional<doc::Color> want;
  } rows[] = {
      {"#abc", doc::Color{0xAA, 0xBB, 0xCC, 255}},  {"12AB34", doc::Color{0x12, 0xAB, 0x34, 255}},
      {"  #12ab34ef ", doc::Color{0x12, 0xAB, 0x34, 0xEF}}, {"#", std::nullopt},
      {"abcd", std::nullopt},   {"abcde", std::nullopt}, {"abcdef1", std::nullopt},
      {"12345g", std::nullopt}, {"##abc", std::nullopt}, {"", std::nullopt},
  };
  for (const row& r : rows) EXPECT_EQ(doc::ParseHex(r.text), r.want) << r.text;

  palette::Item it = item("p", {{1, 1, 1, 255}, {2, 2, 2, 255}, {3, 3, 3, 255}});
  PaletteState st;
  EXPECT_EQ(editIndex(st, it), 0) << "never edited";
  editSet(st, it, 2);
  EXPECT_EQ(editIndex(st, it), 2);
  it.Pal->RemoveColor(2);
  EXPECT_EQ(editIndex(st, it), 0) << "out of range reads 0";

  auto d = doc::New(4, 4);
  d->Primary = {1, 1, 1, 255};
  d->Secondary = {9, 9, 9, 255};
  PaletteAction a = applySwatch({}, it, 0, {1, 1, 1, 255}, d.get());
  EXPECT_FALSE(a.asked()) << "the same colour asks for no write";
  const uint64_t disp = d->DisplayRev();
  a = applySwatch({}, it, 0, {5, 6, 7, 255}, d.get());
  EXPECT_TRUE(a.Edited);
  EXPECT_EQ(a.EditedID, "p");
  EXPECT_EQ(it.Pal->Colors[0], (doc::Color{5, 6, 7, 255}));
  EXPECT_EQ(d->Primary, (doc::Color{5, 6, 7, 255})) << "the brush stays on the edited colour";
  EXPECT_EQ(d->Secondary, (doc::Color{9, 9, 9, 255})) << "another slot is left alone";
  EXPECT_GT(d->DisplayRev(), disp);
}

TEST(PaletteManager, TaggingTargets) {
  std::vector<palette::Item> items{item("a", {{1, 1, 1, 255}}), item("b", {{1, 1, 1, 255}}),
                                   item("c", {{1, 1, 1, 255}})};
  std::vector<palette::Item*> lib{&items[0], &items[1], &items[2]};
  PaletteState st;
  EXPECT_TRUE(st.targets(lib).empty());
  st.SelectedID = "b";
  EXPECT_EQ(st.targets(lib), std::vector<std::string>{"b"});
  st.toggleCheck("c");
  st.toggleCheck("a");
  EXPECT_EQ(st.targets(lib), (std::vector<std::string>{"a", "c"})) << "the ticked ones, in list order";
  std::vector<palette::Item*> filtered{&items[1], &items[2]};
  EXPECT_EQ(st.targets(filtered), std::vector<std::string>{"c"}) << "a hidden tick counts for nothing";
  st.toggleCheck("c");
  EXPECT_EQ(st.Checked.size(), 1u) << "an untick removes the entry";
  EXPECT_EQ(st.targets(filtered), std::vector<std::string>{"b"});
}

// The manager driven by clicks on its buttons, found by their labels.
class ManagerTest : public PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    st.Tab = kTabManage;
    r = {0, 0, 420, 1400};
  }
  // The centre of the last text drawn exactly as t, or (-1, -1).
  rl::Vector2 textAt(std::string_view t) {
    Pane(At(-1, -1));
    rl::Vector2 out{-1, -1};
    for (const rl::Call& c : CallsOf(rl::CallKind::Text)) {
      if (c.text == t) out = {c.rec.x + c.rec.width / 2, c.rec.y + c.rec.height / 2};
    }
    return out;
  }
  PaletteAction ClickText(std::string_view t) {
    const rl::Vector2 p = textAt(t);
    EXPECT_GE(p.x, 0) << t;
    return Click(p);
  }
};

TEST_F(ManagerTest, SectionsFollowTheSelection) {
  Pane(At(-1, -1));
  EXPECT_EQ(st.SelectedID, "a");
  EXPECT_TRUE(Drew("In use"));
  EXPECT_TRUE(Drew("#0"));
  ClickText("Pal b");
  EXPECT_EQ(st.SelectedID, "b");
  Pane(At(-1, -1));
  EXPECT_TRUE(Drew("Use"));
  EXPECT_FALSE(Drew("In use"));
  // A filter hiding the selection falls back to the palette in use; one
  // hiding that too shows the library alone.
  lib = {&items[0], &items[2]};
  Pane(At(-1, -1));
  EXPECT_EQ(st.SelectedID, "a");
  lib = {&items[2]};
  Pane(At(-1, -1));
  EXPECT_FALSE(Drew("COLOURS"));
  EXPECT_TRUE(Drew("LIBRARY"));
}

TEST_F(ManagerTest, TwoClicksForTheDestructiveButtons) {
  // Each row: a click on a label, then the armed state and what was asked.
  PaletteAction a = ClickText("Delete");
  EXPECT_FALSE(a.asked());
  EXPECT_TRUE(st.armed.armedFor(kConfirmDelete, "a"));
  EXPECT_TRUE(textAt("Sure?").x >= 0);
  a = ClickText("Sure?");
  EXPECT_TRUE(a.Delete);
  EXPECT_EQ(a.DeleteID, "a");
  EXPECT_EQ(st.armed.Do, kConfirmNone);

  // Armed, then another row of the list: disarmed, both palettes kept.
  ClickText("Delete");
  ClickText("Pal b");
  EXPECT_EQ(st.armed.Do, kConfirmNone);
  a = ClickText("Delete");
  EXPECT_FALSE(a.Delete) << "two clicks again";

  // An own palette's Restore is disabled: the click arms nothing and the
  // delete stays armed.
  ClickText("Restore");
  EXPECT_TRUE(st.armed.armedFor(kConfirmDelete, "b"));
}

TEST_F(ManagerTest, TheColourEditor) {
  // The "+" button copies the edited colour and stays; the "+" cell copies
  // and moves to the copy.
  const size_t n = items[0].Pal->Colors.size();
  PaletteAction a = ClickText("+");
  EXPECT_TRUE(a.Edited);
  ASSERT_EQ(items[0].Pal->Colors.size(), n + 1);
  EXPECT_EQ(items[0].Pal->Colors.back(), items[0].Pal->Colors[0]);
  EXPECT_EQ(editIndex(st, items[0]), 0);

  // Select the last colour, then remove it: the editor falls back to "#0".
  editSet(st, items[0], int(n));
  Pane(At(-1, -1));
  EXPECT_TRUE(Drew("#" + std::to_string(n)));
  a = ClickText("-");
  EXPECT_TRUE(a.Edited);
  EXPECT_EQ(items[0].Pal->Colors.size(), n);
  Pane(At(-1, -1));
  EXPECT_TRUE(Drew("#0"));

  // A palette of one colour: "-" is disabled.
  st.SelectedID = "b";
  a = ClickText("-");
  EXPECT_FALSE(a.Edited);
  EXPECT_EQ(items[1].Pal->Colors.size(), 1u);

  // At 512 colours "+" is disabled.
  items[1].Pal->Colors = distinct(palette::kMaxColors);
  a = ClickText("+");
  EXPECT_FALSE(a.Edited);
  EXPECT_EQ(items[1].Pal->Colors.size(), size_t(palette::kMaxColors));
}

}  // namespace
}  // namespace views
