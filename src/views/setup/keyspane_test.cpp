// The Keys pane headless: the filter, what a captured chord does, the
// offer's transitions, a capture dropped by a pane that stops being drawn,
// and what the rows show and ask for.
#include "views/setup/keyspane.h"

#include <algorithm>
#include <optional>

#include "base/textcase.h"
#include "ui/test_util.h"

namespace views {
namespace {

using ui::testing::UiTest;

// The model of a map narrowed to the actions given (every one when none).
KeysModel modelOf(const keys::Map& map, std::initializer_list<std::string_view> actions) {
  // Only the rows of each context are narrowed; Roles and Headings stay whole, so the mouse
  // section still lists every role.
  KeysModel m = buildKeysModel(map);
  if (actions.size() == 0) return m;
  for (auto& rows : m.Rows)
    std::erase_if(rows, [&](const KeyRow& r) { return std::find(actions.begin(), actions.end(), r.Action) == actions.end(); });
  return m;
}

// The expectations below assume the chords of the linux defaults, such as B already on tool.brush.
keys::Map defaults() { return keys::NewMap(keys::Defaults("linux")); }

TEST(KeysFilter, MatchesNamesAndChordTextsInAnyCase) {
  const keys::Map map = defaults();
  const KeysModel m = modelOf(map, {"app.save", "app.exportPNG", "app.redo", "tool.brush", "tool.swapColours"});
  // Lower-cases the filter before matching, and sorts the kept actions so the order of contexts
  // and rows within the model does not affect the comparison.
  const auto kept = [&](std::string_view filter) {
    std::vector<std::string> out;
    const std::string f = base::ToLower(filter);
    for (const auto& rows : m.Rows)
      for (const KeyRow& r : rows)
        if (matchesFilter(f, r)) out.push_back(r.Action);
    std::sort(out.begin(), out.end());
    return out;
  };
  struct Case {
    std::string_view filter;
    std::vector<std::string> want;
  } cases[] = {
      {"", {"app.exportPNG", "app.redo", "app.save", "tool.brush", "tool.swapColours"}},
      // Ctrl+S and every Ctrl+Shift+... chord, whatever the name says.
      {"CTRL+S", {"app.exportPNG", "app.redo", "app.save"}},
      {"swap", {"tool.swapColours"}},
      {"nothing like this", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(kept(c.filter), c.want);
  }
  // filterRows only counts the rows of context 0 that pass; the test expects none of them to hold
  // zzz in its name or chord text.
  EXPECT_EQ(filterRows("zzz", m.Rows[0]), 0);
}

// Each case starts a capture on its target and feeds one chord. The "no binding" case targets an
// action missing from the map, so even a free F7 ends the capture without a bind.
TEST(KeysCapture, AChordEndsTheCaptureBindsOrOffers) {
  const keys::Map map = defaults();
  const KeysModel m = modelOf(map, {});
  struct Case {
    const char* name;
    std::string_view target;
    std::string_view chord;
    bool bind;
    int mode;  // after
    std::vector<std::string> victims;
  } cases[] = {
      {"escape", "tool.swapColours", "Escape", false, KeysState::Idle, {}},
      {"no binding", "no.such.action", "F7", false, KeysState::Idle, {}},
      {"free", "tool.swapColours", "F7", true, KeysState::Idle, {}},
      {"clash", "tool.swapColours", "B", false, KeysState::Offer, {"tool.brush"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh state per case keeps one case's offer and victims from leaking into the next.
    KeysState st;
    st.StartCapture(c.target);
    const KeysAction a = captured(m, st, keys::MustParse(c.chord));
    EXPECT_EQ(a.Bind, c.bind);
    if (c.bind) {
      EXPECT_EQ(a.On, c.target);
      EXPECT_EQ(a.Chord, keys::MustParse(c.chord));
    }
    EXPECT_EQ(st.mode, c.mode);
    EXPECT_EQ(st.victims, c.victims);
  }
}

TEST(KeysCapture, TakingItAnywayTakesItFromEveryColliderAndNamesThemAll) {
  const keys::Map map = defaults();
  const KeysModel m = modelOf(map, {});
  KeysState st;
  // A global action on Delete collides with every Delete of the panes.
  st.StartCapture("tool.swapColours");
  captured(m, st, keys::MustParse("Delete"));
  ASSERT_EQ(st.mode, KeysState::Offer);
  // The expected victims come from the map's own FiredWith, so the test checks their order and
  // membership without naming the panes' Delete actions; at least two are required so the ", "
  // join is actually exercised.
  const std::vector<keys::Action> hit = map.FiredWith("tool.swapColours", keys::MustParse("Delete"));
  ASSERT_GE(hit.size(), 2u);
  EXPECT_EQ(st.victims, hit);
  std::string names;
  // Descriptions joined with ", " and no leading separator, as victimNames is expected to hold
  // them.
  for (const auto& v : hit) names += (names.empty() ? "" : ", ") + keys::Name(v);
  EXPECT_EQ(st.victimNames, names);
  KeysAction a;
  st.takeOffer(a);
  EXPECT_TRUE(a.Bind);
  EXPECT_EQ(a.On, "tool.swapColours");
  EXPECT_EQ(a.TakeFrom, hit);
  EXPECT_EQ(st.mode, KeysState::Idle);
  // While offering: another used chord replaces the offer, a free one binds,
  // Escape drops it.
  st.StartCapture("tool.swapColours");
  captured(m, st, keys::MustParse("B"));
  captured(m, st, keys::MustParse("Delete"));
  EXPECT_EQ(st.mode, KeysState::Offer);
  EXPECT_EQ(st.offered, keys::MustParse("Delete"));
  EXPECT_TRUE(captured(m, st, keys::MustParse("F8")).Bind);
  st.StartCapture("tool.swapColours");
  captured(m, st, keys::MustParse("B"));
  EXPECT_FALSE(captured(m, st, keys::MustParse("Escape")).Bind);
  EXPECT_EQ(st.mode, KeysState::Idle);
}

TEST(KeysCapture, APaneUndrawnForTwoFramesDropsItsCapture) {
  KeysState st;
  st.StartCapture("app.save");
  // Marking the pane drawn makes the first BeginFrame see a drawn frame; the test expects the
  // capture to survive one undrawn frame and end at the second, clearing target with it.
  st.drawn = true;
  st.BeginFrame();  // drawn since the last call
  EXPECT_TRUE(st.Capturing());
  st.BeginFrame();  // one frame undrawn
  EXPECT_TRUE(st.Capturing());
  st.BeginFrame();  // two
  EXPECT_FALSE(st.Capturing());
  EXPECT_TRUE(st.target.empty());
}

class KeysPaneTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ui::SetKeymap(&map);
  }
  KeysAction frame(const input::Frame& in) {
    KeysAction a;
    // Clearing the recorded calls first makes textAt see only what this frame drew.
    rl::ClearRecordedCalls();
    Frame(in, [&] { a = DrawKeysPane(ctx, "pane11", {0, 0, 600, 2400}, m, st); });
    return a;
  }
  // Matches whole strings only, so a text that was ellipsized or formatted differently is not
  // found.
  static std::optional<rl::Rectangle> textAt(std::string_view s) {
    for (const rl::Call& c : CallsOf(rl::CallKind::Text))
      if (c.text == s) return c.rec;
    return std::nullopt;
  }
  // A key both pressed this frame and held, with the pointer at the origin and the given
  // modifiers.
  static input::Frame keyDown(int key, uint8_t mods = 0) {
    input::Frame f = At(0, 0);
    f.Pressed.Add(key);
    f.Down.Add(key);
    f.Mods = mods;
    return f;
  }
  keys::Map map = defaults();
  KeysModel m = modelOf(map, {"app.save", "tool.swapColours", "tool.brush"});
  KeysState st;
};

TEST_F(KeysPaneTest, ClickingALegendCapturesAndTheNextChordIsAnswered) {
  frame(At(0, 0));
  EXPECT_TRUE(textAt("EVERYWHERE"));
  EXPECT_TRUE(textAt("Restore every shortcut"));
  // The swap row's legend box sits right of its name.
  const std::optional<rl::Rectangle> name = textAt(keys::Name("tool.swapColours"));
  ASSERT_TRUE(name);
  const float y = name->y + name->height / 2;
  // x is measured back from the right edge of the 600-wide pane; y is the centre of the name's
  // text, because the legend box shares the name's row.
  const float x = 600 - 6 - 52 - 20;  // inside the legend box
  // A press followed by a release at the same point makes the click that starts the capture.
  frame(Press(x, y));
  frame(Release(x, y));
  ASSERT_TRUE(st.Capturing());
  EXPECT_EQ(st.target, "tool.swapColours");
  EXPECT_TRUE(st.Busy());
  frame(At(0, 0));
  EXPECT_TRUE(textAt("press the keys you want — Esc to leave it alone"));
  // KeyF1 + 6 is the key the test expects to read back as F7.
  const KeysAction a = frame(keyDown(keys::KeyF1 + 6));
  EXPECT_TRUE(a.Bind);
  EXPECT_EQ(a.On, "tool.swapColours");
  EXPECT_EQ(a.Chord, keys::MustParse("F7"));
  EXPECT_FALSE(st.Capturing());
}

TEST_F(KeysPaneTest, AChordInUseShowsTheOfferAndTakeItAnywayAsksForIt) {
  st.StartCapture("tool.swapColours");
  frame(keyDown(keys::KeyA + 1));  // B
  ASSERT_EQ(st.mode, KeysState::Offer);
  frame(At(0, 0));
  EXPECT_TRUE(textAt("already taken by " + keys::Name("tool.brush")));
  const std::optional<rl::Rectangle> take = textAt("Take it anyway");
  ASSERT_TRUE(take);
  // Clicking 4 pixels in from the text's left edge, at its vertical centre, lands on the button
  // that draws the text.
  const float x = take->x + 4, y = take->y + take->height / 2;
  frame(Press(x, y));
  const KeysAction a = frame(Release(x, y));
  EXPECT_TRUE(a.Bind);
  EXPECT_EQ(a.Chord, keys::MustParse("B"));
  EXPECT_EQ(a.TakeFrom, std::vector<keys::Action>{"tool.brush"});
  EXPECT_FALSE(st.Capturing());
}

TEST_F(KeysPaneTest, AFilterThatMatchesNothingLeavesTheNoteAndTheButton) {
  st.filter = "nothing like this";
  frame(At(0, 0));
  // With no row passing the filter, neither the context headings nor the mouse heading is drawn,
  // while the note and the restore button stay.
  EXPECT_FALSE(textAt("EVERYWHERE"));
  EXPECT_FALSE(textAt("THE MOUSE"));
  EXPECT_TRUE(textAt("Text editing follows your system: Ctrl or Cmd for cut, copy and paste."));
  EXPECT_TRUE(textAt("Restore every shortcut"));
}

}  // namespace
}  // namespace views
