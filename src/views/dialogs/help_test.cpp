// Help cards: their sizes with the default metrics, how a shortcut's lines
// and key column fall, and the content read from the frame's key map.
#include "views/dialogs/help.h"

#include <cmath>
#include <string>

#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/keyroles.h"
#include "ui/test_util.h"
#include "ui/text.h"

namespace views {
namespace {

using ui::testing::UiTest;

// Resets the language to English before the base teardown, so a test that switches to German
// leaves every later test reading English strings.
class HelpTest : public UiTest {
 protected:
  void TearDown() override {
    i18n::Set("en");
    UiTest::TearDown();
  }
};

// n words of four letters: at 7 pixels a character, 46 fit a 328-pixel
// line, so twelve words make two lines and nine one.
std::string words(int n) {
  // The result is 5n − 1 characters with no trailing space: words(2) is "word word", nine
  // characters, and words(40) is 199.
  std::string s;
  for (int i = 0; i < n; ++i) s += i ? " word" : "word";
  return s;
}

// A shortcut whose strip is a single key cap; the description is used as given, not passed through
// i18n::T.
HelpKey key(std::string_view cap, std::string what) { return {{keys::Cap(cap)}, std::move(what)}; }

// Expected heights add up the rows: 12 of pad (6 a side), 22 for the title, 16 a paragraph line, 4
// between paragraphs, 10 before the SHORTCUTS heading, 22 for the heading and 20 for a shortcut's
// first line. Widths are 340 without shortcuts and 560 with them.
TEST_F(HelpTest, SizesFollowTheMetrics) {
  struct Case {
    const char* name;
    std::string title;
    std::vector<std::string> paras;
    std::vector<HelpKey> keys;
    float w, h;
  };
  // In the long-title case, 58 characters at 7 pixels make 406, plus 12 of pad gives 418, between
  // the two fixed widths. At 100 characters the width would be 712, so it is held to 560. An empty
  // title or an empty description still takes its full line.
  const Case cases[] = {
      {"title only", "Keys", {}, {}, 340, 12 + 22},
      {"a paragraph of two lines", "Keys", {words(12)}, {}, 340, 12 + 22 + 32},
      {"two paragraphs, gap between", "Keys", {words(2), words(2)}, {}, 340, 12 + 22 + 16 + 4 + 16},
      {"one-line paragraph and two shortcuts", "Keys", {words(2)}, {key("A", "one"), key("B", "two")}, 560, 132},
      {"shortcuts make it 560 whatever the title", "K", {}, {key("A", "one")}, 560, 12 + 22 + 10 + 22 + 20},
      {"a long title widens it", std::string(58, 'T'), {}, {}, 58 * 7 + 12, 34},
      {"never above 560", std::string(100, 'T'), {}, {}, 560, 34},
      {"an empty title keeps its line", "", {}, {}, 340, 34},
      {"an empty sentence keeps its line", "K", {}, {key("A", "")}, 560, 12 + 22 + 10 + 22 + 20},
  };
  // Each case's name goes into the failure message, so a mismatch says which layout broke.
  for (const Case& c : cases) {
    const rl::Vector2 sz = HelpCardSize(c.title, c.paras, c.keys);
    EXPECT_EQ(sz.x, c.w) << c.name;
    EXPECT_EQ(sz.y, c.h) << c.name;
  }
}

TEST_F(HelpTest, AThreeLineSentenceTakes52PixelsAllStartingAtTheKeyColumn) {
  // Key column 17 + 6 = 23, so 525 pixels (75 characters) of sentence a
  // line: forty words make 15 + 15 + 10.
  const std::vector<HelpKey> ks{key("A", words(40))};
  // 548 is the inner width of a 560 card once the 12 of pad is taken off.
  const auto [rows, h] = helpLayout("T", {}, ks, 548);
  ASSERT_EQ(rows.size(), 5u);
  // 22 for the title, a 10 gap, 22 for the heading, then 20 + 16 + 16 for the three sentence
  // lines.
  EXPECT_EQ(h, 22 + 10 + 22 + 52);
  // Rows stack with no gap inside one shortcut: the heading at 22 + 10 = 32, the first line at 32
  // + 22 = 54, then 54 + 20 = 74 and 74 + 16 = 90.
  const float ys[] = {0, 32, 54, 74, 90}, hs[] = {22, 22, 20, 16, 16};
  const helpStyle styles[] = {0, 2, 3, 3, 3};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].y, ys[i]) << i;
    EXPECT_EQ(rows[i].h, hs[i]) << i;
    EXPECT_EQ(rows[i].style, styles[i]) << i;
  }
  EXPECT_EQ(rows[1].text, "SHORTCUTS");
  EXPECT_EQ(rows[2].keys.size(), 1u) << "the caps on the first line";
  EXPECT_TRUE(rows[3].keys.empty());
  EXPECT_TRUE(rows[4].keys.empty());
  // Every line of the shortcut carries the same key column, so the follow-on lines start at x =
  // 23, not under the caps.
  for (size_t i = 2; i < 5; ++i) EXPECT_EQ(rows[i].keyW, 23) << i;
  // The outer height is the content height plus 12 of pad.
  EXPECT_EQ(HelpCardSize("T", {}, ks).y, 12 + 22 + 10 + 22 + 52);
}

TEST_F(HelpTest, AVeryWideKeyStripTakesHalfTheInnerWidth) {
  // A strip of 200 caps is far wider than half the inner width, and the short "A" strip shares the
  // column with it.
  const std::vector<HelpKey> ks{key(std::string(200, 'K'), "what"), key("A", "b")};
  // Clamped to half of 548.
  EXPECT_EQ(helpKeyColW(ks, 548), 274);
  EXPECT_EQ(helpKeyColW({}, 548), theme::Pad) << "no strips: the pad alone";
  const auto [rows, h] = helpLayout("T", {}, ks, 548);
  // rows.back() is the short "A" shortcut, yet its column is 274: the column has one width for
  // every shortcut, set by the widest strip.
  EXPECT_EQ(rows.back().keyW, 274);
}

// With the inner rectangle at (100, 50), each text's top is its row's top plus (row height − 13) /
// 2. The 22-high title sits at 4.5 and the 16-high paragraph at 22 + 1.5. The heading comes after
// the paragraph ends at 38 and a 10 gap, and the shortcut follows at 70 + 3.5.
TEST_F(HelpTest, DrawsTitleParagraphHeadingAndShortcutsInTheirColours) {
  const std::vector<std::string> paras{"para"};
  const std::vector<HelpKey> ks{{{keys::Cap("Ctrl"), keys::Text("+"), keys::Cap("P")}, "does it"}};
  // Clears earlier recordings, so only this frame's draw calls are searched.
  rl::ClearRecordedCalls();
  Frame(At(0, 0), [&] { DrawHelpCard("Title", paras, ks, {100, 50, 548, 400}); });
  struct Want {
    const char* text;
    rl::Color c;
    float x, y;
  };
  // Text tops centre 13 pixels in each line.
  const float keyW = ui::KeyHintSegsW(ks[0].Keys) + theme::Pad;
  // The description starts one key column in, measured here from the real cap widths. The "+"
  // segment lies inside the strip, so its x is marked −1 and left unchecked.
  const Want want[] = {
      {"Title", theme::Accent, 100, 50 + 4.5f},
      {"para", theme::Fg, 100, 50 + 22 + 1.5f},
      {"SHORTCUTS", theme::Yellow, 100, 50 + 38 + 10 + 4.5f},
      {"+", theme::Green, -1, 50 + 70 + 3.5f},
      {"does it", theme::Fg, 100 + keyW, 50 + 70 + 3.5f},
  };
  const auto texts = CallsOf(rl::CallKind::Text);
  for (const Want& w : want) {
    bool found = false;
    for (const rl::Call& c : texts) {
      if (c.text != w.text) continue;
      found = true;
      EXPECT_EQ(c.color, w.c) << w.text;
      if (w.x >= 0) {
        // Drawn coordinates come out truncated, so a top of 54.5 is expected as 54.
        EXPECT_EQ(c.rec.x, std::trunc(w.x)) << w.text;
      }
      EXPECT_EQ(c.rec.y, std::trunc(w.y)) << w.text;
    }
    // Each wanted string must be drawn at least once, and every call that draws it is checked.
    EXPECT_TRUE(found) << w.text;
  }
}

// The default map of this platform, with changes.
keys::Map mapWith(std::initializer_list<std::pair<std::string_view, std::string_view>> changes) {
  keys::Bindings b = keys::Defaults(keys::kPlatform);
  // An empty chord string unbinds the action; any other string is parsed and replaces the action's
  // default chord.
  for (const auto& [action, chord] : changes) b[std::string(action)].Chord = chord.empty() ? keys::Chord{} : keys::MustParse(chord);
  keys::Map m = keys::NewMap(b);
  // Mouse defaults are added too, so gesture hints resolve against this map.
  m.WithMouse(keys::MouseDefaults(keys::kPlatform));
  return m;
}

// Flattens a strip into the text it reads as, caps included, for plain string comparisons.
std::string text(const keys::Segs& s) { return keys::SegsText(s); }

TEST_F(HelpTest, RowsReadTheFramesKeyMap) {
  HelpContent c;
  // Before any key map, every key and gesture is the unbound mark.
  c = helpCanvas2D();
  // Keys[1] is the erase gesture and Keys[0] the literal left button.
  EXPECT_EQ(text(c.Keys[1].Keys), "—");
  EXPECT_EQ(text(c.Keys[0].Keys), "LMB") << "a plain button needs no map";
  // select.cut is unbound, so the copy-or-cut row shows that side as the unbound mark.
  keys::Map m = mapWith({{"select.cut", ""}});
  ui::SetKeymap(&m);
  c = helpCanvas2D();
  ASSERT_EQ(c.Keys.size(), 20u);
  const keys::Segs& copyCut = c.Keys[12].Keys;
  // Three segments for Ctrl, + and C, then the separator and the unbound mark.
  ASSERT_EQ(copyCut.size(), 5u);
  EXPECT_EQ(copyCut[3], keys::Text(" · "));
  EXPECT_EQ(copyCut[4], keys::Text("—")) << "the unbound side is not dropped";
  EXPECT_EQ(text(c.Keys[12].Keys), "Ctrl+C · —");
  EXPECT_EQ(c.Keys[12].What, "copy or cut — the selection, or the whole layer if there is none");
  // Keys[5] is the pan gesture with "drag" appended; Keys[8] is the erase gesture's modifiers
  // joined to "+scroll".
  EXPECT_EQ(text(c.Keys[5].Keys), "MMB drag");
  EXPECT_EQ(text(c.Keys[8].Keys), "Shift+scroll");
  // A second-colour role on a plain button: nothing before the "+".
  m.WithMouse({{"mouse.secondColour", {keys::MouseBind{keys::Button(1), {}, {}}, {}}}});
  c = helpCanvas2D();
  EXPECT_EQ(c.Keys[3].Keys.front(), keys::Text("+"));
  // With no modifiers the left side is empty, which leaves "+" followed by the eyedropper gesture.
  EXPECT_EQ(text(c.Keys[3].Keys), "+Alt+LMB");
  // Rebinding shows the next time the card is built.
  EXPECT_EQ(text(helpForApp().Keys[0].Keys), "Ctrl+P");
  keys::Map rebound = mapWith({{"command.open", "Ctrl+K"}});
  ui::SetKeymap(&rebound);
  EXPECT_EQ(text(helpForApp().Keys[0].Keys), "Ctrl+K");
  // The workspace row shows only the first and last bindings, joined by " … ".
  EXPECT_EQ(text(helpForApp().Keys[6].Keys), "Ctrl+1 … Ctrl+9");
}

// Besides the counts, every listed strip must be non-empty and hold something other than the
// unbound mark and spaces, so each listed action has a default binding on this platform.
TEST_F(HelpTest, EveryPaneHasItsCard) {
  keys::Map m = mapWith({});
  ui::SetKeymap(&m);
  // Titles, paragraph counts and shortcut counts of every pane's card.
  struct Want {
    HelpContent (*card)();
    const char* title;
    size_t paras, keys;
  };
  const Want want[] = {{helpCanvas2D, "2D Canvas", 1, 20}, {helpView3D, "3D View", 2, 6},
                       {helpOutliner, "Outliner", 2, 5},   {helpPalette, "Palette", 2, 2},
                       {helpProject, "Project", 2, 1},     {helpLayerDeck, "Layer Deck", 1, 5},
                       {helpSettings, "Settings", 1, 0},   {helpTools, "Tools", 1, 9},
                       {helpLayouts, "Layouts", 1, 0},     {helpMedia, "Media", 2, 3},
                       {helpKeys, "Keys", 1, 0},           {helpGlyphs, "Glyphs", 1, 0},
                       {helpAppearance, "Appearance", 1, 0}, {helpShaders, "Shaders", 1, 0},
                       {helpExport, "Export", 2, 2},       {helpCredits, "Credits", 1, 0},
                       {helpChoose, "Choose", 1, 0},       {helpVector, "Vector", 2, 0},
                       {helpRecorder, "Recorder", 3, 0},   {helpBones, "Bones", 3, 1},
                       {helpRig3D, "Rig 3D", 2, 0},        {helpAnimation, "Animation", 3, 0}};
  for (const Want& w : want) {
    const HelpContent c = w.card();
    EXPECT_EQ(c.Title, w.title);
    EXPECT_EQ(c.Paras.size(), w.paras) << w.title;
    EXPECT_EQ(c.Keys.size(), w.keys) << w.title;
    for (const HelpKey& k : c.Keys) {
      EXPECT_FALSE(k.Keys.empty()) << w.title << " " << k.What;
      EXPECT_NE(keys::SegsText(k.Keys).find_first_not_of("— "), std::string::npos) << w.title << " " << k.What;
    }
  }
  const HelpContent app = helpForApp();
  EXPECT_EQ(app.Title, "Vorlie");
  EXPECT_EQ(app.Keys.size(), 10u);
  EXPECT_EQ(app.Keys[0].What, "search every pane and command by name");
}

// The product name is set after translation. Everything else passes through i18n::T, words inside
// key strips included, and the checks against English show that German has its own strings for
// them.
TEST_F(HelpTest, ALanguageChangeRetranslatesEverythingButTheProductName) {
  keys::Map m = mapWith({});
  ui::SetKeymap(&m);
  i18n::Set("de");
  const HelpContent app = helpForApp();
  EXPECT_EQ(app.Title, "Vorlie");
  EXPECT_EQ(app.Keys[0].What, i18n::T("search every pane and command by name"));
  EXPECT_NE(app.Keys[0].What, "search every pane and command by name");
  const HelpContent c = helpCanvas2D();
  EXPECT_EQ(text(c.Keys[7].Keys), i18n::T("scroll"));
  EXPECT_NE(i18n::T("scroll"), "scroll");
}

}  // namespace
}  // namespace views
