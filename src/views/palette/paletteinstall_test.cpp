// The installer of the shipped palettes, headless: its filters (scope, one
// tag, the ranked search), the card's button for each restore state, the
// title and swatch rules, and how it opens and closes.
#include "views/palette/paletteinstall.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "theme/theme.h"
#include "ui/test_util.h"
#include "ui/text.h"

namespace views {
namespace {

using ui::testing::UiTest;

// Colour i gets red i*9, green 40, blue 90 and alpha 255, so every swatch drawn from these items
// has a red that is a multiple of 9 and a green of 40; the swatch count below picks swatches out
// of the recorded calls by that pattern. A cols of 0 leaves no column count, which installCols
// reads as 8 a row.
palette::Item builtin(std::string id, std::string name, std::vector<std::string> tags, int colours, int cols = 0) {
  palette::Item it;
  it.ID = std::move(id);
  it.Name = std::move(name);
  it.Tags = std::move(tags);
  it.Pal->Columns = cols;
  for (int i = 0; i < colours; ++i) it.Pal->Colors.push_back({uint8_t(i * 9), 40, 90, 255});
  return it;
}

class Installer : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    mine = builtin("dusk", "Dusk", {}, 4);
    // The first entry points at the fixture member mine, a 4-colour library copy in state
    // AsShipped; the other two have no library item, so mine must live as long as cat does.
    cat.push_back({builtin("dusk", "Dusk Sky", {"night", "cool"}, 12), &mine, palette::State::AsShipped});
    cat.push_back({builtin("moss", "Moss Garden", {"green"}, 8), nullptr, palette::State::NotOurs});
    cat.push_back({builtin("ember", "Ember", {"warm", "night"}, 16, 16), nullptr, palette::State::NotOurs});
  }
  // Keeps the filter's order, so each expectation checks which entries pass and also the order
  // they come in.
  std::vector<std::string> ids(std::string_view q) const {
    std::vector<std::string> out;
    for (const palette::CatalogueEntry* e : in.filter(cat, q)) out.push_back(e->Builtin.ID);
    return out;
  }
  // Clearing the recorded calls first means TextBox and Drew see only this frame's drawing; the
  // pair returned is whatever the installer's Draw asked for in this frame.
  std::pair<std::string, std::string> Draw(const input::Frame& f) {
    std::pair<std::string, std::string> out;
    rl::ClearRecordedCalls();
    // The shell hands the pointer to the installer while it is open (its
    // search holds the keyboard focus all along).
    Frame(f, [&] {
      ctx.SetFrameLock("paletteinstall");
      out = in.Draw(ctx, screen, cat);
    });
    return out;
  }
  // An empty rectangle, width 0, is what the tests read as no such text drawn, so no such control.
  rl::Rectangle TextBox(std::string_view t) const {
    for (const rl::Call& c : rl::RecordedCalls())
      if (c.kind == rl::CallKind::Text && c.text == t) return c.rec;
    return {};
  }
  palette::Item mine;
  std::vector<palette::CatalogueEntry> cat;
  PaletteInstaller in;
  const rl::Rectangle screen{0, 0, 1280, 770};
};

TEST_F(Installer, ScopeTagAndSearchNarrowTheList) {
  struct Case {
    const char* name;
    int scope;
    std::string tag, q;
    std::vector<std::string> want;
  } cases[] = {
      {"everything in catalogue order", 0, "", "", {"dusk", "moss", "ember"}},
      {"not installed", 1, "", "", {"moss", "ember"}},
      {"installed", 2, "", "", {"dusk"}},
      {"one tag, exactly", 0, "night", "", {"dusk", "ember"}},
      {"a tag is not a part of one", 0, "nig", "", {}},
      {"tag and scope", 1, "night", "", {"ember"}},
      {"a search ranks by name", 0, "", "garden", {"moss"}},
      {"a search that matches nothing", 0, "", "zzz", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The scope and the tag are set as a person sets them: by the toggles.
    in = PaletteInstaller();
    // Each case starts from a fresh installer, so a scope or tag toggled in one case cannot carry
    // into the next.
    in.Open();
    // An off-screen pointer frame draws the panel once, so the toggle labels are recorded before
    // the test clicks them.
    Draw(At(-10, -10));
    if (c.scope > 0) {
      const rl::Rectangle t = TextBox(installScopeName(c.scope));
      // A click is a press frame and then a release frame at the same point, 2 and 4 pixels inside
      // the label's box.
      Draw(Press(t.x + 2, t.y + 4));
      Draw(Release(t.x + 2, t.y + 4));
    }
    if (!c.tag.empty()) {
      const rl::Rectangle t = TextBox(c.tag);
      // A tag with no toggle leaves width 0, and no click is made.
      if (t.width > 0) {
        Draw(Press(t.x + 2, t.y + 4));
        Draw(Release(t.x + 2, t.y + 4));
      }
    }
    // A partial tag cannot be chosen at all, so this case checks only that no toggle exists for
    // it.
    if (c.tag == "nig") {
      EXPECT_EQ(TextBox("nig").width, 0) << "no such toggle";
      continue;
    }
    EXPECT_EQ(in.Scope(), c.scope);
    EXPECT_EQ(in.Tag(), c.tag);
    EXPECT_EQ(ids(c.q), c.want);
  }
  // The union of the three entries' tags, each once, sorted: night and cool, green, warm and night
  // give cool, green, night, warm.
  EXPECT_EQ(installTags(cat), (std::vector<std::string>{"cool", "green", "night", "warm"}));
  EXPECT_TRUE(hasTag(cat[0].Builtin, "night"));
  // Tag matching is case-sensitive.
  EXPECT_FALSE(hasTag(cat[0].Builtin, "Night"));
}

TEST_F(Installer, TheCardsButtonFollowsTheRestoreState) {
  struct Case {
    int state;
    std::string_view label;
    bool primary, disabled;
  } cases[] = {
      {0, "Install", true, false}, {1, "Installed", false, true}, {2, "Restore", false, false},
      {3, "Update", true, false},  {4, "Update", true, false},    {7, "Installed", false, true},
  };
  for (const Case& c : cases) {
    // The cases cover states 0 to 4 and 7; 7 gets the same disabled Installed button as 1.
    const installButton b = installAction(palette::State(c.state));
    EXPECT_EQ(b.Label, c.label) << c.state;
    EXPECT_EQ(b.Opts.Primary, c.primary) << c.state;
    EXPECT_EQ(b.Opts.Disabled, c.disabled) << c.state;
    // A reason is given exactly when the button is disabled.
    EXPECT_EQ(b.Opts.Why.empty(), !c.disabled) << c.state;
  }
  EXPECT_EQ(installAction(palette::State::AsShipped).Opts.Why,
            "your copy of this one is exactly as it came with the app");
  // Dusk Sky has the tags night and cool; only night, the first, goes into the title.
  EXPECT_EQ(installTitle(cat[0].Builtin), "Dusk Sky — night, 12 colours") << "the first tag only";
  EXPECT_EQ(installTitle(builtin("x", "Plain", {}, 3)), "Plain — 3 colours");
  EXPECT_EQ(installNote(cat[1].Builtin), "Moss Garden");
  EXPECT_EQ(installCols(cat[1].Builtin), 8) << "no column count: 8 a row";
  // Twelve colours at 8 a row: two rows; sixteen at 16 a row: one.
  EXPECT_FLOAT_EQ(installCardH(cat[0]), theme::GapTight + theme::RowH + 2 * 23 + 2 * theme::SectionPad);
  EXPECT_FLOAT_EQ(installCardH(cat[2]), theme::GapTight + theme::RowH + 1 * 23 + 2 * theme::SectionPad);
  // Sixteen columns in room for ten: only whole swatches.
  rl::ClearRecordedCalls();
  // Ember has 16 colours and 16 columns, but the box is only 10 steps of 23 wide and 40 tall.
  Frame(At(-10, -10), [&] { drawInstallSwatches(ctx, "card", {0, 0, 10 * 23, 40}, cat[2].Builtin); });
  int swatches = 0;
  for (const rl::Call& c : rl::RecordedCalls()) {
    // Only 22 by 22 rectangles with the fixture's colour pattern count, so borders and other fills
    // are left out.
    if ((c.kind == rl::CallKind::Rectangle || c.kind == rl::CallKind::RectangleRounded) && c.rec.width == 22 &&
        c.rec.height == 22 && c.color.r % 9 == 0 && c.color.g == 40)
      ++swatches;
  }
  EXPECT_EQ(swatches, 10);
}

TEST_F(Installer, AClickAsksForAnInstallOrARestoreAndClosingAsksForNothing) {
  in.Open();
  Draw(At(-10, -10));
  EXPECT_TRUE(Drew("PALETTES THAT COME WITH VORLIE"));
  // Of the three entries, only dusk has a library item.
  EXPECT_TRUE(Drew("1 of 3 in your library"));
  // The first Install label is moss's card, because dusk is AsShipped and shows Installed.
  const rl::Rectangle install = TextBox("Install");
  ASSERT_GT(install.width, 0);
  Draw(Press(install.x + 2, install.y + 4));
  auto req = Draw(Release(install.x + 2, install.y + 4));
  // The first of the pair names the palette to install; the second stays empty for an install.
  EXPECT_EQ(req.first, "moss");
  EXPECT_EQ(req.second, "");
  EXPECT_TRUE(in.IsOpen()) << "installing leaves it open";
  // Typing goes to the search; nothing matches.
  input::Frame typed = At(-10, -10);
  // Both characters arrive in one frame; the result of the search shows on the frame after.
  typed.Chars = {U'z', U'z'};
  Draw(typed);
  Draw(At(-10, -10));
  EXPECT_TRUE(Drew("no palette here matches that"));
  // A press outside the panel closes it without a request, and reopening
  // starts fresh.
  req = Draw(Press(2, 2));
  // The press at (2, 2) lies outside the panel.
  EXPECT_FALSE(in.IsOpen());
  EXPECT_EQ(req, (std::pair<std::string, std::string>{}));
  // Closing also ends the editing of the search field.
  EXPECT_FALSE(ctx.EditingAny());
  in.Open();
  Draw(At(-10, -10));
  EXPECT_FALSE(Drew("no palette here matches that"));
  EXPECT_EQ(in.Scroll(), 0);
  input::Frame esc = At(-10, -10);
  esc.Pressed.Add(keys::KeyEscape);
  Draw(esc);
  EXPECT_FALSE(in.IsOpen()) << "Escape closes it";
}

}  // namespace
}  // namespace views
