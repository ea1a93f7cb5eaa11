// The Tools pane: the rail's sizes, keys, wheel and clicks, the cards each
// tool gets, what the mixing card lets each tool use and why, the cards'
// notes and the footprint preview.
#include "views/tools/tools.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "doc/document.h"
#include "i18n/i18n.h"
#include "media/media.h"
#include "ui/test_util.h"
#include "views/tools/tools_cards.h"

namespace views {
namespace {

using ui::testing::UiTest;
using K = doc::ToolKind;
using B = doc::BlendMode;

// Each test gets a fresh 16×16 document. State and action persist across Pane calls, so scroll
// positions carry from frame to frame and act holds the last frame's result.
class ToolsTest : public UiTest {
 protected:
  std::unique_ptr<doc::Document> d = doc::New(16, 16);
  ToolsState st;
  ToolsAction act;
  const std::vector<media::Item> none{};

  // Clearing the recorded calls first makes Drew and CallsOf see only this frame. The pane gets no
  // textures, an empty texture id, no thumbnails and default glyph and generate models.
  void Pane(const input::Frame& in, rl::Rectangle r = {0, 0, 400, 700}) {
    rl::ClearRecordedCalls();
    Frame(in, [&] { act = DrawToolsPane(ctx, "tools", r, *d, none, "", nullptr, {}, {}, st); });
  }
};

// 344 = 7·44 + 6·4 + 2·6 and 56 = 44 + 2·6. One pixel short of 344 adds the 12 px scroll strip,
// giving 68.
TEST_F(ToolsTest, RailSizesAndKeysFollowTheTheme) {
  EXPECT_EQ(railContentH(7), 344);
  EXPECT_EQ(railContentH(1), 56);
  EXPECT_EQ(railContentH(0), 0);
  EXPECT_EQ(toolRailW(7, 344), 56);
  EXPECT_EQ(toolRailW(7, 343), 68);
  const rl::Rectangle rail{10, 20, 56, 300};
  for (int i = 0; i < 7; i++) {
    // For the rail at (10, 20) with scroll 30: x = 10 + 6 = 16 and y = 20 + 6 − 30 + 48·i.
    EXPECT_TRUE(ui::testing::SameRect(railKeyAt(rail, i, 30), {16, 26 - 30 + 48.0f * float(i), 44, 44})) << i;
  }
  const auto b = toolButtons();
  ASSERT_EQ(b.size(), 7u);
  const ui::Icon icons[7] = {26, 27, 28, 84, 29, 30, 31};
  // Every entry's kind equals its index and every hint has text.
  for (int i = 0; i < 7; i++) {
    EXPECT_EQ(int(b[size_t(i)].kind), i);
    EXPECT_EQ(b[size_t(i)].icon, icons[i]);
    EXPECT_FALSE(b[size_t(i)].hint.empty());
  }
}

// A 200 px pane cannot fit the 344 px rail, so the rail scrolls. The first frame has no wheel
// movement at all.
TEST_F(ToolsTest, TheRailScrollsByOneKeyANotchAndResetsWhenTall) {
  const rl::Rectangle shortPane{0, 0, 400, 200};
  Pane(At(20, 100), shortPane);
  input::Frame wheel = At(20, 100);
  wheel.Wheel = {0, -1};
  Pane(wheel, shortPane);
  // One full notch moves one key step: 44 + 4 = 48.
  EXPECT_EQ(st.RailScroll, 48);
  input::Frame pad = At(20, 100);
  pad.Wheel = {0, -0.3f};
  pad.Precise = true;
  Pane(pad, shortPane);
  // A precise touchpad delta of −0.3 is expected to move 3 px, giving 48 + 3 = 51.
  EXPECT_FLOAT_EQ(st.RailScroll, 51);
  // Never past the content: 344 - 200.
  for (int i = 0; i < 5; i++) Pane(wheel, shortPane);
  // Five more notches would reach 51 + 240, but the scroll stops at 144.
  EXPECT_EQ(st.RailScroll, 144);
  // In a 700 px pane the 344 px of keys fit, so the kept scroll drops to 0.
  Pane(At(20, 100), {0, 0, 400, 700});
  EXPECT_EQ(st.RailScroll, 0);
}

// The press and release come on separate frames, as a real click would. Size and Blend survive the
// switch, and Undo returning false shows the switch recorded no undo step.
TEST_F(ToolsTest, ARailClickChangesOnlyTheKindAndTheColumnAtOnce) {
  d->Tool.Size = 5;
  d->Tool.Blend = B::Multiply;
  Pane(At(0, 0));
  EXPECT_TRUE(Drew("BRUSH"));
  // The Bucket's key: the second, 48 further down.
  const rl::Rectangle key = railKeyAt({0, 0, 56, 700}, 1, 0);
  Pane(Press(key.x + 20, key.y + 20));
  Pane(Release(key.x + 20, key.y + 20));
  EXPECT_EQ(d->Tool.Kind, K::Bucket);
  EXPECT_TRUE(Drew("BUCKET"));
  EXPECT_FALSE(Drew("BRUSH"));
  EXPECT_EQ(d->Tool.Size, 5);
  EXPECT_EQ(d->Tool.Blend, B::Multiply);
  EXPECT_FALSE(d->Undo());
}

// Texture Brush (2), Glyph Stamp (3) and Generator (6) draw none of the checked titles. The
// out-of-range kind 9 gets the Brush cards. The bindings flag mirrors which tools skip the
// bindings card in drawToolSettings.
TEST_F(ToolsTest, EachToolGetsItsCardsTheMixingCardAndMaybeTheBindings) {
  struct Case {
    int kind;
    std::vector<std::string> titles;  // the tool's own cards
    bool bindings;
  };
  const Case cases[] = {
      {0, {"BRUSH"}, true},
      {1, {"BUCKET"}, true},
      {2, {}, false},
      {3, {}, true},
      {4, {"FLEXTRUDE", "RAISE"}, false},
      {5, {"SHAPES", "THE EDGE"}, true},
      {6, {}, false},
      {9, {"BRUSH"}, true},
  };
  // Every title is checked both ways, so a card drawn for the wrong tool fails as well as a
  // missing one.
  const std::set<std::string> all = {"BRUSH", "BUCKET", "FLEXTRUDE", "RAISE", "SHAPES", "THE EDGE"};
  for (const Case& c : cases) {
    d->Tool.Kind = K(c.kind);
    Pane(At(0, 0));
    // The point (0, 0) presses nothing, so every action field stays empty.
    EXPECT_TRUE(act.Glyph == GlyphAction{} && act.Generate == GenerateAction{} && !act.AddTexture) << c.kind;
    EXPECT_TRUE(Drew("MIXING")) << c.kind;
    EXPECT_TRUE(Drew("Intensity")) << c.kind;
    EXPECT_EQ(Drew("INPUT BINDINGS"), c.bindings) << c.kind;
    for (const std::string& t : all) {
      const bool want = std::find(c.titles.begin(), c.titles.end(), t) != c.titles.end();
      EXPECT_EQ(Drew(t), want) << c.kind << " " << t;
    }
  }
}

// Bucket and Flextrude never mix and give one reason everywhere. Texture Brush's intensity and
// build-up are live even in Normal. Glyph Stamp and Generator never allow build-up. Brush and
// Shapes need a mode other than Normal for intensity and build-up, and build-up turned on for its
// speed.
TEST_F(ToolsTest, MixingControlsLiveOrStuckByToolModeAndBuildUp) {
  const std::string mixOnly = "only a mixing mode uses this — Normal replaces the colour outright";
  const std::string flood = "a flood replaces the colour outright — no blend mode changes it";
  const std::string wash = "the wash only marks cells for raising, so no blend applies";
  const std::string stamp = "a stamp lands once, so there is no second pass to deepen";
  const std::string grown = "each grown item lands once, so there is no second pass to deepen";
  const std::string off = "build up is off, so every pass over a pixel is the first one";
  struct Case {
    int kind;
    B mode;
    bool buildUp;
    bool keys, intensity, build, speed;  // live
    std::string keysWhy, buildWhy, speedWhy;
  };
  const Case cases[] = {
      {0, B::Normal, false, true, false, false, false, "", mixOnly, mixOnly},
      {0, B::Normal, true, true, false, false, false, "", mixOnly, mixOnly},
      {0, B::Multiply, false, true, true, true, false, "", "", off},
      {0, B::Multiply, true, true, true, true, true, "", "", ""},
      {1, B::Normal, false, false, false, false, false, flood, flood, flood},
      {1, B::Normal, true, false, false, false, false, flood, flood, flood},
      {1, B::Multiply, false, false, false, false, false, flood, flood, flood},
      {1, B::Multiply, true, false, false, false, false, flood, flood, flood},
      {2, B::Normal, false, true, true, true, false, "", "", off},
      {2, B::Normal, true, true, true, true, true, "", "", ""},
      {2, B::Multiply, false, true, true, true, false, "", "", off},
      {2, B::Multiply, true, true, true, true, true, "", "", ""},
      {3, B::Normal, false, true, false, false, false, "", stamp, stamp},
      {3, B::Normal, true, true, false, false, false, "", stamp, stamp},
      {3, B::Multiply, false, true, true, false, false, "", stamp, stamp},
      {3, B::Multiply, true, true, true, false, false, "", stamp, stamp},
      {4, B::Normal, false, false, false, false, false, wash, wash, wash},
      {4, B::Normal, true, false, false, false, false, wash, wash, wash},
      {4, B::Multiply, false, false, false, false, false, wash, wash, wash},
      {4, B::Multiply, true, false, false, false, false, wash, wash, wash},
      {5, B::Normal, false, true, false, false, false, "", mixOnly, mixOnly},
      {5, B::Normal, true, true, false, false, false, "", mixOnly, mixOnly},
      {5, B::Multiply, false, true, true, true, false, "", "", off},
      {5, B::Multiply, true, true, true, true, true, "", "", ""},
      {6, B::Normal, false, true, false, false, false, "", grown, grown},
      {6, B::Normal, true, true, false, false, false, "", grown, grown},
      {6, B::Multiply, false, true, true, false, false, "", grown, grown},
      {6, B::Multiply, true, true, true, false, false, "", grown, grown},
  };
  for (const Case& c : cases) {
    doc::Tool t;
    t.Kind = K(c.kind);
    t.Blend = c.mode;
    t.BuildUp = c.buildUp;
    const std::string at = std::to_string(c.kind) + " " + std::to_string(int(c.mode)) + " " + std::to_string(c.buildUp);
    EXPECT_EQ(toolMixes(t.Kind), c.keys) << at;
    EXPECT_EQ(mixControlsLive(t), c.intensity) << at;
    EXPECT_EQ(buildUpLive(t), c.build) << at;
    EXPECT_EQ(buildUpRateLive(t), c.speed) << at;
    // When the mode keys are stuck, mixStuckTip gives the tool's own reason. When the keys work
    // but intensity is stuck, it gives mixOnly instead.
    if (!c.keys) {
      EXPECT_EQ(mixStuckTip(t), c.keysWhy) << at;
    }
    if (!c.intensity) {
      EXPECT_EQ(mixStuckTip(t), c.keys ? mixOnly : c.keysWhy) << at;
    }
    if (!c.build) {
      EXPECT_EQ(buildUpStuckTip(t), c.buildWhy) << at;
    }
    // This is checked in every case, so it must be empty whenever the speed control is live.
    EXPECT_EQ(buildUpRateWhy(t), c.speedWhy) << at;
  }
}

// Texture Brush (2) and Bucket (1) get no row even in Multiply, because their warning is empty.
// Brush and Shapes share the default warning text.
TEST_F(ToolsTest, TheWarningRowShowsOnlyForAWarningAndAModeOtherThanNormal) {
  struct Case {
    int kind;
    B mode;
    std::string row;  // empty: none
  };
  const Case cases[] = {
      {0, B::Normal, ""},
      {0, B::Screen, "recolours existing pixels only"},
      {2, B::Multiply, ""},
      {3, B::Multiply, "a mixing mode recolours existing pixels — the stamp cannot cut a new letter"},
      {6, B::Overlay, "a mixing mode recolours existing pixels — a grown item cannot add new ground"},
      {1, B::Multiply, ""},
      {5, B::Darken, "recolours existing pixels only"},
  };
  // Each of the three distinct warnings is checked separately: it must be drawn exactly when it is
  // the expected row.
  const std::string_view warnings[] = {mixWarnFor(K::Brush), mixWarnFor(K::GlyphStamp), mixWarnFor(K::Generator)};
  for (const Case& c : cases) {
    d->Tool.Kind = K(c.kind);
    d->Tool.Blend = c.mode;
    Pane(At(0, 0));
    for (const std::string_view w : warnings) EXPECT_EQ(Drew(w), w == c.row) << c.kind << " " << w;
  }
}

TEST_F(ToolsTest, TheBucketsInertKeysKeepTheStoredModeAndIgnorePresses) {
  d->Tool.Kind = K::Bucket;
  d->Tool.Blend = B::Overlay;
  Pane(At(0, 0));
  // The first key of the grid (Normal) sits at the mixing card's grid; press
  // every 8 px across the column's lower part and nothing changes.
  for (float y = 100; y < 700; y += 8) {
    Pane(Press(200, y));
    Pane(Release(200, y));
  }
  EXPECT_EQ(d->Tool.Blend, B::Overlay);
  // The sweep leaves Tolerance at the new document's 0 as well.
  EXPECT_EQ(d->Tool.Tolerance, 0);
  // The Brush mixes: the stored mode is lit again (its note shows).
  d->Tool.Kind = K::Brush;
  Pane(At(0, 0));
  EXPECT_TRUE(Drew("Overlay — keeps the artwork's own shading"));
}

// The expected cell sizes are 3 px for a 300×72 row, 1 px for a 4 px width, and 8 px for a
// 1000×1000 area.
TEST_F(ToolsTest, FootprintPreviewCellsGridAndShape) {
  EXPECT_EQ(previewCell(300, 72), 3);
  EXPECT_EQ(previewCell(4, 72), 1);
  EXPECT_EQ(previewCell(1000, 1000), 8);
  // This counts rectangle calls in the primary colour's RGB (10, 20, 30), which is one per painted
  // footprint cell.
  auto fills = [&](int size, doc::BrushShape shape, rl::Rectangle r) {
    d->Tool.Size = size;
    d->Tool.Shape = shape;
    d->Primary = {10, 20, 30, 255};
    rl::ClearRecordedCalls();
    drawBrushPreview(*d, r);
    int n = 0;
    for (const rl::Call& c : CallsOf(rl::CallKind::Rectangle))
      if (c.color.r == 10 && c.color.g == 20 && c.color.b == 30) n++;
    return n;
  };
  // A 16 px square brush fills 16·16 = 256 cells of 3 px each, making a 48×48 footprint.
  EXPECT_EQ(fills(16, doc::BrushShape::Square, {0, 0, 300, 72}), 256);
  // The square is 48 × 48 with 15 grid lines each way.
  int lines = 0;
  for (const rl::Call& c : CallsOf(rl::CallKind::Rectangle))
    if ((c.rec.width == 1 && c.rec.height == 48) || (c.rec.width == 48 && c.rec.height == 1)) lines++;
  // There are 15 inner lines in each direction, each one 1×48 or 48×1, for 30 in all.
  EXPECT_EQ(lines, 30);
  for (int n = 1; n <= 3; n++) EXPECT_EQ(fills(n, doc::BrushShape::Circle, {0, 0, 300, 72}), n * n) << n;
  // A circle of 4 keeps 16 − 4 = 12 cells, losing one at each corner. Circles of 1 to 3 fill their
  // whole n×n square.
  EXPECT_EQ(fills(4, doc::BrushShape::Circle, {0, 0, 300, 72}), 12);
  // Too narrow a row for the footprint: nothing at all.
  EXPECT_EQ(fills(16, doc::BrushShape::Square, {0, 0, 12, 72}), 0);
  // Nothing is drawn at all, not even the checkerboard, when the row is too narrow.
  EXPECT_TRUE(rl::RecordedCalls().empty());
  // A transparent primary: the checkerboard, grid and outline only.
  d->Primary = {0, 0, 0, 0};
  rl::ClearRecordedCalls();
  drawBrushPreview(*d, {0, 0, 300, 72});
  EXPECT_FALSE(rl::RecordedCalls().empty());
}

TEST_F(ToolsTest, CardNotes) {
  EXPECT_EQ(toleranceNote(0), "exact match — flat colour, hard edges");
  EXPECT_EQ(toleranceNote(1), "within 1 per channel");
  EXPECT_EQ(toleranceNote(254), "within 254 per channel");
  EXPECT_EQ(toleranceNote(255), "everything matches — fills the layer");
  EXPECT_EQ(contiguousNote(true), "stops at the edges of the region clicked");
  EXPECT_EQ(contiguousNote(false), "takes every matching colour on the layer");

  // With no marked cells, the note describes the next step. Once cells are marked, it gives a
  // count and whether Raise or letting go will lift them.
  EXPECT_EQ(flextrudeNote(*d), "paint over the drawing to mark what should stand out");
  d->Tool.FlexInstant = true;
  EXPECT_EQ(flextrudeNote(*d), "paint over the drawing — each stroke pops out as you finish it");
  d->Tool.FlexInstant = false;
  d->FlexCells = std::make_unique<doc::CellSet>(16, 16);
  d->FlexCells->Set(1, 1, true);
  // Painted cells are only marked: the note says what Raise will do, not
  // that it was done.
  EXPECT_EQ(flextrudeNote(*d), "Raise will lift 1 pixel by 4 px");
  d->FlexCells->Set(2, 1, true);
  EXPECT_EQ(flextrudeNote(*d), "Raise will lift 2 pixels by 4 px");
  d->Tool.FlexInstant = true;
  EXPECT_EQ(flextrudeNote(*d), "letting go will lift 2 pixels by 4 px");
  d->Tool.FlexInstant = false;
  i18n::Set("pl");
  // The Polish strings use different plural forms for 2 and 7. The language is set back to English
  // so later checks read English text.
  EXPECT_EQ(flextrudeNote(*d), "Unieś podniesie 2 piksele o 4 px");
  for (int x = 3; x < 8; x++) d->FlexCells->Set(x, 1, true);
  EXPECT_EQ(flextrudeNote(*d), "Unieś podniesie 7 pikseli o 4 px");
  i18n::Set("en");

  d->Primary = {0, 0, 0, 0};
  // A fully transparent primary colour is described as "none".
  EXPECT_TRUE(chipTip(*d, doc::Slot::Primary).starts_with("none — "));
  d->Secondary = {255, 16, 1, 255};
  // (255, 16, 1) is written as upper-case hex, #FF1001.
  EXPECT_EQ(chipTip(*d, doc::Slot::Secondary),
            "#FF1001 — the second colour — click for the wheel, or ctrl+click a swatch");
}

// raiseWhy checks in order: nothing painted, then a floating selection (which outranks Instant
// punch), then Instant punch, then empty. clearWhy only asks whether any cell is marked.
TEST_F(ToolsTest, RaiseAndClearSayWhyTheyAreDisabledInOrder) {
  EXPECT_EQ(raiseWhy(*d), "paint over the drawing first — a raise needs something to lift");
  EXPECT_EQ(clearWhy(*d), "nothing is painted");
  d->Tool.FlexInstant = true;
  EXPECT_EQ(raiseWhy(*d), "Instant punch is on — a stroke raises itself as you let go");
  // This paints a pixel at (3, 3), inside the 8×8 selection that is floated below.
  d->BeginStroke();
  d->Paint(3, 3, {1, 2, 3, 255});
  d->Commit();
  d->FlexCells = std::make_unique<doc::CellSet>(16, 16);
  d->FlexCells->Set(3, 3, true);
  EXPECT_EQ(clearWhy(*d), "");
  d->Select(doc::Rect::Of(0, 0, 8, 8));
  ASSERT_TRUE(d->FloatSelection());
  EXPECT_EQ(raiseWhy(*d), "finish placing what is in your hands first");
  EXPECT_EQ(clearWhy(*d), "");
  d->CancelFloat();
  d->Tool.FlexInstant = false;
  EXPECT_EQ(raiseWhy(*d), "");
}

// The sweep covers x from 80 to 360 in 40 px steps, to the right of the 56 px rail, and y every 6
// px. It stops once both buttons have answered. No single click may trigger both.
TEST_F(ToolsTest, TheRaiseButtonAsksAndTheClearButtonAsks) {
  d->Tool.Kind = K::Flextrude;
  d->FlexCells = std::make_unique<doc::CellSet>(16, 16);
  d->FlexCells->Set(3, 3, true);
  // Sweep presses over the column until the first button answers.
  bool raised = false, cleared = false;
  for (float y = 100; y < 700 && !(raised && cleared); y += 6) {
    for (float x = 80; x < 380; x += 40) {
      Pane(Press(x, y));
      Pane(Release(x, y));
      raised = raised || act.Flextrude;
      cleared = cleared || act.ClearFlexCells;
      EXPECT_FALSE(act.Flextrude && act.ClearFlexCells);
    }
  }
  EXPECT_TRUE(raised);
  EXPECT_TRUE(cleared);
}

TEST_F(ToolsTest, ShapesCards) {
  d->Tool.Kind = K::Shapes;
  d->Tool.Prim = doc::PrimKind::Line;
  d->Tool.PrimFill = doc::PrimFill::Filled;
  // A 900 px pane gives the Shapes texts room to lay out.
  Pane(At(0, 0), {0, 0, 900, 700});
  EXPECT_TRUE(Drew("a line has no inside — it draws in the first colour"));
  EXPECT_TRUE(Drew("a filled shape has no edge to thicken"));
  EXPECT_EQ(primFillNote(*d), "a line has no inside — it draws in the first colour");
  EXPECT_EQ(d->Tool.PrimFill, doc::PrimFill::Filled);
  // The polygon hint row is drawn only for Polygon, so a line shows neither its text nor the
  // hint's parts.
  EXPECT_FALSE(Drew("closes it"));
  EXPECT_FALSE(Drew(" closes it  ·  "));

  d->Tool.Prim = doc::PrimKind::Polygon;
  d->Tool.PrimFill = doc::PrimFill::FilledOutline;
  Pane(At(0, 0), {0, 0, 900, 700});
  EXPECT_TRUE(Drew("first colour inside, second on the edge"));
  EXPECT_FALSE(Drew("a filled shape has no edge to thicken"));
  // Without a key map both actions are unbound: one plain "—" each.
  const keys::Segs hint = primPolyHint();
  ASSERT_EQ(hint.size(), 4u);
  EXPECT_EQ(hint[0].Text, "—");
  EXPECT_FALSE(hint[0].Cap);
  EXPECT_EQ(hint[1].Text, " closes it  ·  ");
  EXPECT_EQ(hint[2].Text, "—");
  EXPECT_EQ(hint[3].Text, " undoes a corner");

  EXPECT_EQ(primRegularNote(doc::PrimKind::Rectangle), "a square");
  EXPECT_EQ(primRegularNote(doc::PrimKind::Ellipse), "a circle");
  EXPECT_EQ(primRegularNote(doc::PrimKind::Line), "straight, or on the diagonal");
  EXPECT_EQ(primRegularNote(doc::PrimKind::Polygon), "straight, or on the diagonal");
  // Out of the tables: "?" with the notes and icons of value 0.
  EXPECT_EQ(doc::String(doc::PrimKind(9)), "?");
  EXPECT_EQ(primKindNote(doc::PrimKind(9)), primKindNote(doc::PrimKind::Line));
  EXPECT_EQ(primFillIcon(doc::PrimFill(-1)), primFillIcon(doc::PrimFill::Outline));
}

// Drawing clamps only what is shown: the stored Size, Tolerance and Intensity stay out of range.
// sizeNote shows the clamped 16x16.
TEST_F(ToolsTest, OutOfRangeSettingsDrawClampedAndStayAsTheyAre) {
  d->Tool.Size = 99;
  d->Tool.Tolerance = -5;
  d->Tool.Intensity = 7;
  for (int k : {0, 1, 4, 5}) {
    d->Tool.Kind = K(k);
    Pane(At(0, 0));
  }
  EXPECT_EQ(d->Tool.Size, 99);
  EXPECT_EQ(d->Tool.Tolerance, -5);
  EXPECT_EQ(d->Tool.Intensity, 7);
  EXPECT_EQ(sizeNote(*d).substr(0, 10), "16x16 px  ");
}

}  // namespace
}  // namespace views
