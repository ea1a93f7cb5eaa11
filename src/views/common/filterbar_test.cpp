// The library filter bar, headless: selectors and their labels, the info
// line, tag chips (toggle, right click, rows) and the height it asks for.
#include "views/common/filterbar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "theme/theme.h"
#include "ui/select.h"
#include "ui/test_util.h"
#include "ui/text.h"

namespace views {
namespace {

using ui::testing::UiTest;

// Fixture that draws one frame of the bar at a time and keeps the recorded text calls, so tests
// can ask what was drawn and where.
class FilterBar : public UiTest {
 protected:
  // One frame of the bar in r; the texts drawn are kept.
  FilterBarAction Draw(const input::Frame& in, userlib::Filter& f, const FilterBarModel& m,
                       rl::Rectangle r = {0, 0, 600, 300}) {
    FilterBarAction a;
    // Recorded calls are cleared first, so texts and TextBox see only this frame.
    rl::ClearRecordedCalls();
    Frame(in, [&] { a = drawFilterBar(ctx, "fb", r, f, m); });
    texts.clear();
    for (const rl::Call& c : CallsOf(rl::CallKind::Text)) texts.push_back(c.text);
    return a;
  }
  bool Drew(std::string_view t) const {
    for (const std::string& s : texts) {
      if (s == t) return true;
    }
    return false;
  }
  // Where the chip of this label was drawn (its text's recorded box).
  rl::Rectangle TextBox(std::string_view t) const {
    for (const rl::Call& c : rl::RecordedCalls()) {
      // The first matching text wins; a label drawn twice reports its first box.
      if (c.kind == rl::CallKind::Text && c.text == t) return c.rec;
    }
    return {};
  }
  std::vector<std::string> texts;
};

TEST_F(FilterBar, SelectorsShowTheirChoiceAndOutOfRangeValuesReadAsTheFirst) {
  const std::vector<std::string> roles = {"Any role", "Reference", "Texture"};
  struct Case {
    const char* name;
    int scope, role, sort;
    bool withRoles;
    std::vector<std::string> want, absent;
  };
  // Each case gives the filter's raw values and the texts that must or must not appear;
  // out-of-range scope, role and sort all show the first choice.
  const Case cases[] = {
      {"plain", 1, 0, 2, false, {"This project", "Recently used", "what this project pins, and what it has been seen using"},
       {"Any role"}},
      {"no role selector without roles", 0, 2, 0, false, {"Everything", "By name"}, {"Any role", "Texture"}},
      {"a role in range", 0, 2, 1, true, {"Texture", "Newest first"}, {"Any role"}},
      {"a role beyond the list", 0, 7, 0, true, {"Any role"}, {"Texture"}},
      {"a negative role", 0, -1, 0, true, {"Any role"}, {}},
      {"scope 9 and sort 5", 9, 0, 5, false, {"Everything", "everything in this library", "By name"}, {}},
      {"scope -2", -2, 0, 0, false, {"Everything", "everything in this library"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    userlib::Filter f;
    f.Scope = userlib::Scope(c.scope);
    f.Role = c.role;
    f.Sort = userlib::Sort(c.sort);
    FilterBarModel m;
    if (c.withRoles) m.Roles = roles;
    // The pointer at 900, 900 lies outside the default 600 x 300 bar, so nothing is hovered.
    Draw(At(900, 900), f, m);
    for (const std::string& t : c.want) EXPECT_TRUE(Drew(t)) << t;
    for (const std::string& t : c.absent) EXPECT_FALSE(Drew(t)) << t;
  }
  EXPECT_EQ(ScopeNote(9), ScopeNote(0));
  EXPECT_EQ(ClampScope(4), 4);
  EXPECT_EQ(ClampScope(5), 0);
  // An index equal to n is out of range and reads as 0.
  EXPECT_EQ(clampIndex(3, 3), 0);
  EXPECT_EQ(clampIndex(2, 3), 2);
}

TEST_F(FilterBar, EachSelectorAsksForItsMenuAtItsRectangle) {
  const std::vector<std::string> roles = {"Any role", "Reference"};
  FilterBarModel m;
  m.Roles = roles;
  userlib::Filter f;
  // Find the selectors from the texts they draw, then click each one.
  Draw(At(900, 900), f, m);
  struct Case {
    const char* label;
    bool FilterBarAction::*flag;
  };
  const Case cases[] = {{"Everything", &FilterBarAction::OpenScopeMenu},
                        {"Any role", &FilterBarAction::OpenRoleMenu},
                        {"By name", &FilterBarAction::OpenSortMenu}};
  std::vector<rl::Rectangle> boxes;
  // Boxes are collected from the first frame before any click, since each Draw clears the recorded
  // calls.
  for (const Case& c : cases) boxes.push_back(TextBox(c.label));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].label);
    const rl::Rectangle t = boxes[i];
    ASSERT_GT(t.width, 0);
    // A point 2 in and 4 down from the label's text box lands inside its selector.
    const float x = t.x + 2, y = t.y + 4;
    Draw(Press(x, y), f, m);
    const FilterBarAction a = Draw(Release(x, y), f, m);
    // Only the clicked selector's flag is set; each case's flag is expected true exactly when it
    // is the case being clicked.
    for (const Case& other : cases) EXPECT_EQ(a.*other.flag, &other == &cases[i]) << other.label;
    EXPECT_LE(a.MenuAt.x, x);
    EXPECT_GE(a.MenuAt.x + a.MenuAt.width, x);
    // MenuAt is the whole selector, as wide as ui::SelectW of its label.
    EXPECT_EQ(a.MenuAt.width, ui::SelectW(cases[i].label, 0));
    // A frame with the pointer away separates one case's release from the next press.
    Draw(At(900, 900), f, m);
  }
}

TEST_F(FilterBar, TheInfoLineGivesTheNoteWhatTheCountLeaves) {
  userlib::Filter f;
  f.Scope = userlib::Scope::Unused;
  const std::string note(ScopeNote(3));
  // With no count, noteW is w and the note gets w - 2 x Pad, which is 4 more than its width. Any
  // count then leaves too little room, and the note is ellipsized.
  const float w = ui::TextWidthAt(13, note) + 2 * theme::Pad + 4;  // the note just fits
  FilterBarModel m;
  Draw(At(900, 900), f, m, {0, 0, w, 300});
  EXPECT_TRUE(Drew(note)) << "an empty count leaves the whole row to the note";
  m.Result = "12 of 40";
  Draw(At(900, 900), f, m, {0, 0, w, 300});
  EXPECT_TRUE(Drew("12 of 40"));
  EXPECT_FALSE(Drew(note)) << "the count takes its room and the note is cut";
}

TEST_F(FilterBar, ChipsToggleEverySpellingOfTheirKeyAndARightClickOnlyFocuses) {
  // Each entry is the display text, key and count; the first chip's label is "Old Trees 3".
  const std::vector<userlib::TagCount> vocab = {{"Old Trees", "old-trees", 3}, {"sky", "sky", 5}};
  FilterBarModel m;
  m.Vocabulary = vocab;
  userlib::Filter f;
  // Two spellings of the same key plus an unrelated tag.
  f.Tags = {"old trees", "sky", "OLD  Trees!"};
  Draw(At(900, 900), f, m);
  const rl::Rectangle chip = TextBox("Old Trees 3");
  ASSERT_GT(chip.width, 0);
  const float x = chip.x + 2, y = chip.y + 4;
  // A right click names the chip and leaves the filter alone.
  FilterBarAction a = Draw(Press(x, y, keys::ButtonRight), f, m);
  // FocusTag is set on the frame of the right press itself.
  EXPECT_EQ(a.FocusTag, "Old Trees");
  Draw(Release(x, y, keys::ButtonRight), f, m);
  EXPECT_EQ(f.Tags.size(), 3u);
  // A click removes every spelling of the key and keeps the other tags.
  Draw(Press(x, y), f, m);
  a = Draw(Release(x, y), f, m);
  EXPECT_EQ(a.FocusTag, "");
  EXPECT_EQ(f.Tags, std::vector<std::string>{"sky"});
  // Clicked again, the key itself (not the display text) goes in.
  Draw(Press(x, y), f, m);
  Draw(Release(x, y), f, m);
  // The re-added tag is the key, appended after the surviving tag.
  EXPECT_EQ(f.Tags, (std::vector<std::string>{"sky", "old-trees"}));
  EXPECT_TRUE(hasFilterTag(f, "old-trees"));
  EXPECT_FALSE(hasFilterTag(f, "old"));
}

TEST_F(FilterBar, ChipsWrapIntoRowsAndTheBarIsAsHighAsWhatItDraws) {
  const std::vector<std::string_view> labels = {"alpha 1", "beta 2", "gamma 3"};
  const float w0 = ui::TextWidthAt(13, "alpha 1") + 2 * theme::Pad;
  const float w1 = ui::TextWidthAt(13, "beta 2") + 2 * theme::Pad;
  // Room for the first two on one row: the third wraps.
  const float width = w0 + 4 + w1 + 1;
  // The second chip ends 1 short of this width; the third starts past it and wraps.
  const auto p = placeChips(labels, width);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[1].Row, 0);
  EXPECT_FLOAT_EQ(p[1].X, w0 + 4);
  EXPECT_EQ(p[2].Row, 1);
  EXPECT_FLOAT_EQ(p[2].X, 0);
  EXPECT_FLOAT_EQ(chipsH(labels, width), 2 * theme::RowH + theme::Gap);
  EXPECT_FLOAT_EQ(chipsH({}, width), 0);
  // A first chip wider than the area stays on the first row.
  const auto narrow = placeChips(std::span(labels).first(1), 10);
  EXPECT_EQ(narrow[0].Row, 0);
  EXPECT_EQ(tagChipLabels(std::vector<userlib::TagCount>{{"sky", "sky", 5}}), std::vector<std::string>{"sky 5"});

  // The bar's height covers its chip rows, gapTight included.
  std::vector<userlib::TagCount> vocab;
  // Twelve long labels at width 320 force several chip rows.
  for (int i = 0; i < 12; ++i) vocab.push_back({"tag number " + std::to_string(i), "tag-number-" + std::to_string(i), i});
  FilterBarModel m;
  m.Vocabulary = vocab;
  userlib::Filter f;
  const rl::Rectangle r{0, 0, 320, 600};
  const float h = filterBarH(m, f, r.width);
  Draw(At(900, 900), f, m, r);
  float bottom = 0;
  // The bottom is the lowest filled rectangle, rounded or plain, drawn this frame.
  for (const rl::Call& c : CallsOf(rl::CallKind::RectangleRounded)) bottom = std::max(bottom, c.rec.y + c.rec.height);
  for (const rl::Call& c : CallsOf(rl::CallKind::Rectangle)) bottom = std::max(bottom, c.rec.y + c.rec.height);
  EXPECT_LE(bottom, h);
  EXPECT_GE(bottom, h - 2) << "chips end one pixel short of their row";
  FilterBarModel bare;
  // Without a vocabulary the bar drops the chip rows and the two gaps before them.
  EXPECT_LT(filterBarH(bare, f, r.width), h - theme::GapTight - theme::Gap);
}

TEST_F(FilterBar, TypingNarrowsInTheSameFrame) {
  FilterBarModel m;
  userlib::Filter f;
  Draw(At(900, 900), f, m);
  const rl::Rectangle hint = TextBox("search by name");
  ASSERT_GT(hint.width, 0);
  // A press and release on the hint give the field focus; the next frame types "oak".
  Draw(Press(hint.x + 2, hint.y + 4), f, m);
  Draw(Release(hint.x + 2, hint.y + 4), f, m);
  input::Frame typed = At(hint.x + 2, hint.y + 4);
  typed.Chars = {U'o', U'a', U'k'};
  Draw(typed, f, m);
  EXPECT_EQ(f.Text, "oak");
}

}  // namespace
}  // namespace views
