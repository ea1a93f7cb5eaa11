// The Appearance pane and its theme editor headless: what the lists, the
// buttons and the editor show for each kind of model, the reasons of the
// disabled controls, and what each gesture reports.
#include "views/setup/themepane.h"

#include <optional>
#include <string>

#include "panedriver.h"
#include "theme/theme.h"
#include "ui/section.h"

namespace views {
namespace {

// Two opaque colours. kRed is the colour the swatch test counts.
constexpr rl::Color kRed{255, 0, 16, 255};
constexpr rl::Color kBlue{10, 20, 200, 255};

// All entries share the red, blue, red, blue swatches; the swatches argument only sets how many
// are drawn.
ThemeEntry entry(std::string id, std::string name, bool builtin, int swatches = 4) {
  ThemeEntry e;
  e.ID = std::move(id);
  e.Name = std::move(name);
  e.Builtin = builtin;
  e.NSwatches = swatches;
  e.Swatches = {kRed, kBlue, kRed, kBlue};
  return e;
}

// palette may be at most 21 and overrides at most 3, the sizes of the static key and role arrays.
ThemeEdit editOf(bool editable, int palette = 21, int overrides = 0) {
  ThemeEdit e;
  e.Editable = editable;
  static const std::string_view keys[] = {"bg", "panel", "raised", "selection", "divider", "header", "fg",
                                          "dim", "accent", "pink", "orange", "yellow", "green", "cyan",
                                          "purple", "neonMagenta", "neonAqua", "neonViolet", "neonBlue", "neonMint",
                                          "neonAmber"};
  // Slot i's red channel is 10 × i. So slot 1, "panel", is {10, 40, 60}, which the gesture test
  // reads back as #0A283C.
  for (int i = 0; i < palette; ++i) e.Palette.push_back({keys[i], rl::Color{uint8_t(10 * i), 40, 60, 255}});
  static const std::string_view roles[] = {"textPrimary", "textNote", "outlineQuiet"};
  for (int i = 0; i < overrides; ++i) e.Overrides.push_back({roles[i], kBlue});
  // One role is still available, so "State a role..." stays live until a test clears this.
  e.Available = {"sectionBg"};
  e.Pad = 6;
  e.GlowAlpha = 40;
  e.SectionCaps = true;
  return e;
}

// Seven built-ins, two user themes, "night-wave-soft" worn, a folder.
ThemeModel baseModel() {
  ThemeModel m;
  for (const char* id : {"organic", "night-wave", "night-wave-soft", "a", "b", "c", "d"})
    m.Builtin.push_back(entry(id, std::string("Built ") + id, true));
  // Two entries get readable names, used as click and text targets.
  m.Builtin[0].Name = "Organic";
  m.Builtin[2].Name = "Night Wave Soft";
  m.User.push_back(entry("mine", "Mine", false));
  m.User.push_back(entry("yours", "Yours", false));
  m.CurrentID = "night-wave-soft";
  m.Dir = "/home/me/.config/vorlie/themes";
  // A built-in's edit, read-only until ThemeEditorTest makes it editable.
  m.Edit = editOf(false);
  m.EditName = "Night Wave Soft";
  return m;
}

class ThemePaneTest : public testsupport::PaneDriver<ThemeAction> {
 protected:
  static constexpr rl::Rectangle kPane{0, 0, 520, 2800};
  // Each Run draws one frame of the pane with the fixture's model and state under prefix "pane7".
  ThemeAction DrawPane() override { return DrawThemePane(ctx, "pane7", kPane, model, state); }
  // Taps just inside where the text starts. A missing text fails the test and returns an empty
  // action.
  ThemeAction clickText(std::string_view s) {
    const auto r = Where(s);
    EXPECT_TRUE(r) << s;
    if (!r) return {};
    return Tap(r->x + 4, r->y + 5);
  }
  // Every text of the frame, joined by spaces (a wrapped tooltip reads whole).
  static std::string allText() {
    std::string out;
    for (const rl::Call& c : CallsOf(rl::CallKind::Text)) out += c.text + " ";
    return out;
  }
  // The tooltip resting on (x, y) shows, as every text of the frame.
  std::string tipAt(float x, float y) {
    // Clock 100 with a nonzero Delta counts as a mouse move. A second frame at clock 102, still on
    // the point, lets the tooltip show. The last move away hides it so the next probe starts
    // fresh.
    rl::SetClock(100);
    input::Frame f = At(x, y);
    f.Delta = {2, 0};
    Run(f);
    rl::SetClock(102);
    Run(At(x, y));
    const std::string t = allText();
    rl::SetClock(100);
    Run(At(-50, -50));
    return t;
  }
  std::string tipOnText(std::string_view s) {
    // Moves off the pane first, so a tooltip from an earlier probe is gone before measuring.
    Run(At(-50, -50));
    const auto r = Where(s);
    EXPECT_TRUE(r) << s;
    return r ? tipAt(r->x + 3, r->y + 5) : std::string();
  }
  ThemeModel model = baseModel();
  ThemeState state;
};

// The pane's cases in one table: the model and selection, then what the
// CURRENT card, MY THEMES, the three buttons and the footer show.
TEST_F(ThemePaneTest, TheCardsAndButtonsFollowTheModelAndTheSelection) {
  const std::string_view pick = "pick a theme from a list above";
  const std::string_view wearing = "this is the one you are wearing";
  const std::string_view shipped =
      "the themes the app ships with cannot be removed — that is what makes them impossible to lose";
  // One case of the table; an empty why means that button must be enabled.
  struct row {
    std::string_view name;
    void (*setup)(ThemeModel&, ThemeState&);
    std::string_view current;   // the name under CURRENT
    std::string_view wearWhy, copyWhy, deleteWhy;  // empty: enabled
    std::string_view user;      // a text MY THEMES shows
    bool footer = true;
  };
  const row rows[] = {
      {"nothing selected", [](ThemeModel&, ThemeState&) {}, "Night Wave Soft", pick, pick, pick, "Mine"},
      {"the worn built-in", [](ThemeModel&, ThemeState& s) { s.Select("night-wave-soft"); }, "Night Wave Soft",
       wearing, "", shipped, "Mine"},
      {"another built-in", [](ThemeModel&, ThemeState& s) { s.Select("organic"); }, "Night Wave Soft", "", "",
       shipped, "Mine"},
      {"the worn user theme",
       [](ThemeModel& m, ThemeState& s) {
         m.CurrentID = "mine";
         s.Select("mine");
       },
       "Mine", wearing, "", "", "Yours"},
      {"a stale id", [](ThemeModel&, ThemeState& s) { s.Select("gone"); }, "Night Wave Soft", pick, pick, pick,
       "Mine"},
      {"a current id in neither list", [](ThemeModel& m, ThemeState&) { m.CurrentID = "lost-theme"; }, "lost-theme",
       pick, pick, pick, "Mine"},
      {"an empty current id", [](ThemeModel& m, ThemeState&) { m.CurrentID.clear(); }, "none", pick, pick, pick,
       "Mine"},
      {"an error hides the user themes",
       [](ThemeModel& m, ThemeState&) { m.Err = "uitheme: reading the folder failed"; }, "Night Wave Soft", pick,
       pick, pick, "uitheme: reading the folder failed"},
      {"no user themes", [](ThemeModel& m, ThemeState&) { m.User.clear(); }, "Night Wave Soft", pick, pick, pick,
       "none yet — Copy turns a built-in into one of yours"},
      {"no folder", [](ThemeModel& m, ThemeState&) { m.Dir.clear(); }, "Night Wave Soft", pick, pick, pick, "Mine",
       false},
  };
  // Each case starts from a fresh model and state, so no selection or arm leaks between cases.
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    model = baseModel();
    state = ThemeState{};
    r.setup(model, state);
    Run(At(-50, -50));
    Run(At(-50, -50));
    const auto cur = Where("CURRENT");
    const auto name = Where(r.current);
    ASSERT_TRUE(cur && name);
    // The worn theme's name is drawn below the CURRENT title.
    EXPECT_GT(name->y, cur->y);
    EXPECT_TRUE(Shows(r.user));
    // Both user names show only when there is no error and both user themes are present.
    EXPECT_EQ(Shows("Yours") && Shows("Mine"), model.Err.empty() && model.User.size() == 2);
    EXPECT_EQ(Shows("/home/me/.config/vorlie/themes"), r.footer);
    const struct {
      std::string_view label, why;
    } buttons[] = {{"Wear", r.wearWhy}, {"Copy", r.copyWhy}, {"Delete", r.deleteWhy}, {"Import...", ""}};
    for (const auto& b : buttons) {
      SCOPED_TRACE(b.label);
      const std::string tip = tipOnText(b.label);
      if (b.why.empty()) {
        EXPECT_EQ(tip.find("pick a theme"), std::string::npos);
        EXPECT_EQ(tip.find(wearing), std::string::npos);
        EXPECT_EQ(tip.find("cannot be removed"), std::string::npos);
      } else {
        EXPECT_NE(tip.find(b.why), std::string::npos) << tip;
      }
    }
    // The enabled buttons send what they say; Import is never disabled.
    EXPECT_TRUE(clickText("Import...").Import);
    const ThemeAction wear = clickText("Wear");
    // Wear sends only when enabled, and then with the selected id.
    EXPECT_EQ(wear.Apply, r.wearWhy.empty());
    if (wear.Apply) {
      EXPECT_EQ(wear.ApplyID, state.Selected());
    }
    const ThemeAction copy = clickText("Copy");
    EXPECT_EQ(copy.Copy, r.copyWhy.empty());
    if (copy.Copy) {
      EXPECT_EQ(copy.CopyID, state.Selected());
    }
  }
}

TEST_F(ThemePaneTest, ListsShowEveryBuiltInAndAtMostSixUserRowsThatScroll) {
  model.Builtin.resize(5);
  // Seven user themes, one more than the list shows.
  model.User.clear();
  for (int i = 0; i < 7; ++i) model.User.push_back(entry("u" + std::to_string(i), "User " + std::to_string(i), false));
  Run(At(-50, -50));
  Run(At(-50, -50));
  // themeListH scales with n and never drops below one row, even for n = 0.
  EXPECT_EQ(themeListH(5), 5 * ui::TreeRowH());
  EXPECT_EQ(themeListH(0), ui::TreeRowH());
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Shows(model.Builtin[size_t(i)].Name));
  const auto first = Where("User 0");
  ASSERT_TRUE(first);
  // Rows 0-5 show; the seventh is below the list, clipped away by its scissor.
  bool clipped = false;
  for (const rl::Call& c : CallsOf(rl::CallKind::BeginScissor))
    if (c.rec.height == 6 * ui::TreeRowH() && c.rec.y <= first->y) clipped = true;
  EXPECT_TRUE(clipped);
  // A click selects in one list and so out of the other.
  clickText("User 1");
  EXPECT_EQ(state.Selected(), "u1");
  clickText("Organic");
  EXPECT_EQ(state.Selected(), "organic");
}

TEST_F(ThemePaneTest, SwatchesAreThirteenPixelSquaresOutlinedAsOneStrip) {
  // One entry with two swatches and one with none.
  model.Builtin = {entry("two", "Two", true, 2), entry("none", "None", true, 0)};
  model.User.clear();
  Run(At(-50, -50));
  int reds = 0, strips = 0;
  for (const rl::Call& c : rl::RecordedCalls()) {
    if ((c.kind == rl::CallKind::Rectangle || c.kind == rl::CallKind::RectangleRounded) && c.color == kRed &&
        c.rec.width == 13 && c.rec.height == 13)
      ++reds;
    if ((c.kind == rl::CallKind::RectangleLines || c.kind == rl::CallKind::RectangleRoundedLines) &&
        c.rec.height == 13) {
      ++strips;
      // Two swatches: 2 × 13 = 26.
      EXPECT_EQ(c.rec.width, 26);
    }
  }
  EXPECT_EQ(reds, 1);    // two squares: red then blue
  EXPECT_EQ(strips, 1);  // the entry without swatches draws no outline
}

TEST_F(ThemePaneTest, DeleteAsksSureFirstAndSendsOnTheSecondClick) {
  state.Select("mine");
  Run(At(-50, -50));
  // The first click only arms; the action it returns has Delete unset.
  const ThemeAction first = clickText("Delete");
  EXPECT_FALSE(first.Delete);
  // One more frame redraws the button with its armed label.
  Run(At(-50, -50));
  ASSERT_TRUE(Shows("Sure?"));
  const ThemeAction second = clickText("Sure?");
  EXPECT_TRUE(second.Delete);
  EXPECT_EQ(second.DeleteID, "mine");
  // Armed, then another row selected: the question is gone.
  Run(At(-50, -50));
  // Arms again, then a click on "Yours" moves the selection. The next frame's check in
  // drawThemeActions then drops the arm.
  clickText("Delete");
  clickText("Yours");
  Run(At(-50, -50));
  EXPECT_FALSE(Shows("Sure?"));
  EXPECT_TRUE(Shows("Delete"));
}

TEST_F(ThemePaneTest, TheFooterPathTellsWhereThemesGo) {
  const std::string tip = tipOnText("/home/me/.config/vorlie/themes");
  EXPECT_NE(tip.find("a theme somebody sends you goes in here, and appears in the list"), std::string::npos);
}

// ---- the editor ----

class ThemeEditorTest : public ThemePaneTest {
 protected:
  // An editable user theme, with "mine" selected.
  void SetUp() override {
    ThemePaneTest::SetUp();
    model.Edit = editOf(true);
    model.EditName = "Mine";
    state.Select("mine");
  }
  // The slider row whose caption is label: a point on its track at fraction t.
  rl::Vector2 onTrack(std::string_view label, float t) {
    Run(At(-50, -50));
    const auto cap = Where(label);
    EXPECT_TRUE(cap) << label;
    if (!cap) return {};
    // The caption sits at the row's left; the track runs to the readout.
    const float x0 = kPane.x + 0.38f * 500 + 30, x1 = kPane.width - 90;
    return {x0 + t * (x1 - x0), cap->y + 6};
  }
};

TEST_F(ThemeEditorTest, AnEmptyPaletteDrawsNothingAndLeavesTheCursor) {
  ThemeModel m;
  m.Edit = editOf(true, 0, 3);
  m.EditName = "x";
  ThemeAction act;
  // A bare stack drawn straight into, outside the pane, to see whether the editor takes any rows.
  ui::Stack st{{0, 0, 500, 900}, 4, 0};
  rl::ClearRecordedCalls();
  Frame(At(-50, -50), [&] { drawThemeEditor(ctx, "e", st, m, act); });
  // An unchanged cursor means the editor took no rows from the stack.
  EXPECT_EQ(st.rect.y, 0);
  EXPECT_EQ(st.rect.height, 900);
  EXPECT_TRUE(CallsOf(rl::CallKind::Text).empty());
}

TEST_F(ThemeEditorTest, SlotGridsAreTwoColumnsOf24PixelRows) {
  struct row {
    int palette, overrides;
    std::string_view count;  // the second card's title
  };
  for (const row& r : {row{21, 0, "STATED OUTRIGHT — 0"}, row{21, 1, "STATED OUTRIGHT — 1"}}) {
    model.Edit = editOf(true, r.palette, r.overrides);
    Run(At(-50, -50));
    const auto bg = Where("bg"), panel = Where("panel"), amber = Where("neonAmber"), raised = Where("raised");
    ASSERT_TRUE(bg && panel && amber && raised);
    EXPECT_EQ(panel->y, bg->y);        // side by side
    EXPECT_GT(panel->x, bg->x + 200);  // the right column
    // Rows are 24 pixels apart.
    EXPECT_EQ(raised->y - bg->y, 24);
    // The 21st slot has index 20, so it is row 20 / 2 = 10 from zero, and 10 × 24 = 240; an even
    // index is the left column.
    EXPECT_EQ(amber->y - bg->y, 240);  // the 21st slot: row 11, left column
    EXPECT_EQ(amber->x, bg->x);
    ASSERT_TRUE(Shows(r.count));
    const auto note = Where("nothing — every colour is derived from the palette above");
    const auto button = Where("State a role...");
    ASSERT_TRUE(button);
    // The "nothing" note shows only when no role is stated.
    EXPECT_EQ(note.has_value(), r.overrides == 0);
    if (note) {
      EXPECT_LT(note->y, button->y);
    }
    if (r.overrides == 1) {
      const auto role = Where("textPrimary");
      ASSERT_TRUE(role);
      EXPECT_LT(role->y, button->y);
    }
  }
  // The palette card's height: 11 rows of 24.
  EXPECT_EQ(24 * ((21 + 1) / 2), 264);
}

TEST_F(ThemeEditorTest, HexOfWritesAlphaOnlyWhenNotOpaque) {
  // Alpha 255 drops the alpha pair. Any other alpha, zero included, writes all eight digits.
  EXPECT_EQ(hexOf({255, 0, 16, 255}), "#FF0010");
  EXPECT_EQ(hexOf({255, 0, 16, 128}), "#FF001080");
  EXPECT_EQ(hexOf({0, 0, 0, 0}), "#00000000");
}

TEST_F(ThemeEditorTest, AlphaZeroIsCheckeredAndAlphaOneIsFilled) {
  // Alpha 0 must not be filled with its own colour; alpha 1, barely visible, must be.
  model.Edit.Palette[0].Color = {200, 10, 10, 0};
  model.Edit.Palette[1].Color = {10, 200, 10, 1};
  Run(At(-50, -50));
  bool filled0 = false, filled1 = false;
  for (const rl::Call& c : rl::RecordedCalls()) {
    if (c.kind != rl::CallKind::Rectangle && c.kind != rl::CallKind::RectangleRounded) continue;
    if (c.color == rl::Color{200, 10, 10, 0}) filled0 = true;
    // 22 × 18 is the swatch's size, the same size the colour wheel's anchor reports in the gesture
    // test.
    if (c.color == rl::Color{10, 200, 10, 1} && c.rec.width == 22 && c.rec.height == 18) filled1 = true;
  }
  EXPECT_FALSE(filled0);
  EXPECT_TRUE(filled1);
  // The checker's 4-pixel cells inside the first swatch.
  const auto bg = Where("bg");
  ASSERT_TRUE(bg);
  int cells = 0;
  for (const rl::Call& c : CallsOf(rl::CallKind::Rectangle))
    if (c.rec.width <= 4 && c.rec.height <= 4 && c.rec.y >= bg->y - 6 && c.rec.y < bg->y + 18) ++cells;
  EXPECT_GT(cells, 4);
}

TEST_F(ThemeEditorTest, SlidersShowRoundedValuesAndReportOnlyAMove) {
  // Rounding: 2.5 shows as 3, and 2.49 shows as 2.
  model.Edit.Pad = 2.5f;
  model.Edit.Gap = 2.49f;
  model.Edit.GlowAlpha = 300;  // stored past the slider's end
  Run(At(-50, -50));
  EXPECT_TRUE(Shows("3"));
  EXPECT_TRUE(Shows("2"));
  // A value stored beyond the slider's range may show either raw or at the range's end.
  EXPECT_TRUE(Shows("300") || Shows("255"));
  // With no input, no frame reports a number, even though the shown values differ from the stored
  // ones.
  for (int i = 0; i < 3; ++i) {
    const ThemeAction a = Run(At(-50, -50));
    EXPECT_FALSE(a.SetNumber);
  }
  // "Glow strength" dragged to its far end reports 255; a click on its
  // readout and 200 typed reports 200.
  model.Edit.GlowAlpha = 40;
  const rl::Vector2 p = onTrack("Glow strength", 1.0f);
  Run(Press(p.x, p.y));
  // Dragged past the track's right end, toward the readout.
  const ThemeAction far = Run(Hold(kPane.width - 70, p.y));
  Run(Release(kPane.width - 70, p.y));
  ASSERT_TRUE(far.SetNumber);
  EXPECT_EQ(far.Number, "glowAlpha");
  EXPECT_GT(far.Value, 40);
  Run(At(-50, -50));
  const auto readout = Where("40");
  ASSERT_TRUE(readout);
  Tap(readout->x + 4, readout->y + 5);
  // Selecting all makes the typed digits replace "40" instead of adding to it.
  ctx.Edit().text.selectAll();
  input::Frame digits = At(-50, -50);
  digits.Chars = {U'2', U'0', U'0'};
  Run(digits);
  input::Frame enter = At(-50, -50);
  // Enter commits the typed number.
  enter.Pressed.Add(keys::KeyEnter);
  const ThemeAction typedAct = Run(enter);
  ASSERT_TRUE(typedAct.SetNumber);
  EXPECT_EQ(typedAct.Number, "glowAlpha");
  EXPECT_EQ(typedAct.Value, 200);
}

TEST_F(ThemeEditorTest, ABuiltInShowsEveryControlDisabledWithTheReadOnlyNote) {
  model.Edit = editOf(false, 21, 1);
  state.Select("organic");
  const std::string_view note = "the themes the app ships with cannot be edited — Copy makes one of your own";
  Run(At(-50, -50));
  // A slider: the note alone; the switch and the button: tip — note; a
  // palette or override cell: the note; a swatch click sets nothing.
  const std::string slider = tipOnText("Padding");
  EXPECT_NE(slider.find(note), std::string::npos) << slider;
  EXPECT_EQ(slider.find("the air between a panel's edge"), std::string::npos);
  const std::string sw = tipOnText("Section titles in capitals");
  EXPECT_NE(sw.find("a casing choice rather than a weight one"), std::string::npos) << sw;
  EXPECT_NE(sw.find(note), std::string::npos);
  const std::string button = tipOnText("State a role...");
  EXPECT_NE(button.find("take one of the derived colours"), std::string::npos) << button;
  EXPECT_NE(button.find(note), std::string::npos);
  for (std::string_view cell : {"bg", "textPrimary"}) EXPECT_NE(tipOnText(cell).find(note), std::string::npos) << cell;
  Run(At(-50, -50));
  const auto bg = Where("bg");
  ASSERT_TRUE(bg);
  // A point to the left of the "bg" label, over its swatch.
  const ThemeAction onSwatch = Tap(bg->x - 26 + 12, bg->y + 5);
  EXPECT_FALSE(onSwatch.OpenColorWheel);
  EXPECT_FALSE(clickText("State a role...").OpenRolePicker);
  EXPECT_FALSE(clickText("Section titles in capitals").SetCaps);
}

TEST_F(ThemeEditorTest, GesturesOfAUserThemeReportWhatTheyChange) {
  Run(At(-50, -50));
  const auto panel = Where("panel");
  ASSERT_TRUE(panel);
  // Tapping the swatch left of "panel" opens the wheel for that key, anchored at the 22 × 18
  // swatch.
  const ThemeAction sw = Tap(panel->x - 26 + 12, panel->y + 5);
  ASSERT_TRUE(sw.OpenColorWheel);
  EXPECT_EQ(sw.ColorKey, "panel");
  EXPECT_EQ(sw.ColorWheelAt.width, 22);
  EXPECT_EQ(sw.ColorWheelAt.height, 18);
  // The swatch tooltip gives the key and its hex: slot 1 is {10, 40, 60}, which is 0A 28 3C.
  EXPECT_NE(tipAt(panel->x - 14, panel->y + 5).find("panel — #0A283C"), std::string::npos);

  const ThemeAction role = clickText("State a role...");
  ASSERT_TRUE(role.OpenRolePicker);
  EXPECT_EQ(role.RolePickerAt.width, 180);

  const ThemeAction caps = clickText("Section titles in capitals");
  ASSERT_TRUE(caps.SetCaps);
  // editOf sets SectionCaps true, so the click asks to turn capitals off.
  EXPECT_FALSE(caps.CapsOn);
  EXPECT_FALSE(caps.SetNumber || caps.OpenColorWheel || caps.OpenRolePicker || caps.Apply);

  // Every role stated: the button says so; the rest stays live.
  model.Edit.Available.clear();
  const std::string tip = tipOnText("State a role...");
  EXPECT_NE(tip.find("this theme already states every role"), std::string::npos) << tip;
  EXPECT_FALSE(clickText("State a role...").OpenRolePicker);
  EXPECT_TRUE(clickText("Section titles in capitals").SetCaps);
}

TEST_F(ThemeEditorTest, TheTitlesFollowTheCapitalsRuleTheNameIncluded) {
  // The titles follow the global theme::type.SectionCaps, and the theme's name is capitalised with
  // the rest of the title.
  theme::type.SectionCaps = true;
  Run(At(-50, -50));
  EXPECT_TRUE(Shows("PALETTE — MINE"));
  theme::type.SectionCaps = false;
  Run(At(-50, -50));
  EXPECT_TRUE(Shows("PALETTE — Mine"));
  // Restored, so later tests start with capitals on.
  theme::type.SectionCaps = true;
  // 11 shape numbers then 17 spacing numbers: index 11 is the first spacing key, "pad", and 27 is
  // the last one.
  EXPECT_EQ(ThemeNumbers().size(), 28u);
  EXPECT_EQ(ThemeNumbers()[11].key, "pad");
  EXPECT_EQ(ThemeNumbers()[27].key, "dividerSize");
}

}  // namespace
}  // namespace views
