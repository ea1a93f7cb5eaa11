// The bones pane, view side: selections, the frame's geometry, bone shapes
// and hit tests, pieces and their pictures, the bone list, the skeleton's
// drawing (through the headless recorder) and the Delete path.
#include "views/bones/bones.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "doc/document.h"
#include "i18n/i18n.h"
#include "keys/keys.h"
#include "theme/theme.h"
#include "views/bones/bones_test_util.h"

namespace views {
namespace {

using ui::testing::UiTest;

// ---- selections ---------------------------------------------------------------------

TEST(IdSet, Operations) {
  // Each case builds an idSet as {lead, others}, runs op on it and accepts any listed outcome; All
  // is compared ascending with the lead included, so {7, {3, 1}} must give {1, 3, 7}.
  struct Case {
    const char* name;
    idSet start;
    void (*op)(idSet&);
    std::vector<std::vector<int>> wantAll;  // any of these (All, ascending)
    std::vector<int> wantLead;              // any of these
  };
  // Range follows the order of the list handed in, not numeric order: with lead 2 and others {1},
  // Range(6) over 4, 6, 8, 2 takes 6, 8 and 2, keeps 1, and yields {1, 2, 6, 8} with 6 as lead; a
  // lead absent from the list yields only the target.
  const Case cases[] = {
      {"toggle the lead", {5, {2, 9}}, [](idSet& s) { s.Toggle(5); }, {{2, 9}}, {2, 9}},
      {"toggle another member", {5, {2, 9}}, [](idSet& s) { s.Toggle(9); }, {{2, 5}}, {5}},
      {"toggle a new id", {5, {2}}, [](idSet& s) { s.Toggle(7); }, {{2, 5, 7}}, {7}},
      {"toggle 0", {5, {}}, [](idSet& s) { s.Toggle(0); }, {{5}}, {5}},
      {"all of a set", {7, {3, 1}}, [](idSet&) {}, {{1, 3, 7}}, {7}},
      {"range from 4", {4, {}}, [](idSet& s) { s.Range(8, std::vector<int>{4, 6, 8, 2}); }, {{4, 6, 8}}, {8}},
      {"range from a lead not listed", {9, {}}, [](idSet& s) { s.Range(8, std::vector<int>{4, 6, 8, 2}); },
       {{8}}, {8}},
      {"range upwards keeps others", {2, {1}}, [](idSet& s) { s.Range(6, std::vector<int>{4, 6, 8, 2}); },
       {{1, 2, 6, 8}}, {6}},
      {"range to 0", {4, {}}, [](idSet& s) { s.Range(0, std::vector<int>{4}); }, {{4}}, {4}},
      {"range on an empty set", {}, [](idSet& s) { s.Range(6, std::vector<int>{4, 6}); }, {{6}}, {6}},
      {"set 0 empties", {3, {1, 2}}, [](idSet& s) { s.Set(0); }, {{}}, {0}},
      {"set one", {3, {1, 2}}, [](idSet& s) { s.Set(2); }, {{2}}, {2}},
  };
  // Beyond the expected outcome every result keeps three rules: 0 is never a member, each id in
  // All answers Has, and the lead is not repeated among the others.
  for (const Case& c : cases) {
    idSet s = c.start;
    c.op(s);
    const std::vector<int> all = s.All();
    EXPECT_NE(std::find(c.wantAll.begin(), c.wantAll.end(), all), c.wantAll.end()) << c.name;
    EXPECT_NE(std::find(c.wantLead.begin(), c.wantLead.end(), s.Lead), c.wantLead.end()) << c.name << ": " << s.Lead;
    EXPECT_FALSE(s.Has(0)) << c.name;
    for (int id : all) EXPECT_TRUE(s.Has(id)) << c.name << " " << id;
    EXPECT_EQ(std::count(s.more.begin(), s.more.end(), s.Lead), 0) << c.name << ": the lead is not among the others";
  }
}

// ---- the frame's geometry -------------------------------------------------------------

TEST(BonesFrame, TheListTakesItsShareOnlyOfWidePanesWithARig) {
  doc::Rig oneBone;
  oneBone.AddBone(0, "a", {}, 4);
  doc::Rig partsOnly;
  partsOnly.AddPart("p", {});
  struct Case {
    float w;
    const doc::Rig* rig;
    float listW;
  };
  // The expectations read: no list up to 396 pixels, 132 at 397, 196 at 700 and 280 at 1000, the
  // same for a parts-only rig, and nothing without a rig.
  const Case cases[] = {{396, &oneBone, 0}, {397, &oneBone, 132}, {1000, &oneBone, 280},
                        {700, &oneBone, 196}, {1000, &partsOnly, 280}, {1000, nullptr, 0}};
  for (const Case& c : cases) {
    rl::Rectangle list, work;
    const rl::Rectangle body{10, 40, c.w, 300};
    // The pane width goes in apart from the body rectangle; the work area takes what the list
    // leaves, at full height.
    Bones::split(body, c.w, c.rig, &list, &work);
    EXPECT_FLOAT_EQ(list.width, c.listW) << c.w;
    EXPECT_FLOAT_EQ(work.x, 10 + c.listW) << c.w;
    EXPECT_FLOAT_EQ(work.width, c.w - c.listW) << c.w;
    EXPECT_FLOAT_EQ(work.height, 300) << c.w;
  }
  // The parts-only rig still gets a 280 pixel list above, yet has no bone rows to fill it.
  EXPECT_TRUE(boneRows(&partsOnly).empty()) << "a rig of parts only lists no rows";
}

TEST(BonesFrame, FitResizeAndGrowth) {
  auto d = doc::New(20, 10);
  Bones b;
  // Left unfitted, initialised stays false so a later call can still fit.
  b.fitFirst({0, 0, 1, 1}, 0, 0, *d);
  EXPECT_FALSE(b.initialised) << "a work area of 1 x 1 is never fitted";
  b.fitFirst({0, 30, 400, 300}, 30, 0, *d);
  ASSERT_TRUE(b.initialised);
  EXPECT_GE(b.Zoom, 1);
  const rl::Vector2 pan = b.Pan;
  // The pane grows by 100 by 40 pixels and the pan follows by half of each, 50 and 20.
  b.followResize({0, 30, 500, 340}, 30, 0);
  EXPECT_FLOAT_EQ(b.Pan.x, pan.x + 50) << "a wider pane keeps the drawing centred";
  EXPECT_FLOAT_EQ(b.Pan.y, pan.y + 20);
  // The toolbar taking a second row (a name field shown) leaves the drawing
  // where it is on screen, and giving it back too; with the pane growing at
  // the same time, the drawing moves by half the growth.
  const rl::Vector2 at = b.Origin({0, 30, 500, 340});
  // The toolbar grows from 30 to 62 pixels while the body shrinks by the same 32, so the work
  // area's centre moves and Origin must not.
  b.followResize({0, 62, 500, 308}, 62, 0);
  EXPECT_FLOAT_EQ(b.Origin({0, 62, 500, 308}).y, at.y);
  b.followResize({0, 30, 500, 340}, 30, 0);
  EXPECT_FLOAT_EQ(b.Origin({0, 30, 500, 340}).y, at.y);
  // The pane's bottom is now at 62 + 348 = 410 against 370 at first, 40 lower, so the origin drops
  // half of that, 20.
  b.followResize({0, 62, 500, 348}, 62, 0);
  EXPECT_FLOAT_EQ(b.Origin({0, 62, 500, 348}).y, at.y + 20);
  EXPECT_FLOAT_EQ(b.Origin({0, 62, 500, 348}).x, at.x);
  // The bone list opening beside the work area (the first bone made) and
  // closing again (the last one deleted) leaves the drawing where it is.
  b.followResize({140, 62, 360, 348}, 62, 140);
  EXPECT_FLOAT_EQ(b.Origin({140, 62, 360, 348}).x, at.x);
  EXPECT_FLOAT_EQ(b.Origin({140, 62, 360, 348}).y, at.y + 20);
  b.followResize({0, 62, 500, 348}, 62, 0);
  EXPECT_FLOAT_EQ(b.Origin({0, 62, 500, 348}).x, at.x);
  // With the list open, a wider pane still keeps the drawing centred.
  b.followResize({140, 62, 360, 348}, 62, 140);
  // The right edge goes from 500 to 600 with the list at 168, so the drawing moves half the extra
  // 100.
  b.followResize({168, 62, 432, 348}, 62, 168);
  EXPECT_FLOAT_EQ(b.Origin({168, 62, 432, 348}).x, at.x + 50);
  b.followResize({0, 62, 500, 348}, 62, 0);

  b.Zoom = 8;
  d->AutoGrow = true;
  b.followGrowth(*d);  // the first sight only remembers
  const rl::Vector2 before = b.Pan;
  d->BeginStroke();
  d->Paint(-3, 2, kRed);  // grows the canvas by 3 cells on the left
  d->Commit();
  ASSERT_EQ(d->Shift().X, 3);
  // The canvas grew 3 cells to the left; at zoom 8 the pan moves left by 3 x 8 = 24 pixels and not
  // at all vertically.
  b.followGrowth(*d);
  EXPECT_FLOAT_EQ(b.Pan.x, before.x - 24);
  EXPECT_FLOAT_EQ(b.Pan.y, before.y);

  // Another document: its shift is only noted and the view is fitted anew.
  auto other = doc::New(20, 10);
  other->AutoGrow = true;
  other->BeginStroke();
  other->Paint(-5, 0, kRed);
  other->Commit();
  const rl::Vector2 still = b.Pan;
  // A document it has not seen before only has its shift noted: the pan is unchanged.
  b.followGrowth(*other);
  EXPECT_FLOAT_EQ(b.Pan.x, still.x);
  EXPECT_FLOAT_EQ(b.Pan.y, still.y);
  b.Zoom = 3;
  // After fitting, fitSerial matches the new document's Serial and the zoom set by hand is
  // replaced.
  b.fitFirst({0, 0, 500, 340}, 0, 0, *other);
  EXPECT_EQ(b.fitSerial, other->Serial());
  EXPECT_NE(b.Zoom, 3) << "fitted afresh";
}

TEST_F(BonesTest, ABodyNarrowerOrLowerThanTheToolbarIsEmptyAndNothingBreaks) {
  rigOf(*d).AddBone(0, "a", {16, 16, 0, 0}, 4);
  // Narrower than the toolbar, empty, one pixel square, and only 20 pixels tall; each is fitted
  // afresh, hovered and pressed, and the pane must not be left busy.
  for (rl::Rectangle r : {rl::Rectangle{0, 0, 30, 10}, rl::Rectangle{0, 0, 0, 0}, rl::Rectangle{5, 5, 1, 1},
                          rl::Rectangle{0, 0, 800, 20}}) {
    pane = r;
    b.initialised = false;
    frame(At(2, 2));
    frame(Press(3, 3));
    EXPECT_FALSE(b.Busy());
  }
}

// ---- shapes and hits ---------------------------------------------------------------------

TEST_F(BonesTest, ShapesAndHits) {
  plainView();
  const rl::Rectangle w = work();
  // Half-widths at 20 % of the length.
  for (auto [len, half] : {std::pair{100.0f, 7.0f}, {40.0f, 4.4f}, {10.0f, 3.0f}}) {
    doc::Bone bone;
    bone.Length = len;
    const boneShape s = b.boneShapeOf(w, bone, {5, 5, 0, 0});
    // At zoom 1 the widest corner lies a fifth of the length past the base, at the clamped
    // half-width: 100 gives 11, clamped to 7; 40 gives 4.4; 10 gives 1.1, raised to 3. The orb
    // sits 24 past the tip.
    EXPECT_NEAR(std::fabs(s.quad[1].y - s.base.y), half, 1e-4) << len;
    EXPECT_NEAR(s.quad[1].x - s.base.x, 0.2f * len, 1e-4) << len;
    EXPECT_NEAR(s.orb.x, s.tip.x + 24, 1e-4) << len;
  }
  doc::Bone dot;
  // A default bone has length zero and takes the diamond: quad[1] is its top point and quad[2] its
  // right point.
  const boneShape z = b.boneShapeOf(w, dot, {5, 5, 0, 0});
  EXPECT_FLOAT_EQ(z.quad[2].x - z.base.x, 3) << "a zero-length bone is a diamond of radius 3";
  EXPECT_FLOAT_EQ(z.quad[1].y - z.base.y, -3);
  EXPECT_FLOAT_EQ(z.orb.x - z.base.x, 24);
  EXPECT_FLOAT_EQ(z.orb.y, z.base.y);

  doc::Rig& rig = rigOf(*d);
  // Bone 1 along +x from (100, 100); bone 2 a vertical bone crossing bone
  // 1's orb; bones 3 and 4 lie on each other.
  const int one = rig.AddBone(0, "one", {100, 100, 0, 0}, 60);
  const int two = rig.AddBone(0, "two", {184, 60, 90, 0}, 80);
  const int three = rig.AddBone(0, "three", {40, 300, 0, 0}, 50);
  const int four = rig.AddBone(0, "four", {40, 300, 0, 0}, 50);
  b.bones.Set(one);
  const rl::Vector2 orb = screen(184, 100);
  EXPECT_EQ(b.boneAt(*d, w, {orb.x + 10, orb.y}), (std::pair{one, hitTurnOrb})) << "the orb beats another body";
  EXPECT_EQ(b.boneAt(*d, w, screen(103, 101)), (std::pair{one, hitPivot}));
  // Bones three and four coincide, so the point lies equally deep in both and boneAt keeps the
  // later one.
  EXPECT_EQ(b.boneAt(*d, w, screen(60, 300)), (std::pair{four, hitBody})) << "equal depth: the later bone";
  // A bone not in hand: its pivot and orb are its body or nothing.
  b.bones.Set(two);
  // With bone two the lead, bone one has no pivot to hit, and the spot near its base counts as its
  // body.
  EXPECT_EQ(b.boneAt(*d, w, screen(103, 100)), (std::pair{one, hitBody}));
  EXPECT_EQ(b.boneAt(*d, w, screen(184 - 60 + 24 + 60, 93)), (std::pair{0, hitNone}));
  // The grow node 7 px past the tip: only while hot, only in Rig mode.
  b.bones.Clear();
  // (167, 100) is 7 past bone one's tip: off the kite and beyond the 6 pixel axis tolerance, but
  // inside the 8 pixel grow node around the tip.
  const rl::Vector2 past = screen(167, 100);
  EXPECT_EQ(b.boneAt(*d, w, past), (std::pair{0, hitNone}));
  b.hotBone = one;
  EXPECT_EQ(b.boneAt(*d, w, past), (std::pair{one, hitGrowNode}));
  b.Mode = BonesPose;
  EXPECT_EQ(b.boneAt(*d, w, past), (std::pair{0, hitNone}));
  b.Mode = BonesRig;
  (void)three;

  // Snapping a new bone's start to its parent's tip: 20 px yes, 30 no.
  b.Zoom = 2;
  // Bone one's tip is at x 160; at zoom 2 a point 10 cells off is 20 pixels away and snaps, one 15
  // cells off is 30 and doesn't; parent 0 never snaps.
  EXPECT_EQ(b.snapToTip(*d, one, {170, 100}).x, 160);
  EXPECT_EQ(b.snapToTip(*d, one, {175, 100}).x, 175);
  EXPECT_EQ(b.snapToTip(*d, 0, {161, 100}).x, 161);
  b.Zoom = 1;
  // 10 pixels below the tip is inside the 12 pixel tip radius; excluding bone one leaves no tip
  // there.
  EXPECT_EQ(b.tipUnder(*d, w, screen(160, 110), 0), one);
  EXPECT_EQ(b.tipUnder(*d, w, screen(160, 110), one), 0);

  // 190 gives fmod(370, 360) = 10, then -170; -180 and 540 both leave remainder 0, raised to 360,
  // ending at 180.
  for (auto [in, out] : {std::pair{190.0f, -170.0f}, {-180.0f, 180.0f}, {540.0f, 180.0f}, {0.0f, 0.0f}})
    EXPECT_FLOAT_EQ(wrapHalfTurn(in), out) << in;
}

TEST_F(BonesTest, ArcEndsOnlyInPoseModeWithTheLimitOn) {
  plainView();
  doc::Rig& rig = rigOf(*d);
  const int id = rig.AddBone(0, "arm", {100, 100, 0, 0}, 40);
  b.bones.Set(id);
  const rl::Rectangle w = work();
  const rl::Vector2 p = screen(100, 100);
  // The expectations put the limit's zero along +x, so Min -90 and Max 90 place the ends 34 pixels
  // straight up and straight down, screen y growing downward.
  EXPECT_EQ(b.arcEndAt(w, *d, {p.x, p.y + 34}), -1) << "limit off";
  rig.Bone(id)->Limit = {true, -90, 90};
  EXPECT_EQ(b.arcEndAt(w, *d, {p.x, p.y + 34}), -1) << "Rig mode";
  b.Mode = BonesPose;
  EXPECT_EQ(b.arcEndAt(w, *d, {p.x, p.y + 34}), 1) << "the maximum end, straight down";
  // (p.x + 3, p.y - 30) is 5 pixels from the top end at (p.x, p.y - 34), inside its 8 pixel
  // radius.
  EXPECT_EQ(b.arcEndAt(w, *d, {p.x + 3, p.y - 30}), 0) << "the minimum end, straight up";
  // 34 pixels to the right lies along the zero direction, which is no end.
  EXPECT_EQ(b.arcEndAt(w, *d, {p.x + 34, p.y}), -1);
}

// ---- pieces --------------------------------------------------------------------------------

std::vector<int> idsOf(const std::vector<piece>& ps) {
  std::vector<int> out;
  for (const piece& p : ps) out.push_back(p.ID);
  return out;
}

// Layer 0 gets Depth 2 and layer 1 a ZOffset of 5, and the expected order puts layer 1's island in
// front; a ZOffset of -5 later sends it behind.
TEST_F(BonesTest, PiecesByDepthWithPartsFirst) {
  d->AddLayer("front", 2);
  ASSERT_EQ(d->Layers.size(), 2u);
  d->Layers[0]->Depth = 2;
  d->Layers[1]->ZOffset = 5;
  d->Layers[0]->ZOffset = 0;
  paintRect(*d, 1, 2, 2, 4, 4, kBlue);    // island of the front layer
  paintRect(*d, 0, 10, 10, 12, 12, kRed);  // island of the back layer
  // The island pieces come back to front, whatever the islands' order.
  const auto layersOf = [&] {
    islands = d->Islands();
    std::vector<int> out;
    for (const piece& p : b.pieces(*d, islands)) out.push_back(islands[size_t(p.Island)].LayerID);
    return out;
  };
  const int back = d->Layers[0]->ID, front = d->Layers[1]->ID;
  ASSERT_EQ(d->Islands().size(), 2u);
  EXPECT_EQ(layersOf(), (std::vector<int>{back, front}));
  d->Layers[1]->ZOffset = -5;
  EXPECT_EQ(layersOf(), (std::vector<int>{front, back})) << "the front layer moved behind";
  // Island pieces take their id from ghostID of their island index.
  for (const piece& p : b.pieces(*d, islands)) EXPECT_EQ(p.ID, ghostID(p.Island));

  // A part and an island piece on one layer: the part first, so where both
  // have artwork the island piece is found.
  auto one = doc::New(16, 16);
  paintRect(*one, 0, 2, 2, 6, 6, kRed);
  paintRect(*one, 0, 8, 2, 12, 6, kBlue);
  std::vector<doc::Island> is = one->Islands();
  ASSERT_EQ(is.size(), 2u);
  // The part takes the left island through its first cell; the rest offset of 6 moves its drawing
  // from x 2..5 to 8..11, on top of the right island.
  const int part = rigOf(*one).AddPart("left", {{is[0].LayerID, is[0].Cells.front()}});
  rigOf(*one).Parts[0].Rest = {6, 0, 0, 0};  // drawn over the right island
  // The left island, now the part, gives no piece of its own; only the right island's piece
  // follows.
  EXPECT_EQ(idsOf(b.pieces(*one, is)), (std::vector<int>{part, -2}));
  BonesModel mm;
  mm.Islands = is;
  piece hit;
  ASSERT_TRUE(b.pieceAt(*one, mm, {9.5f, 3.5f}, &hit));
  EXPECT_EQ(hit.ID, -2);
  // Where only the moved part has artwork: the part, at its rest place.
  ASSERT_TRUE(b.pieceAt(*one, mm, {8.5f, 3.5f}, &hit)) << "x 8 lies in both";
  // The left island no longer makes a piece, and the part's cells moved away, so the old spot
  // finds nothing.
  ASSERT_FALSE(b.pieceAt(*one, mm, {3.5f, 3.5f}, &hit)) << "where the part was painted, nothing";
  b.Unload();
}

TEST_F(BonesTest, PartsFromIslandsNumbersOnAndAnEmptyIslandIsNoPiece) {
  paintRect(*d, 0, 1, 1, 3, 3, kRed);
  paintRect(*d, 0, 6, 1, 8, 3, kRed);
  paintRect(*d, 0, 1, 6, 3, 8, kRed);
  islands = d->Islands();
  doc::Rig& rig = rigOf(*d);
  rig.AddPart("a", {});
  // Parts with ids 1 and 4 exist; new ones number on from the highest, so the three islands become
  // 5, 6 and 7.
  rig.Parts.push_back({4, "b", {}, {}, 0});
  EXPECT_EQ(b.partsFromIslands(*d, islands), 3);
  ASSERT_EQ(rig.Parts.size(), 5u);
  EXPECT_EQ(rig.Parts[2].ID, 5);
  EXPECT_EQ(rig.Parts[3].ID, 6);
  EXPECT_EQ(rig.Parts[4].ID, 7);
  // Every island is now some part's, so a second call adds none.
  EXPECT_EQ(b.partsFromIslands(*d, islands), 0);

  std::vector<doc::Island> withEmpty = islands;
  // An island with no cells, at index 3.
  withEmpty.push_back({islands[0].LayerID, 0, "empty", {}, 0, 0, 0, 0});
  for (const piece& p : b.pieces(*d, withEmpty)) EXPECT_NE(p.ID, ghostID(3));
  // Parts none of whose references resolve sort to the back, and are never hit.
  EXPECT_EQ(b.pieces(*d, islands).front().ID, 1);
  EXPECT_EQ(b.pieces(*d, islands).front().rank, -1);
}

TEST_F(BonesTest, TheBoxEdges) {
  paintRect(*d, 0, 4, 6, 7, 8, kRed);  // cells 4..6 × 6..7
  islands = d->Islands();
  m.Islands = islands;
  piece p;
  struct Case {
    float x, y;
    bool hit;
  };
  // The box is half-open: the left and top edges hit, x 7 and y 8 miss, and points just short of 4
  // or 6 miss.
  for (Case c : {Case{4, 6, true}, Case{6.999f, 7.999f, true}, Case{7, 7, false}, Case{5, 8, false},
                 Case{3.999f, 6, false}, Case{4, 5.999f, false}})
    EXPECT_EQ(b.pieceAt(*d, m, {c.x, c.y}, &p), c.hit) << c.x << ", " << c.y;
}

TEST_F(BonesTest, APictureIsCutOncePerStampAndSweptWithItsPiece) {
  paintRect(*d, 0, 2, 2, 5, 5, kRed);
  paintRect(*d, 0, 10, 10, 12, 12, kBlue);
  // A frame cuts one texture for each of the two island pieces, keyed -1 and -2.
  frame(At(0, 0));
  ASSERT_EQ(b.tex.size(), 2u);
  const unsigned first = b.tex[-1].id;
  for (int i = 0; i < 3; ++i) frame(At(0, 0));
  EXPECT_EQ(b.tex[-1].id, first) << "idle frames cut nothing";
  EXPECT_EQ(CallsOf(rl::CallKind::Texture).size() >= 2, true);
  // Painting (5, 2) widens the first island from x 2..4 to 2..5, so its box becomes 4 wide and its
  // picture is cut anew.
  paint(*d, 0, {{5, 2}}, kRed);
  frame(At(0, 0));
  EXPECT_NE(b.tex[-1].id, first) << "a dab on the piece cuts it again";
  EXPECT_EQ(b.box[-1].Dx(), 4);
  // The island goes: only its entry is released.
  const unsigned other = b.tex[-2].id;
  // Erasing all four cells of the second island.
  d->BeginStroke();
  d->Paint(10, 10, {});
  d->Paint(11, 10, {});
  d->Paint(10, 11, {});
  d->Paint(11, 11, {});
  d->Commit();
  frame(At(0, 0));
  EXPECT_EQ(b.tex.count(-2), 0u);
  EXPECT_EQ(b.stamp.count(-2), 0u);
  EXPECT_EQ(b.tex.count(-1), 1u);
  (void)other;
}

TEST_F(BonesTest, APictureCutFromLaggingIslandsIsCutAgainOnceTheyCatchUp) {
  paintRect(*d, 0, 2, 2, 4, 4, kRed);
  std::vector<doc::Island> lagging = d->Islands();
  rigOf(*d).AddPart("p", {{lagging[0].LayerID, lagging[0].Cells.front()}});
  // A slow stroke: the cells grow, the islands handed in stay behind.
  paintRect(*d, 0, 4, 2, 8, 4, kRed);
  // The handed-in islands still cover x 2..3 while the cells now reach 7, so the box is cut 2 wide
  // from them.
  m.Islands = lagging;
  Frame(At(0, 0), [&] { b.Draw(ctx, "pane.4", pane, *d, m); });
  ASSERT_EQ(b.box.count(1), 1u);
  EXPECT_EQ(b.box[1].Dx(), 2);
  // The model catches up; neither the references nor the layer moved.
  islands = d->Islands();
  m.Islands = islands;
  Frame(At(0, 0), [&] { b.Draw(ctx, "pane.4", pane, *d, m); });
  // With islands covering x 2..7 the picture is cut again, 6 wide.
  EXPECT_EQ(b.box[1].Dx(), 6) << "cut again from the islands as they are now";
}

// ---- the bone list --------------------------------------------------------------------

TEST(BoneRows, OrderDepthsCyclesAndParts) {
  doc::Rig rig;
  const int root = rig.AddBone(0, "root", {}, 1);
  const int tail = rig.AddBone(0, "tail", {}, 1);
  const int child = rig.AddBone(root, "child", {}, 1);
  const int grand = rig.AddBone(child, "", {}, 1);
  const int a = rig.AddBone(0, "a", {}, 1), c = rig.AddBone(0, "c", {}, 1);
  rig.Bone(a)->Parent = c;
  rig.Bone(c)->Parent = a;
  const int orphan = rig.AddBone(0, "orphan", {}, 1);
  rig.Bone(orphan)->Parent = 99;
  rig.AddPart("arm", {});
  rig.AddPart("hand", {});
  rig.AddPart("leg", {});
  rig.Parts[0].Bone = child;
  rig.Parts[1].Bone = child;
  rig.Parts[2].Bone = tail;
  const std::vector<boneRow> rows = boneRows(&rig);
  struct Want {
    int id, depth;
    std::string name, part;
  };
  // Roots come first with their subtrees depth-first under them, then the bone whose parent is
  // missing, then the two that parent each other, all at depth 0. An empty name shows as "bone";
  // the part column is the single bound part's name or a count.
  const std::vector<Want> want{{root, 0, "root", ""},  {child, 1, "child", "2 parts"}, {grand, 2, "bone", ""},
                               {tail, 0, "tail", "leg"}, {orphan, 0, "orphan", ""},    {a, 0, "a", ""},
                               {c, 0, "c", ""}};
  ASSERT_EQ(rows.size(), want.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].id, want[i].id) << i;
    EXPECT_EQ(rows[i].depth, want[i].depth) << i;
    EXPECT_EQ(rows[i].name, want[i].name) << i;
    EXPECT_EQ(rows[i].part, want[i].part) << i;
    // bound holds exactly when the part column has text.
    EXPECT_EQ(rows[i].bound, !want[i].part.empty()) << i;
  }
  EXPECT_TRUE(boneRows(nullptr).empty());
}

class BoneListTest : public BonesTest {
 protected:
  void SetUp() override {
    BonesTest::SetUp();
    // 1000 pixels is wide enough for the list to show.
    pane = {0, 0, 1000, 600};
  }
  // The list's rectangle in the frame just drawn.
  rl::Rectangle list() const {
    rl::Rectangle l, w;
    const float barH = b.bar_.Height();
    Bones::split({pane.x, pane.y + barH, pane.width, pane.height - barH}, pane.width, d->Rig.get(), &l, &w);
    return l;
  }
  float textX(std::string_view s) {
    // The x of the first recorded text call with exactly this string, or -1 if none.
    for (const rl::Call& c : CallsOf(rl::CallKind::Text))
      if (c.text == s) return c.rec.x;
    return -1;
  }
};

TEST_F(BoneListTest, IndentsFollowTheDepth) {
  doc::Rig& rig = rigOf(*d);
  const int hip = rig.AddBone(0, "hip", {}, 1);
  const int elbow = rig.AddBone(hip, "elbow", {}, 1);
  rig.AddBone(elbow, "wrist", {}, 1);
  rl::ClearRecordedCalls();
  frame(At(0, 0));
  const float x0 = textX("hip"), x1 = textX("elbow"), x2 = textX("wrist");
  ASSERT_GT(x0, 0);
  // 11 pixels of indent per level.
  EXPECT_FLOAT_EQ(x1 - x0, 11);
  EXPECT_FLOAT_EQ(x2 - x0, 22);
}

TEST_F(BoneListTest, ClicksSelectAddAndTakeRanges) {
  doc::Rig& rig = rigOf(*d);
  std::vector<int> ids;
  for (const char* n : {"a", "b", "c", "d"}) ids.push_back(rig.AddBone(0, n, {}, 1));
  rig.AddPart("p", {});
  frame(At(0, 0));
  const rl::Rectangle l = list();
  // The middle of row i: past the list's top gap, half a row down, 30 pixels in from the list's
  // left edge.
  const auto rowAt = [&](int i) { return rl::Vector2{l.x + 30, l.y + theme::GapTight + theme::RowH * (float(i) + 0.5f)}; };
  const auto click = [&](int i, keys::Mods mods) {
    const rl::Vector2 p = rowAt(i);
    input::Frame f = Press(p.x, p.y);
    f.Mods = mods;
    frame(f);
    f = Release(p.x, p.y);
    f.Mods = mods;
    frame(f);
  };
  const keys::Mods shift = keys::ModShift, ctrl = keys::ModCtrl;
  // With nothing selected there is no anchor, and only the clicked row is taken.
  click(2, shift);
  EXPECT_EQ(b.bones.All(), (std::vector<int>{ids[2]})) << "shift with an empty selection selects one";
  b.parts.Set(1);
  click(0, {});
  EXPECT_EQ(b.bones.All(), (std::vector<int>{ids[0]}));
  EXPECT_EQ(b.parts.Lead, 0) << "a plain click clears the part selection";
  b.parts.Set(1);
  // Shift from the lead ids[0] takes every row down to ids[2] and makes it the lead.
  click(2, shift);
  EXPECT_EQ(b.bones.All(), (std::vector<int>{ids[0], ids[1], ids[2]}));
  EXPECT_EQ(b.bones.Lead, ids[2]);
  // Ctrl toggles ids[1] out of the set.
  click(1, ctrl);
  EXPECT_EQ(b.bones.All(), (std::vector<int>{ids[0], ids[2]}));
  EXPECT_EQ(b.parts.Lead, 1) << "list modifiers leave the parts alone";
}

TEST_F(BoneListTest, TenRowsInA150PixelListScrollBy70AndNarrow) {
  doc::Rig& rig = rigOf(*d);
  for (int i = 0; i < 10; ++i) rig.AddBone(0, "bone" + std::to_string(i), {}, 1);
  frame(At(0, 0));
  // The pane's height so that the list's inner height is 150.
  pane.height = b.bar_.Height() + 150 + 2 * theme::GapTight;
  frame(At(0, 0));
  const rl::Rectangle l = list();
  // Six events of -3 would scroll well past the end; the offset stops at 70.
  for (int i = 0; i < 6; ++i) {
    input::Frame f = At(l.x + 20, l.y + 40);
    f.Wheel = {0, -3};
    frame(f);
  }
  EXPECT_FLOAT_EQ(b.listOff, 70);
  // The rows' hover backgrounds end 12 px short of the inner width.
  rl::ClearRecordedCalls();
  frame(At(l.x + 20, l.y + 40));
  float right = 0;
  for (const rl::Call& c : CallsOf(rl::CallKind::BeginScissor))
    if (c.rec.x == l.x + theme::GapTight) right = std::max(right, c.rec.width);
  // The widest clip starting at the list's inner left edge is 12 pixels short of the inner width,
  // the list width less two gaps.
  EXPECT_FLOAT_EQ(right, l.width - 2 * theme::GapTight - 12);
}

TEST_F(BoneListTest, APartsOnlyRigTakesNoWheel) {
  rigOf(*d).AddPart("p", {});
  frame(At(0, 0));
  const rl::Rectangle l = list();
  EXPECT_GT(l.width, 0);
  input::Frame f = At(l.x + 20, l.y + 40);
  f.Wheel = {0, -3};
  frame(f);
  // With no rows there is nothing to scroll, so the offset stays 0.
  EXPECT_EQ(b.listOff, 0);
}

// ---- drawing ----------------------------------------------------------------------------

// The recorded calls of the skeleton: everything drawn after the toolbar's
// background would mix in; a frame with no toolbar-height pane is simpler.
class SkeletonTest : public BonesTest {
 protected:
  void SetUp() override {
    BonesTest::SetUp();
    plainView();
  }
  // Draws only the skeleton into a fresh recording, so toolbar and list calls don't mix in.
  std::vector<rl::Call> skeleton() {
    rl::ClearRecordedCalls();
    b.drawSkeleton(work(), *d);
    return rl::RecordedCalls();
  }
  // Counts thick lines of one colour and thickness.
  static int countLines(const std::vector<rl::Call>& calls, rl::Color c, float thick) {
    return int(std::count_if(calls.begin(), calls.end(), [&](const rl::Call& k) {
      return k.kind == rl::CallKind::LineThick && k.color == c && k.thick == thick;
    }));
  }
};

TEST_F(SkeletonTest, ConnectorsRootMarkersAndGrowNodes) {
  doc::Rig& rig = rigOf(*d);
  const int parent = rig.AddBone(0, "p", {100, 100, 0, 0}, 50);
  const int near = rig.AddBone(parent, "near", {56, 0, 0, 0}, 20);  // 6 px off the tip
  EXPECT_EQ(countLines(skeleton(), theme::OutlineQuiet(), 1), 0) << "6 px: no connector";
  // 57 puts the child 7 pixels past the parent's tip at (150, 100), one pixel over the threshold.
  rig.Bone(near)->Rest.DX = 57;
  const std::vector<rl::Call> seven = skeleton();
  ASSERT_EQ(countLines(seven, theme::OutlineQuiet(), 1), 1) << "7 px: a connector";
  for (const rl::Call& c : seven)
    if (c.kind == rl::CallKind::LineThick && c.color == theme::OutlineQuiet()) {
      // The connector's second point is the parent's base at (100, 100).
      EXPECT_EQ(c.points[1].x, screen(100, 100).x) << "to the parent's joint, not its tip";
    }
  // Root markers: a real root and a bone whose parent names nothing.
  const auto rootRings = [&](const std::vector<rl::Call>& calls) {
    return std::count_if(calls.begin(), calls.end(), [](const rl::Call& c) {
      return c.kind == rl::CallKind::CircleLines && c.radius == 6;
    });
  };
  // Root rings are circle outlines of radius 6: one for the real root, and a second once the
  // child's parent names no bone.
  EXPECT_EQ(rootRings(skeleton()), 1);
  rig.Bone(near)->Parent = 77;
  EXPECT_EQ(rootRings(skeleton()), 2);
  rig.Bone(near)->Parent = parent;

  // The grow node: on the hot bone in Rig mode, 2 px larger on the node.
  const auto growR = [&](const std::vector<rl::Call>& calls) {
    // Radius of the background-coloured circle on the parent's tip, x 150; 0 when there is none.
    float r = 0;
    for (const rl::Call& c : calls)
      if (c.kind == rl::CallKind::Circle && c.color == theme::Bg && c.points[0].x == screen(150, 100).x)
        r = c.radius;
    return r;
  };
  EXPECT_EQ(growR(skeleton()), 0) << "no hot bone";
  b.hotBone = parent;
  // 6 on the hot bone, 8 with the pointer on the node itself.
  EXPECT_EQ(growR(skeleton()), 6);
  b.hotWhere = hitGrowNode;
  EXPECT_EQ(growR(skeleton()), 8);
  b.Mode = BonesPose;
  EXPECT_EQ(growR(skeleton()), 0) << "never in Pose mode";
}

TEST_F(SkeletonTest, TheLimitRingAndHaloBeforeColour) {
  doc::Rig& rig = rigOf(*d);
  const int id = rig.AddBone(0, "arm", {100, 100, 0, 0}, 40);
  b.bones.Set(id);
  const auto rings = [&] {
    std::vector<rl::Call> out;
    for (const rl::Call& c : skeleton())
      if (c.kind == rl::CallKind::Ring) out.push_back(c);
    return out;
  };
  EXPECT_TRUE(rings().empty()) << "limit off";
  rig.Bone(id)->Limit = {true, -90, 90};
  EXPECT_TRUE(rings().empty()) << "Rig mode";
  b.Mode = BonesPose;
  b.FreePosing = true;
  // FreePosing does not hide the ring.
  const std::vector<rl::Call> r = rings();
  ASSERT_EQ(r.size(), 1u) << "drawn even with limits off";
  EXPECT_EQ(r[0].angle0, -90);
  EXPECT_EQ(r[0].angle1, 90);
  // The ring spans 29 to 34 pixels, its outer edge where the handles sit, across Min to Max since
  // the zero lies along +x.
  EXPECT_EQ(r[0].radius, 29);
  EXPECT_EQ(r[0].radius2, 34);
  EXPECT_EQ(r[0].segments, 48);

  // Every halo copy of a stroke comes before the stroke: the body's edge
  // lines in the halo colour, all four, precede the four coloured ones.
  std::vector<rl::Color> edge;
  // The first eight body edge lines, thickness 3 or 1, in drawing order.
  for (const rl::Call& c : skeleton())
    if (c.kind == rl::CallKind::LineThick && (c.thick == 3 || c.thick == 1) && edge.size() < 8)
      edge.push_back(c.color);
  ASSERT_EQ(edge.size(), 8u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(edge[size_t(i)], theme::BoneHalo()) << i;
  for (int i = 4; i < 8; ++i) EXPECT_EQ(edge[size_t(i)], theme::Accent) << i;
}

TEST_F(SkeletonTest, PartsTurnAboutTheirPlacedCornerAtScaleOneForZero) {
  paintRect(*d, 0, 4, 4, 8, 6, kGreen);
  islands = d->Islands();
  doc::Rig& rig = rigOf(*d);
  rig.AddPart("p", {{islands[0].LayerID, islands[0].Cells.front()}});
  // Moved 10 right, turned 90 degrees, scale 0.
  rig.Parts[0].Rest = {10, 0, 90, 0};
  m.Islands = islands;
  rl::ClearRecordedCalls();
  b.drawParts({0, 0}, *d, m);
  const auto tex = CallsOf(rl::CallKind::Texture);
  ASSERT_EQ(tex.size(), 1u);
  EXPECT_EQ(tex[0].rotation, 90);
  // The picture is 4 by 2 cells, from x 4..7 and y 4..5.
  EXPECT_FLOAT_EQ(tex[0].rec.width, 4);
  EXPECT_FLOAT_EQ(tex[0].rec.height, 2);
  // (4, 4) turned 90 degrees about the origin is (-4, 4); adding 10 gives (6, 4).
  EXPECT_NEAR(tex[0].rec.x, 6, 1e-4) << "the corner (4, 4) turned a quarter and moved 10 right";
  EXPECT_NEAR(tex[0].rec.y, 4, 1e-4);
}

// ---- input ---------------------------------------------------------------------------------

TEST_F(BonesTest, TheWheelStepsTheLadderByWholeDetents) {
  plainView();
  const rl::Rectangle w = work();
  const rl::Vector2 p{w.x + 50, w.y + 60};
  const auto wheel = [&](float v, bool precise = false) {
    input::Frame f = At(p.x, p.y);
    f.Wheel = {0, v};
    f.Precise = precise;
    frame(f);
  };
  struct Case {
    float from, v, to;
  };
  // Each event moves one step: 5 goes to 6 or 4, 64 and 1 stay where they are, and a zoom of 0
  // comes out at 2.
  for (Case c : {Case{5, 1, 6}, Case{5, -1, 4}, Case{64, 1, 64}, Case{1, -1, 1}, Case{0, 1, 2}}) {
    b.Zoom = c.from;
    // A fraction left over from an earlier case would add to this one.
    b.wheelAccum = 0;
    const rl::Vector2 under = b.CellPoint(w, p);
    wheel(c.v);
    EXPECT_EQ(b.Zoom, c.to) << c.from << " " << c.v;
    const rl::Vector2 after = b.CellPoint(w, p);
    EXPECT_NEAR(after.x, under.x, 1e-3) << "the point under the pointer stays";
  }
  b.Zoom = 4;
  b.wheelAccum = 0;
  // Precise quarter turns add up in wheelAccum; the fourth completes a detent and 4 steps up to 6.
  for (int i = 0; i < 3; ++i) wheel(0.25f, true);
  EXPECT_EQ(b.Zoom, 4) << "three quarter turns are no detent";
  wheel(0.25f, true);
  EXPECT_EQ(b.Zoom, 6);
  wheel(40);
  // A value of 40 in one event still moves one step, 6 to 8.
  EXPECT_EQ(b.Zoom, 8) << "a burst counts one detent per event";
}

TEST_F(BonesTest, TheMiddleButtonPansAndKeepsThePaneBusy) {
  plainView();
  const rl::Rectangle w = work();
  const rl::Vector2 p{w.x + 50, w.y + 60};
  const rl::Vector2 pan = b.Pan;
  // A middle press starts panning and keeps the pane busy until release.
  frame(Press(p.x, p.y, keys::ButtonMiddle));
  EXPECT_TRUE(b.panning);
  EXPECT_TRUE(b.Busy());
  input::Frame f = Hold(p.x + 30, p.y - 10, keys::ButtonMiddle);
  f.Delta = {30, -10};
  frame(f);
  // The pan moves by the frame's Delta, pixel for pixel.
  EXPECT_FLOAT_EQ(b.Pan.x, pan.x + 30);
  EXPECT_FLOAT_EQ(b.Pan.y, pan.y - 10);
  EXPECT_EQ(ctx.Cursor(), rl::MOUSE_CURSOR_RESIZE_ALL);
  frame(Release(p.x + 30, p.y - 10, keys::ButtonMiddle));
  EXPECT_FALSE(b.Busy());
  // A pan far away stays finite.
  b.panning = true;
  // A delta of float max and minus infinity.
  f = Hold(p.x, p.y, keys::ButtonMiddle);
  f.Delta = {std::numeric_limits<float>::max(), -std::numeric_limits<float>::infinity()};
  frame(f);
  EXPECT_TRUE(std::isfinite(b.Pan.x) && std::isfinite(b.Pan.y));
}

TEST_F(BonesTest, TheIdleHitTestFillsTheHotFields) {
  plainView();
  doc::Rig& rig = rigOf(*d);
  const int id = rig.AddBone(0, "arm", {100, 100, 0, 0}, 60);
  // Hovering mid-body on a bone not in hand sets hotBone and hitBody.
  frame(At(screen(130, 100).x, screen(130, 100).y));
  EXPECT_EQ(b.hotBone, id);
  EXPECT_EQ(b.hotWhere, hitBody);
  b.bones.Set(id);
  b.Mode = BonesPose;
  // (184, 100) is the lead's orb, 24 past its tip at (160, 100); hotTip is set too.
  const rl::Vector2 orb = screen(184, 100);
  frame(At(orb.x, orb.y));
  EXPECT_EQ(b.hotWhere, hitTurnOrb);
  EXPECT_EQ(b.hotTip, id);
  // A pointer far from every bone clears both fields.
  frame(At(-50, -50));
  EXPECT_EQ(b.hotBone, 0);
  EXPECT_EQ(b.hotTip, 0);
}

// ---- the toolbar --------------------------------------------------------------------------

TEST_F(BonesTest, TheReadoutNamesWhatIsInHandAndWhereTheNextBoneHangs) {
  doc::Rig& rig = rigOf(*d);
  const int hip = rig.AddBone(0, "hip", {}, 1);
  const int knee = rig.AddBone(hip, "knee", {}, 1);
  const int part = rig.AddPart("shin", {});
  struct Case {
    int bone, part;
    BonesMode mode;
    std::string want;
  };
  // Pose mode shows only the part and bone names; an id the rig does not hold reads like nothing
  // selected.
  const Case cases[] = {
      {0, 0, BonesRig, "next bone: a root"},
      {hip, 0, BonesRig, "hip (a root)  ·  next bone: under hip"},
      {knee, part, BonesRig, "shin · knee (under hip)  ·  next bone: under knee"},
      {knee, part, BonesPose, "shin · knee"},
      {99, 0, BonesRig, "next bone: a root"},
  };
  for (const Case& c : cases) {
    b.bones.Set(c.bone);
    b.parts.Set(c.part);
    b.Mode = c.mode;
    EXPECT_EQ(b.readout(*d), c.want);
  }
}

TEST_F(BonesTest, TheModeButtonsAndFitView) {
  // 390 pixels is below the width that gets a bone list.
  pane = {0, 0, 390, 600};
  frame(At(0, 0));
  const auto& slots = b.bar_.Slots();
  const auto click = [&](rl::Rectangle r) {
    frame(Press(r.x + r.width / 2, r.y + r.height / 2));
    frame(Release(r.x + r.width / 2, r.y + r.height / 2));
  };
  ASSERT_GE(slots.size(), 14u);
  const rl::Rectangle rig = slots[0].Rect, pose = slots[1].Rect, fit = slots[13].Rect;
  click(pose);
  EXPECT_EQ(b.Mode, BonesPose);
  click(rig);
  EXPECT_EQ(b.Mode, BonesRig);
  b.Zoom = 40;
  // Clicking fit makes the next frame fit afresh, replacing the zoom of 40.
  click(fit);
  frame(At(0, 0));
  EXPECT_TRUE(b.initialised);
  EXPECT_NE(b.Zoom, 40) << "fitted again";
}

// ---- the Delete path ------------------------------------------------------------------------

TEST_F(BonesTest, DeleteRemovesTheSelectionAsOneStep) {
  doc::Rig& rig = rigOf(*d);
  const int parent = rig.AddBone(0, "parent", {}, 1);
  const int child = rig.AddBone(parent, "child", {}, 1);
  rig.AddBone(child, "grand", {}, 1);
  d->TouchRig();
  // The history count before Delete, to check for exactly one new step.
  const int steps = d->HistoryUse().steps;
  b.bones.Set(parent);
  b.bones.Toggle(child);
  m.Delete = true;
  frame(At(0, 0));
  frame(At(0, 0));
  ASSERT_TRUE(d->Rig);
  ASSERT_EQ(d->Rig->Bones.size(), 1u);
  EXPECT_EQ(d->Rig->Bones[0].Parent, 0) << "the grandchild moved up to the root";
  // Both deletions and the grandchild's new parent make a single history step.
  EXPECT_EQ(d->HistoryUse().steps, steps + 1);
  ASSERT_TRUE(d->Undo());
  EXPECT_EQ(d->Rig->Bones.size(), 3u);

  // Nothing in hand, or a lead that undo took away: no step.
  b.bones.Set(42);
  m.Delete = true;
  frame(At(0, 0));
  frame(At(0, 0));
  EXPECT_EQ(d->HistoryUse().steps, steps);
  // Pose mode: nothing.
  b.bones.Set(parent);
  // In Pose mode Delete leaves the bones.
  b.Mode = BonesPose;
  m.Delete = true;
  frame(At(0, 0));
  frame(At(0, 0));
  EXPECT_EQ(d->Rig->Bones.size(), 3u);
  // Parts when no bone is in hand.
  b.Mode = BonesRig;
  // With no bone selected, Delete takes the selected part and clears the part selection.
  b.bones.Clear();
  d->Rig->AddPart("p", {});
  b.parts.Set(1);
  m.Delete = true;
  frame(At(0, 0));
  frame(At(0, 0));
  EXPECT_TRUE(d->Rig->Parts.empty());
  EXPECT_EQ(b.parts.Lead, 0);
}

TEST(BonesEdits, DeleteTwoReportsTwoAndSelectedNames) {
  auto d = doc::New(8, 8);
  Bones b;
  // Without a rig nothing is deleted and the name is empty.
  EXPECT_FALSE(b.deleteInHand(*d)) << "no rig";
  EXPECT_EQ(b.selectedName(*d), "");
  doc::Rig& rig = rigOf(*d);
  const int p = rig.AddBone(0, "p", {}, 1);
  const int c = rig.AddBone(p, "c", {}, 1);
  b.bones.Set(c);
  b.bones.Toggle(p);
  // The count covers both c and the toggled p.
  EXPECT_EQ(b.deleteSelectedBones(*d), 2);
  EXPECT_TRUE(rig.Bones.empty());
  EXPECT_EQ(b.bones.Lead, 0);
}

// ---- bad input ------------------------------------------------------------------------------

TEST_F(BonesTest, BrokenRigsAreDrawnListedAndHitWithoutHarm) {
  pane = {0, 0, 900, 600};
  paintRect(*d, 0, 2, 2, 6, 6, kRed);
  islands = d->Islands();
  doc::Rig& rig = rigOf(*d);
  const int a = rig.AddBone(0, "a", {5, 5, 0, 0}, 4);
  const int c = rig.AddBone(a, "c", {4, 0, 30, 0}, 4);
  // a and c now parent each other.
  rig.Bone(a)->Parent = c;  // a cycle
  rig.AddBone(99, "dangling", {}, 0);
  rig.Bones.back().Parent = 99;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Parts bound to a with scales zero, negative, huge, tiny and NaN.
  for (float s : {0.0f, -2.0f, 1e30f, 1e-30f, nan}) {
    rig.Parts.push_back({int(rig.Parts.size()) + 1, "p", {{islands[0].LayerID, islands[0].Cells.front()}},
                         {1, 1, 45, s}, a});
  }
  // A part whose only reference names layer id 999.
  rig.Parts.push_back({50, "nothing", {{999, 3}}, {}, 0});
  // A bone placed at ±1e30 with a length of 1e30.
  rig.Bones.push_back({77, "huge", 0, {1e30f, -1e30f, 0, 0}, {}, 1e30f, {}, 0});
  // Each zoom, 0 included, gets a hover, a click and a wheel step.
  for (float z : {0.0f, 1.0f, 64.0f}) {
    b.Zoom = z;
    frame(At(100, 200));
    frame(Press(300, 300));
    frame(Release(300, 300));
    input::Frame f = At(400, 300);
    f.Wheel = {0, 1};
    frame(f);
  }
  // Every bone gets a row, the cycle's two and the dangling one included.
  EXPECT_EQ(boneRows(&rig).size(), rig.Bones.size());
  m.Islands = islands;
  piece p;
  // Extreme and NaN points; these calls need only return.
  for (float x : {0.0f, 3.5f, 1e30f, -1e30f, nan}) b.pieceAt(*d, m, {x, x}, &p);
}

}  // namespace
}  // namespace views
