// The file list, headless: keys, type-ahead on the clock, clicks, geometry,
// dates and the rule that rows take the pointer only inside the body.
#include "ui/filelist.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "testsupport.h"
#include "ui/test_util.h"
#include "ui/text.h"

namespace ui {
namespace {

using testing::UiTest;

// 10 rows of 28 px under a 24-px header: a body of 100 px shows 3 whole rows.
constexpr rl::Rectangle kList{0, 0, 400, 124};

std::vector<FileRow> Rows(std::initializer_list<const char*> names) {
  std::vector<FileRow> out;
  for (const char* n : names) out.push_back({n, n, IconExpanded, std::time_t(1700000000), {}, {}});
  return out;
}

class Files : public UiTest {
 protected:
  FileListResult Run(const input::Frame& f, rl::Rectangle r = kList, int sortCol = 0) {
    FileListResult res;
    Frame(f, [&] { res = ctx.FileList("fl", r, rows, sortCol, false, &st); });
    return res;
  }
  static input::Frame Keys(keys::Key k, bool repeat = false) {
    input::Frame f = At(-50, -50);
    (repeat ? f.Repeated : f.Pressed).Add(k);
    return f;
  }
  static input::Frame Chars(std::u32string s) {
    input::Frame f = At(-50, -50);
    f.Chars.assign(s.begin(), s.end());
    return f;
  }
  // The row's middle in the body, for the current scroll.
  float RowY(int i) const { return 24 + float(i) * FileRowH() - st.Scroll + FileRowH() / 2; }

  std::vector<FileRow> rows = Rows({"up", "alpha", "Doc2", "docs", "Documents", "beta", "gamma", "delta", "eps", "zeta"});
  FileListState st{0, "", true, "", 0};
};

TEST_F(Files, KeysMoveClampAndScrollTheLeastAmount) {
  struct Case {
    const char* name;
    std::string from;
    std::vector<keys::Key> keys;
    std::string want;
    float scroll;
  } cases[] = {
      {"down from none", "", {keys::KeyDown}, "up", 0},
      {"up from none", "", {keys::KeyUp}, "up", 0},
      {"page down from none", "", {keys::KeyPageDown}, "Doc2", 0},
      {"page down twice", "", {keys::KeyPageDown, keys::KeyPageDown}, "beta", 5 * 28 + 28 - 100},
      {"end then down", "", {keys::KeyEnd, keys::KeyDown}, "zeta", 280 - 100},
      {"home then page up", "beta", {keys::KeyHome, keys::KeyPageUp}, "up", 0},
      {"unknown selection counts as none", "nothere", {keys::KeyDown}, "up", 0},
  };
  for (const auto& c : cases) {
    st = {0, c.from, true, "", 0};
    for (keys::Key k : c.keys) Run(Keys(k, k == keys::KeyPageDown));
    EXPECT_EQ(st.Selected, c.want) << c.name;
    EXPECT_EQ(st.Scroll, c.scroll) << c.name;
  }
  st = {0, "docs", true, "", 0};
  EXPECT_EQ(Run(Keys(keys::KeyEnter)).Opened, "docs");
  st.Focused = false;
  EXPECT_TRUE(Run(Keys(keys::KeyDown)).Selected.empty());
  EXPECT_EQ(st.Selected, "docs");
  st.Focused = true;
  ctx.StartEdit("other", "x");
  EXPECT_TRUE(Run(Keys(keys::KeyDown)).Selected.empty());
  ctx.StopEdit();
}

TEST_F(Files, TypeAheadFollowsTheCallersOrderOnTheClock) {
  struct Step {
    double t;
    std::u32string chars;
    std::string selected, search;
    bool ctrl = false;
  } steps[] = {
      {200.0, U"d", "Doc2", "d"},
      {200.5, U"O", "Doc2", "dO"},
      {201.0, U"cu", "Documents", "dOcu"},  // the first name, in the given order, starting "docu"
      {201.2, U"q", "Documents", "dOcu"},   // matches nothing: dropped, text and time kept
      {201.5, U"m", "Documents", "dOcum"},
      {202.6, U"a", "alpha", "a"},          // 1.1 s after the last accepted: afresh
      {202.7, U"\x01\x7f", "alpha", "a"},   // control characters are skipped
      {202.8, U"l", "alpha", "a", true},    // nothing is typed with the clipboard modifier
      {202.9, U"ż", "alpha", "a"},
  };
  for (const auto& s : steps) {
    rl::SetClock(s.t);
    if (s.ctrl) rl::InjectKey(GLFW_KEY_LEFT_CONTROL, 1);
    rl::PollInputEvents();
    Run(Chars(s.chars));
    if (s.ctrl) rl::InjectKey(GLFW_KEY_LEFT_CONTROL, 0);
    rl::PollInputEvents();
    EXPECT_EQ(st.Selected, s.selected) << s.t;
    EXPECT_EQ(st.Search(), s.search) << s.t;
  }
  // Escape clears pending text first, then reports.
  EXPECT_FALSE(Run(Keys(keys::KeyEscape)).Escaped);
  EXPECT_EQ(st.Search(), "");
  EXPECT_TRUE(Run(Keys(keys::KeyEscape)).Escaped);
  // Unicode lower case: "ŻÓŁW" is found by "żó".
  rows = Rows({"abc", "ŻÓŁW"});
  st = {0, "", true, "", 0};
  rl::SetClock(300);
  Run(Chars(U"żó"));
  EXPECT_EQ(st.Selected, "ŻÓŁW");
}

TEST_F(Files, ClicksSelectOpenAndSort) {
  rl::SetClock(400);
  Run(Press(100, RowY(2)));
  FileListResult r = Run(Release(100, RowY(2)));
  EXPECT_EQ(r.Selected, "Doc2");
  EXPECT_EQ(r.Opened, "");
  rl::SetClock(400.2);
  Run(Press(100, RowY(2)));
  r = Run(Release(100, RowY(2)));
  EXPECT_EQ(r.Selected, "Doc2");
  EXPECT_EQ(r.Opened, "Doc2");
  // The scrollbar strip selects nothing.
  rl::SetClock(410);
  Run(Press(395, RowY(0)));
  r = Run(Release(395, RowY(0)));
  EXPECT_EQ(r.Selected, "");
  EXPECT_EQ(st.Selected, "Doc2");
  // "Modified" reports the sort; the rows stay as given.
  const fileCols c = fileColumns(kList);
  Run(Press(c.date.x + 5, 12));
  r = Run(Release(c.date.x + 5, 12));
  EXPECT_TRUE(r.SortHit);
  EXPECT_EQ(r.SortCol, 1);
  EXPECT_EQ(rows[0].Key, "up");
}

TEST_F(Files, RowsTakeThePointerOnlyInsideTheBody) {
  // Scrolled by 10 px, row 0 lies half under the header: a click on "Name"
  // sorts and selects nothing.
  st.Scroll = 10;
  Run(Press(100, 20));  // row 0 spans 14..42
  FileListResult r = Run(Release(100, 20));
  EXPECT_TRUE(r.SortHit);
  EXPECT_EQ(r.SortCol, 0);
  EXPECT_EQ(r.Selected, "");
  // Below the list, the last half-visible row takes nothing either.
  Run(Press(100, kList.height + 5));
  r = Run(Release(100, kList.height + 5));
  EXPECT_EQ(r.Selected, "");
  EXPECT_EQ(st.Selected, "");
}

TEST_F(Files, ColumnsDatesAndNames) {
  testsupport::ScopedEnv env;
  env.Set("TZ", "UTC");
  tzset();
  struct Case {
    float w, dateW;
    std::string date;
  } cases[] = {{150, 96, "2023-11-14"}, {600, 140, "2023-11-14 22:13"}, {20, 0, "2023-11-14"}, {-40, 0, "2023-11-14"}};
  for (const auto& c : cases) {
    const fileCols cols = fileColumns({0, 0, c.w, 28});
    EXPECT_EQ(cols.date.width, c.dateW) << c.w;
    EXPECT_GE(cols.name.width, 0) << c.w;
    char buf[48];
    EXPECT_EQ(fileDate(std::time_t(1700000000), cols.date.width, buf), c.date) << c.w;
  }
  char buf[48];
  EXPECT_EQ(fileDate(std::nullopt, 140, buf), "-");
  EXPECT_EQ(fileDate(std::time_t(0), 140, buf), "1970-01-01 00:00");
  env.Unset("TZ");
  tzset();

  // A long name keeps its beginning and ends in "..."; a row without a time
  // shows "-"; empty and invalid names draw without harm.
  rows = {{"a", std::string(200, 'n'), 0, std::nullopt, {}, "note"}, {"b", "", 0, {}, {}, {}},
          {"c", "bad\xFF\xFE", 0, {}, {}, {}}};
  rl::ClearRecordedCalls();
  Run(At(-5, -5));
  bool dots = false, dash = false;
  for (const auto& call : CallsOf(rl::CallKind::Text)) {
    if (call.text.size() > 3 && call.text.ends_with("...") && call.text[0] == 'n') dots = true;
    if (call.text == "-") dash = true;
  }
  EXPECT_TRUE(dots);
  EXPECT_TRUE(dash);
}

TEST_F(Files, BadInputDrawsNothingNegative) {
  rows.clear();
  rl::ClearRecordedCalls();
  Run(Keys(keys::KeyDown));
  EXPECT_EQ(st.Selected, "");
  rows = Rows({"a", "b"});
  st.Scroll = 1e9f;
  Run(At(-5, -5));
  EXPECT_EQ(st.Scroll, 0);  // two rows fit: clamped to the top
  for (rl::Rectangle r : {rl::Rectangle{0, 0, 0, 100}, rl::Rectangle{0, 0, 300, -4}, rl::Rectangle{0, 0, 300, 10},
                          rl::Rectangle{0, 0, 10, 300}}) {
    rl::ClearRecordedCalls();
    Run(Press(5, 5), r);
    for (const auto& call : rl::RecordedCalls()) {
      EXPECT_GE(call.rec.width, 0);
      EXPECT_GE(call.rec.height, 0);
    }
  }
}

}  // namespace
}  // namespace ui
