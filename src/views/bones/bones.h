#pragma once
// The bones pane: the drawing cut into movable pieces (one per rig part, one
// per loose island) with the skeleton on top, a bone list at the left, and a
// toolbar. The rig itself lives in the document; the pane keeps view,
// selection and gesture state only, and changes the document through its
// DocEdit so that a click or a whole drag is one undo step.
//
// Screen mapping: the origin is the work area's top-left corner plus Pan; a
// cell point p is drawn at origin + p × zoom and a screen point maps back
// unrounded. Angles are degrees from +x toward +y (clockwise on screen).
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "doc/island.h"
#include "doc/rig.h"
#include "rl/core/types.h"
#include "rl/rl.h"
#include "ui/bar.h"
#include "views/common/docedit.h"
#include "views/common/pane.h"
#include "views/common/viewport.h"

namespace doc {
class Document;
}
namespace ui {
class Context;
}

namespace views {

// 0 Rig (build the skeleton and bind parts), 1 Pose (move the joints only).
using BonesMode = int;
inline constexpr BonesMode BonesRig = 0;
inline constexpr BonesMode BonesPose = 1;

// A selection of ids with one lead. Id 0 is never a member.
struct idSet {
  int Lead = 0;           // 0 when the set is empty
  std::vector<int> more;  // the other members

  bool Has(int id) const;
  // A single selection; Set(0) empties the set.
  void Set(int id);
  void Clear();
  // Adds or removes id. Removing the lead makes another member (the
  // smallest) the lead.
  void Toggle(int id);
  // Every member once, ascending.
  std::vector<int> All() const;
  // Selects the ids of order between the lead and to, both included, and
  // makes to the lead; Set(to) when either is not in order.
  void Range(int to, std::span<const int> order);
};

// Which part of a bone a point is on.
enum boneHit : int { hitNone = 0, hitBody = 1, hitPivot = 2, hitTurnOrb = 3, hitGrowNode = 4 };

// A bone on screen (pixels): a slim kite from the joint to the tip, the
// turn orb on a stalk beyond the tip and the grow node at the tip.
struct boneShape {
  rl::Vector2 base{}, tip{};
  std::array<rl::Vector2, 4> quad{};  // base, one flank, tip, the other flank
  rl::Vector2 orb{}, grow{};

  // How deep p lies inside the body (the least distance to its edges); 0 on
  // or within 6 px of the axis outside it; −1 elsewhere.
  float depth(rl::Vector2 p) const;
};

// A point inside or on the border of a convex polygon.
bool inConvex(std::span<const rl::Vector2> pts, rl::Vector2 p);
// A point within r of the segment a–b.
bool nearSegment(rl::Vector2 p, rl::Vector2 a, rl::Vector2 b, float r);
// Fills a triangle whatever the order of its corners.
void fillTri(rl::Vector2 a, rl::Vector2 b, rl::Vector2 c, rl::Color col);
// p + (cos, sin)(degrees) × r.
rl::Vector2 atAngle(rl::Vector2 p, float degrees, float r);
// An angle brought into (−180, 180].
float wrapHalfTurn(float a);
// The direction a bone's turn limit is measured from: the posed world angle
// of its parent frame plus its rest angle; not ok without the bone or with
// its limit off.
bool arcZero(const doc::Rig* rig, int id, float* degrees);

// One movable piece of artwork: a part of the rig (ID above 0, Part its
// index in the rig's parts) or an island no part holds yet (ID −(k + 1),
// Island its index k in the frame's island list).
struct piece {
  int ID = 0;
  int Part = -1;
  int Island = -1;
  doc::Xform Place;  // where it is drawn; the identity for an island piece
  int rank = -1;     // its layer's place in the depth order; −1 when no reference resolves

  bool Claimed() const { return ID > 0; }
};

// The id of the island piece of island k.
constexpr int ghostID(int k) { return -(k + 1); }

// One row of the bone list.
struct boneRow {
  int id = 0;
  int depth = 0;
  std::string name;  // "bone" (translated) when the bone has none
  std::string part;  // the one bound part's name, or "%d parts"; empty when none
  bool bound = false;
};

// The rows in skeleton order: each bone followed by its children, depth
// first from the roots; bones a parent cycle keeps from the walk follow at
// depth 0. None without a rig.
std::vector<boneRow> boneRows(const doc::Rig* rig);
boneRow rowFor(const doc::Rig& rig, int id, int depth);
std::vector<int> boneRowIDs(std::span<const boneRow> rows);
// A fingerprint of what the list and the readout show: the bones' ids,
// parents and names and the parts' ids, bones and names.
uint64_t rigNamesStamp(const doc::Rig* rig);

// What the shell hands the pane each frame.
struct BonesModel {
  std::span<const doc::Island> Islands;  // the model's islands; empty without a model
  bool Delete = false;                   // delete what is in hand (the bones pane's Delete key)
};

// What one frame of the pane hands back.
struct BonesAction {
  std::string Status;
  bool OpenReach = false;
  rl::Rectangle ReachAt{};
  int ReachBone = 0;
};

// Halo drawing: each primitive draws a slightly bigger copy in "boneHalo"
// wholly before the stroke itself, so bones stay readable on any artwork.
void haloLine(rl::Vector2 a, rl::Vector2 b, float w, rl::Color c);
void haloCircleLines(rl::Vector2 centre, float r, rl::Color c);
void haloDisc(rl::Vector2 centre, float r, rl::Color c);
void haloPoly(std::span<const rl::Vector2> pts, float w, rl::Color c);
void haloPath(std::span<const rl::Vector2> pts, float w, rl::Color c);
void haloTri(rl::Vector2 a, rl::Vector2 b, rl::Vector2 c, rl::Color col);
// The n + 1 points (n at least 1) of an arc of radius r from start over
// sweep degrees, written into out (at most out.size() points); the count.
size_t arcPoints(rl::Vector2 centre, float r, float start, float sweep, int n, std::span<rl::Vector2> out);
void drawTurnOrb(rl::Vector2 p, bool active);
void drawArrowHead(rl::Vector2 from, rl::Vector2 to, rl::Color c, bool plain);
void drawGrowNode(rl::Vector2 p, float r, bool hot);
void drawPivot(rl::Vector2 p, bool hot);

// The frame in which a bone's pose offset is expressed: its posed parent
// frame composed with its rest; zeros for a missing bone.
doc::Xform poseBase(const doc::Rig* rig, int id);
// The document's rig, made empty when it has none.
doc::Rig& ensureRig(doc::Document& d);
// The length of a new root bone on a w × h canvas: a fifth of the shorter
// side, at least a quarter cell.
float newRootLen(int w, int h);
// The reason every skeleton edit gives in Pose mode.
std::string_view whyPosingHere();

struct Bones : Viewport, PaneState, PaneResources, PaneBusy, PaneEdits {
  BonesMode Mode = BonesRig;
  idSet bones;  // its lead is the bone in hand
  idSet parts;  // its lead is the part in hand
  bool FreePosing = false;
  bool initialised = false;
  rl::Vector2 lastSize{};  // the work area with the toolbar and the list beside it, as last followed
  float lastBarH_ = 0;     // the toolbar's height then
  float lastListW_ = 0;    // the bone list's width then (0: no list)
  GrowthSeen shift;  // the document's growth shift last seen
  uint64_t fitSerial = 0;    // the document the view was fitted to
  float listOff = 0;
  DocEdit edit;
  // What a gesture says when it ends (a part moved on a rig without bones:
  // how a bone is made), handed to the frame's action.
  std::string gestureSaid_;
  bool drawingBone = false, movingPart = false, movingBone = false, movingPose = false, turningBone = false,
       sizingBone = false, reaching = false, limiting = false, panning = false;
  bool limitMax = false;
  float grabCX = 0, grabCY = 0;
  float grabAnchorX = 0, grabAnchorY = 0;
  doc::Xform grabRest;
  float grabAngle = 0;
  int chainFrom = 0;
  rl::Vector2 dragTo{};
  int hotBone = 0;
  boneHit hotWhere = hitNone;
  int hotTip = 0;
  float wheelAccum = 0;  // a partial wheel turn
  int panButton_ = 0;    // the button that started the pan

  // The piece cache, by piece id.
  std::map<int, rl::Texture2D> tex;
  std::map<int, std::vector<uint8_t>> ink;  // per cell of the box, row by row: holds artwork
  std::map<int, doc::Rect> box;             // the cells the texture covers
  std::map<int, uint64_t> stamp;            // what the entry was cut from

  // One frame of the pane inside r.
  BonesAction Draw(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d, const BonesModel& m);
  bool Busy() const override;
  void Unload() override;
  bool TakeDrawn() override;
  void EndEdits(ui::Context& ctx, doc::Document& d) override;

  // ---- frame steps ----
  // The list's and the work area's rectangles for a body (no list: zeros).
  static void split(rl::Rectangle body, float paneW, const doc::Rig* rig, rl::Rectangle* list, rl::Rectangle* work);
  void fitFirst(rl::Rectangle work, float barH, float listW, const doc::Document& d);
  // Keeps the drawing in place when the toolbar's height or the bone list's
  // width changes and centred when the pane's size does.
  void followResize(rl::Rectangle work, float barH, float listW);
  void followGrowth(const doc::Document& d);
  void abandon(ui::Context& ctx, std::string_view id);
  void applyDeleteKey(doc::Document& d, const BonesModel& m);

  // ---- input, view half ----
  void handleInput(ui::Context& ctx, std::string_view id, rl::Rectangle work, doc::Document& d, const BonesModel& m);
  void handleWheel(ui::Context& ctx, rl::Rectangle work);

  // ---- gestures ----
  // One of the eight gestures (not panning) is in progress.
  bool gestureOn() const;
  // Remembers the grab point and document, and grabs the mouse.
  void grab(ui::Context& ctx, std::string_view id, const doc::Document& d, rl::Vector2 cell);
  // The pointer's cell less the grab point plus the anchor.
  rl::Vector2 target(rl::Vector2 cell) const;
  // When the primary button is up: clears *flag, lets the mouse go, true.
  bool released(ui::Context& ctx, std::string_view id, bool* flag);
  void stepGesture(ui::Context& ctx, std::string_view id, rl::Rectangle work, rl::Vector2 cell, doc::Document& d);
  void pressRig(ui::Context& ctx, std::string_view id, rl::Rectangle work, rl::Vector2 cell, doc::Document& d,
                const BonesModel& m);
  void beginBone(ui::Context& ctx, std::string_view id, const doc::Document& d, int parent, rl::Vector2 from);
  void continueBone(ui::Context& ctx, std::string_view id, rl::Vector2 cell, doc::Document& d);
  void beginSizeBone(ui::Context& ctx, std::string_view id, const doc::Document& d, rl::Vector2 cell);
  void continueSizeBone(rl::Vector2 cell, doc::Document& d);
  void beginMoveBone(ui::Context& ctx, std::string_view id, const doc::Document& d, rl::Vector2 cell);
  void continueMoveBone(ui::Context& ctx, std::string_view id, rl::Rectangle work, rl::Vector2 cell,
                        doc::Document& d);
  void beginMovePart(ui::Context& ctx, std::string_view id, const doc::Document& d, rl::Vector2 cell);
  void continueMovePart(rl::Vector2 cell, doc::Document& d);
  void pressPose(ui::Context& ctx, std::string_view id, rl::Rectangle work, rl::Vector2 cell, const doc::Document& d);
  void beginMoveBonePose(ui::Context& ctx, std::string_view id, const doc::Document& d, rl::Vector2 cell);
  void continueMovePose(rl::Vector2 cell, doc::Document& d);
  void beginTurnBone(ui::Context& ctx, std::string_view id, const doc::Document& d, rl::Vector2 cell);
  void continueTurnBone(rl::Vector2 cell, doc::Document& d);
  void beginReach(ui::Context& ctx, std::string_view id, const doc::Document& d, rl::Vector2 cell);
  void continueReach(rl::Vector2 cell, doc::Document& d);
  void continueLimit(rl::Vector2 cell, doc::Document& d);

  // ---- the selection's edits ----
  bool deleteInHand(doc::Document& d);
  int deleteSelectedBones(doc::Document& d);
  int removeSelectedParts(doc::Document& d);
  // Binds every selected part to the bone in hand (0: unbinds); the count.
  int bindSelection(doc::Document& d);
  // "part · bone", either alone, or "".
  std::string selectedName(const doc::Document& d) const;
  // Whether deleteInHand would remove anything.
  bool somethingInHand(const doc::Document& d) const;

  // ---- pieces and their pictures ----
  // The pieces back to front (a buffer of the pane's, valid until the next
  // call).
  const std::vector<piece>& pieces(const doc::Document& d, std::span<const doc::Island> islands);
  int claim(doc::Document& d, const piece& p, std::span<const doc::Island> islands);
  int partsFromIslands(doc::Document& d, std::span<const doc::Island> islands);
  // The cached picture of p, cut again when its stamp moved; false when
  // nothing of it resolves.
  bool texture(const doc::Document& d, const BonesModel& m, const piece& p, rl::Texture2D* t, doc::Rect* b);
  void drop(int id);
  void sweep(const doc::Document& d, const BonesModel& m);
  bool pieceAt(const doc::Document& d, const BonesModel& m, rl::Vector2 cell, piece* out);
  // The key a piece's picture is cut from: its references, their layers'
  // contents, the canvas size and the islands they resolve to.
  uint64_t pieceStamp(const doc::Document& d, std::span<const doc::Island> islands, const piece& p);

  // ---- bone shapes and hit tests ----
  bool posed() const { return Mode == BonesPose; }
  boneShape boneShapeOf(rl::Rectangle work, const doc::Bone& bone, const doc::Xform& world) const;
  // The bone and handle under a screen point.
  std::pair<int, boneHit> boneAt(const doc::Document& d, rl::Rectangle work, rl::Vector2 p);
  int tipUnder(const doc::Document& d, rl::Rectangle work, rl::Vector2 p, int excluded);
  rl::Vector2 snapToTip(const doc::Document& d, int parent, rl::Vector2 p) const;
  bool arcEnds(rl::Vector2 origin, const doc::Document& d, rl::Vector2* lo, rl::Vector2* hi) const;
  // Which end of the limit arc lies under p: 1 the maximum, 0 the minimum,
  // −1 none.
  int arcEndAt(rl::Rectangle work, const doc::Document& d, rl::Vector2 p) const;

  // ---- the bone list ----
  void drawBoneList(ui::Context& ctx, std::string_view id, rl::Rectangle r, const doc::Document& d);
  void drawBoneRow(rl::Rectangle r, const boneRow& row) const;

  // ---- drawing ----
  void drawParts(rl::Vector2 o, const doc::Document& d, const BonesModel& m);
  void outlinePart(rl::Vector2 o, const doc::Xform& place, const doc::Rect& b) const;
  void drawSkeleton(rl::Rectangle work, const doc::Document& d);
  void drawLimitArc(rl::Rectangle work, const doc::Document& d) const;

  // ---- the toolbar ----
  // The solved bar for the width (kept while nothing it shows changes).
  const ui::BarPlan& barPlan(ui::Context& ctx, std::string_view id, float w, doc::Document& d, const BonesModel& m,
                             BonesAction* act);
  // The readout at the bar's end (kept while nothing it names changes).
  std::string_view readout(const doc::Document& d);
  // The bone in hand: null without a rig, with lead 0 or a lead naming no
  // bone.
  const doc::Bone* boneInHand(const doc::Document& d) const;
  bool boundPartSelected(const doc::Document& d) const;
  std::string_view whyNoBind() const;
  std::string_view whyNoUnbind() const;
  std::string_view whyNoDetach(const doc::Document& d) const;
  std::string_view whyNoRemovePart() const;
  std::string_view whyNoDeleteBone() const;
  // Switches the bone in hand's limit (the first one −90..90) and applies
  // its pose angle again.
  void toggleLimit(doc::Document& d);
  std::string_view limitTip(const doc::Document& d) const;
  std::string_view reachTip(const doc::Document& d) const;
  // The bone in hand's name, else the part in hand's; false when neither.
  bool nameInHand(const doc::Document& d, std::string_view* name) const;
  // A typed name, trimmed of white space; an empty result changes nothing.
  // True when something was renamed.
  bool rename(doc::Document& d, std::string_view typed);
  // Adds the root bone of the toolbar's "Add root bone".
  int addRoot(doc::Document& d);

  // Frame scratch, kept so that an idle frame reuses its memory.
  std::vector<piece> pieceBuf_;
  std::vector<doc::Xform> worlds_, places_;
  std::vector<int> rankBuf_;
  std::vector<uint8_t> claimed_;
  std::vector<int> chain_;
  doc::Part ghost_;  // an island piece's part, made on the fly
  std::vector<boneRow> rows_;
  std::vector<int> rowIDs_;
  struct rowsKey {
    uint64_t serial = 0, names = 0;
    const void* lang = nullptr;
    size_t bones = 0, parts = 0;
    bool operator==(const rowsKey&) const = default;
  } rowsKey_;
  bool rowsMade_ = false;
  const std::vector<boneRow>& rowsOf(const doc::Document& d);

  ui::BarPlan bar_;
  struct barKey {
    float w = -1, gap = 0, h = 0;
    const void* lang = nullptr;
    bool named = false, free = false;
    bool operator==(const barKey&) const = default;
  } barKey_;
  std::string barID_;
  ui::Context* barCtx_ = nullptr;
  doc::Document* barDoc_ = nullptr;
  const BonesModel* barModel_ = nullptr;
  BonesAction* barAct_ = nullptr;
  // What the bar's items show this frame, decided when the bar is declared:
  // each button's disabled reason (empty: enabled) and the tooltips that
  // depend on the bone in hand. Views into frame scratch or the catalog.
  struct barNow {
    std::string_view parts, bind, unbind, removePart, detach, limit, del, rest, reach;
    std::string_view limitTip, reachTip;
    bool limitOn = false;
  } now_;
  void declareBar(doc::Document& d);
  bool drawn_ = false;          // drawn since the shell last asked
  uint64_t gestureDoc_ = 0;     // the document the gesture in progress began on

  std::string readout_;
  struct readoutKey {
    uint64_t serial = 0, names = 0;
    int bone = 0, part = 0, mode = -1;
    const void* lang = nullptr;
    bool operator==(const readoutKey&) const = default;
  } readoutKey_;
};

std::unique_ptr<Bones> NewBones();

}  // namespace views
