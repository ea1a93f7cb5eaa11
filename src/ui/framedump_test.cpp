// The frame dump, headless: what each widget family tells it, the visible
// part of what is clipped, the texts drawn inside a control, the items a pane
// keeps while it is not drawn, and the line as jq reads it.
#include "ui/framedump.h"

#include <string>
#include <vector>

#include "testsupport.h"
#include "ui/popup.h"
#include "ui/test_util.h"
#include "ui/text.h"

namespace ui {
namespace {

using testing::UiTest;

// Sends all hooks to the fixture's own dump for each test, then turns dumping off so that later
// tests see no dump.
class Dump : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    SetDumping(&dump);
  }
  void TearDown() override {
    SetDumping(nullptr);
    UiTest::TearDown();
  }
  // The items of the last frame, the window's own only.
  std::vector<DrawnItem> items() const {
    // Copies the items, because the pointers Items returns die at the next frame.
    std::vector<DrawnItem> out;
    // An empty span lists no panes, so only the window's own items are returned.
    for (const DrawnItem* i : dump.Items({})) out.push_back(*i);
    return out;
  }
  // Returns the first item with that id, or null when there is none.
  const DrawnItem* byID(std::string_view id) const {
    for (const DrawnItem* i : dump.Items({})) {
      if (i->id == id) return i;
    }
    return nullptr;
  }
  FrameDump dump;
};

// Exact float comparison, since every expected box here is in whole pixels.
void ExpectRect(const DrawnItem& it, rl::Rectangle r) {
  EXPECT_EQ(it.rect.x, r.x) << it.id;
  EXPECT_EQ(it.rect.y, r.y) << it.id;
  EXPECT_EQ(it.rect.width, r.width) << it.id;
  EXPECT_EQ(it.rect.height, r.height) << it.id;
}

TEST_F(Dump, EachWidgetFamilyTellsItsKindTextRectAndState) {
  bool grid = true, snap = false;
  int size = 7;
  const rl::Rectangle ok{100, 100, 80, 24}, off{200, 100, 80, 24}, gridR{100, 140, 160, 24},
      snapR{100, 170, 160, 24}, sizeR{100, 200, 240, 40}, nameR{100, 240, 200, 24}, typedR{100, 280, 200, 24};
  ButtonOpts disabled;
  disabled.Disabled = true;
  disabled.Why = "nothing to do";
  // The pointer at (120,110) lies inside ok, which spans 100 to 180 across and 100 to 124 down, so
  // ok is the only hot control.
  Frame(At(120, 110), [&] {
    ctx.Button("ok", ok, "OK");
    ctx.ButtonOpts("off", off, "Apply", disabled);
    ctx.Checkbox("grid", gridR, "Grid", &grid);
    ctx.SwitchRow("snap", snapR, "Snap", "to the pixel grid", &snap);
    ctx.SliderInt("size", sizeR, "Size", &size, 1, 16);
    ctx.TextInput("name", nameR, "", "a name");
  });
  struct Case {
    std::string_view id;
    Drawn kind;
    std::string_view text;
    rl::Rectangle r;
    bool hot, on, disabled;
  };
  // grid starts true and snap false, which is where the expected on-states come from.
  const Case cases[] = {
      {"ok", Drawn::Button, "OK", ok, true, false, false},
      {"off", Drawn::Button, "Apply", off, false, false, true},
      {"grid", Drawn::Toggle, "Grid", gridR, false, true, false},
      {"snap", Drawn::Toggle, "Snap", snapR, false, false, false},
      {"size", Drawn::Slider, "Size", sizeR, false, false, false},
      {"name", Drawn::Field, "a name", nameR, false, false, false},
  };
  for (const Case& c : cases) {
    const DrawnItem* it = byID(c.id);
    ASSERT_NE(it, nullptr) << c.id;
    EXPECT_EQ(DrawnName(it->kind), DrawnName(c.kind)) << c.id;
    EXPECT_EQ(it->text, c.text) << c.id;
    ExpectRect(*it, c.r);
    EXPECT_EQ(it->hot, c.hot) << c.id;
    EXPECT_EQ(it->on, c.on) << c.id;
    EXPECT_EQ(it->disabled, c.disabled) << c.id;
    EXPECT_EQ(it->pane, 0) << c.id;
  }
  // The slider's number and its readout.
  ASSERT_TRUE(byID("size")->hasValue);
  EXPECT_EQ(byID("size")->value, 7);
  // The slider's readout is a separate text item with its own id, not part of the slider's text.
  ASSERT_NE(byID("size.num"), nullptr);
  EXPECT_EQ(byID("size.num")->text, "7");
  // A placeholder is drawn, but it is not the field's value.
  EXPECT_TRUE(byID("name")->hasValueText);
  EXPECT_EQ(byID("name")->valueText, "");
  EXPECT_FALSE(byID("name")->editing);
  // The field being typed in.
  ctx.StartEdit("typed", "abc");
  Frame(At(120, 110), [&] { ctx.TextInput("typed", typedR, "abc", ""); });
  ASSERT_NE(byID("typed"), nullptr);
  EXPECT_TRUE(byID("typed")->editing);
  EXPECT_EQ(byID("typed")->valueText, "abc");
}

TEST_F(Dump, PressAndHeldStatesFollowThePointer) {
  const rl::Rectangle r{100, 100, 80, 24};
  // A press on the button makes it hot and active in the same frame.
  Frame(Press(120, 110), [&] { ctx.Button("ok", r, "OK"); });
  ASSERT_NE(byID("ok"), nullptr);
  EXPECT_TRUE(byID("ok")->hot);
  EXPECT_TRUE(byID("ok")->active);
  // Once the pointer moves away, the same button is no longer hot.
  Frame(At(400, 400), [&] { ctx.Button("ok", r, "OK"); });
  EXPECT_FALSE(byID("ok")->hot);
}

TEST_F(Dump, TextsAreListedAsDrawnShortenedAndOnlyWhereVisible) {
  const std::string longName = "a rather long name for a layer that does not fit";
  Frame(At(0, 0), [&] {
    Text({10, 10, 200, 20}, "Layers", theme::Fg);
    const std::string_view cut = EllipsizeTail(longName, 120);
    Text({10, 40, 200, 20}, cut, theme::Fg);
    // Half of the button is outside the clip, the other text wholly.
    Clip({300, 300, 100, 100}, [&] {
      // The clip ends at x = 400, so only 400 - 350 = 50 of the button's 100 pixels are visible,
      // giving {350,320,50,24}.
      ctx.Button("half", {350, 320, 100, 24}, "Half");
      // Lies wholly outside the clip, so it is not recorded.
      Text({600, 600, 50, 20}, "hidden", theme::Fg);
    });
    {
      // Scoped, so only "saved" carries the name as its id.
      const DumpName name("status.message");
      TextAt(10, 700, "saved", theme::Fg);
    }
  });
  const auto all = items();
  std::vector<std::string> texts;
  for (const DrawnItem& i : all)
    if (i.kind == Drawn::Text) texts.push_back(i.text);
  // Three texts: "Layers", the shortened name and "saved". "Half" joined the button, and "hidden"
  // was never visible.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "Layers");
  EXPECT_NE(texts[1], longName);
  EXPECT_EQ(texts[1].substr(texts[1].size() - 3), "...");
  // The shortened text is a prefix of the full name followed by "...".
  EXPECT_EQ(longName.substr(0, texts[1].size() - 3), texts[1].substr(0, texts[1].size() - 3));
  EXPECT_EQ(texts[2], "saved");
  EXPECT_EQ(all.back().id, "status.message");
  // A text's box: where the font draws it, as wide as it measures.
  EXPECT_EQ(all[0].rect.x, 10 + theme::Pad);
  EXPECT_EQ(all[0].rect.width, TextWidth("Layers"));
  EXPECT_EQ(all[0].rect.height, kTextSize);
  ASSERT_NE(byID("half"), nullptr);
  ExpectRect(*byID("half"), {350, 320, 50, 24});
}

TEST_F(Dump, MenuRowsAreListedWithTheirLabels) {
  Menu menu;
  const std::vector<std::string> labels{"Cut", "Copy", "Paste"};
  menu.OpenMenu("menu", 100, 100, labels, {0, 0, 1280, 800});
  // The pointer lands on the second row, as the hot check on menu.item1 confirms.
  Frame(At(120, 106 + 22 + 5), [&] { menu.Process(ctx); });
  std::vector<std::string> rows;
  for (const DrawnItem& i : items())
    if (i.kind == Drawn::Menu) rows.push_back(i.text);
  EXPECT_EQ(rows, labels);
  ASSERT_NE(byID("menu.item1"), nullptr);
  EXPECT_TRUE(byID("menu.item1")->hot);
}

TEST_F(Dump, APaneNotDrawnKeepsWhatItShowedAndAGonePaneIsDropped) {
  // Pane 1 draws its button only when asked; pane 2 always draws one with the given label; the
  // status button belongs to the window.
  auto paneFrame = [&](bool drawOne, std::string_view twoLabel) {
    Frame(At(0, 0), [&] {
      {
        const DumpPane p(1);
        if (drawOne) ctx.Button("pane1.ok", {10, 10, 80, 24}, "One");
      }
      {
        const DumpPane p(2);
        ctx.Button("pane2.ok", {400, 10, 80, 24}, twoLabel);
      }
      ctx.Button("status.help", {10, 770, 20, 20}, "?");
    });
  };
  // The order of this list sets the order in which pane items appear.
  const DumpPaneShown both[] = {{1, "canvas2d", {0, 0, 390, 760}}, {2, "tools", {400, 0, 390, 760}}};
  auto shown = [&](std::span<const DumpPaneShown> panes) {
    std::vector<std::string> out;
    for (const DrawnItem* i : dump.Items(panes)) out.push_back(std::to_string(i->pane) + ":" + i->text);
    return out;
  };
  paneFrame(true, "Two");
  // Pane 1's items come first, then pane 2's, then the window's.
  EXPECT_EQ(shown(both), (std::vector<std::string>{"1:One", "2:Two", "0:?"}));
  EXPECT_TRUE(dump.PaneRedrawn(1));
  // Pane 1 is left alone by its memo: it still shows what it drew.
  paneFrame(false, "Deux");
  EXPECT_EQ(shown(both), (std::vector<std::string>{"1:One", "2:Deux", "0:?"}));
  EXPECT_FALSE(dump.PaneRedrawn(1));
  EXPECT_TRUE(dump.PaneRedrawn(2));
  // Pane 1 is gone from the workspace.
  EXPECT_EQ(shown(std::span(both).subspan(1)), (std::vector<std::string>{"2:Deux", "0:?"}));
}

// Writes two lines to a temporary file, then uses jq to check that each line parses and holds the
// expected fields.
TEST_F(Dump, TheLineIsJSONThatJqReads) {
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq not installed";
  testsupport::TempDir t;
  const std::string file = t.Join("dump.jsonl");
  FrameDump written(file);
  // The frames below record into written. The fixture's dump is put back afterwards, so the
  // pointer in force never outlives this local.
  SetDumping(&written);
  input::Frame press = Press(120, 110);
  // The mouse press, the key press and the mouse release across the two frames make the 3 inputs
  // the expected line shows.
  press.Pressed.Add(keys::KeyA);
  for (const input::Frame& in : {press, Release(120, 110)}) {
    Frame(in, [&] {
      ctx.Button("ok", {100, 100, 80, 24}, "OK");
      const DumpName name("status.message");
      TextAt(10, 700, "a \"quoted\"\\ name\twith a tab", theme::Fg);
    });
  }
  const DumpPaneShown panes[] = {{4, "canvas2d", {0, 0, 640, 770}}};
  DumpHeader h;
  h.frame = 12;
  h.width = 1280;
  h.height = 800;
  h.modal = "quit";
  h.keyboard = "edit";
  h.focus = 4;
  h.status = "saved";
  h.tip = "ok";
  h.rev = 9;
  h.panes = panes;
  // Two writes append two lines that differ only in frame.
  ASSERT_TRUE(written.Write(h));
  h.frame = 13;
  ASSERT_TRUE(written.Write(h));
  SetDumping(&dump);
  std::string out;
  ASSERT_EQ(testsupport::Run("jq -c '[.frame, .inputs, .rev, .modal, .keyboard, .focus, .status, .tip, .size, "
                             ".panes[0].kind, "
                             ".panes[0].rect, (.items[] | select(.id == \"ok\") | [.kind, .text, .rect, .hot]), "
                             "(.items[] | select(.id == \"status.message\") | .text)]' " +
                                 testsupport::ShellQuote(file),
                             &out),
            0);
  // %d is filled with 12 and then 13. The text field shows that the quote, the backslash and the
  // tab come back unchanged after escaping.
  const std::string line =
      R"([%d,3,9,"quit","edit",4,"saved","ok",[1280,800],"canvas2d",[0,0,640,770],["button","OK",[100,100,80,24],true],)"
      R"("a \"quoted\"\\ name\twith a tab"])";
  char first[400], second[400];
  std::snprintf(first, sizeof first, line.c_str(), 12);
  std::snprintf(second, sizeof second, line.c_str(), 13);
  EXPECT_EQ(out, std::string(first) + "\n" + second + "\n");
}

// Uses no fixture: the pane and name guards, built with no dump in force, must record nothing.
TEST(DumpOff, NothingIsRecordedWithoutADump) {
  SetDumping(nullptr);
  EXPECT_EQ(Dumping(), nullptr);
  // The hooks are safe to reach with nothing in force.
  const DumpPane p(3);
  const DumpName n("x");
}

}  // namespace
}  // namespace ui
