// The bones pane's gestures. Rig mode draws bones out of empty space or out
// of a bone's grow node, sizes a bone by its turn orb, moves a bone (and
// re-parents it when dropped on another bone's tip) and moves parts, which
// first turns a pressed island into a part. Pose mode turns bones about
// their joints, moves joints, pulls a chain toward the pointer and drags the
// ends of a turn-limit arc. Every frame that changes the document goes
// through the pane's DocEdit, so a whole drag is one undo step; a drag whose
// bone or part is gone changes nothing.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "doc/document.h"
#include "i18n/i18n.h"
#include "ui/context.h"
#include "views/bones/bones.h"

namespace views {

namespace {

constexpr float kClickCells = 1.5f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// The direction from a to b in degrees, within (−180, 180].
float direction(float ax, float ay, float bx, float by) { return std::atan2(by - ay, bx - ax) * kRadToDeg; }

}  // namespace

doc::Xform poseBase(const doc::Rig* rig, int id) {
  const doc::Bone* b = rig ? rig->Bone(id) : nullptr;
  if (!b) return {};
  return doc::Compose(rig->BoneBase(id, true), b->Rest);
}

bool Bones::gestureOn() const {
  return drawingBone || movingPart || movingBone || sizingBone || movingPose || turningBone || reaching || limiting;
}

void Bones::grab(ui::Context& ctx, std::string_view id, const doc::Document& d, rl::Vector2 cell) {
  grabCX = cell.x;
  grabCY = cell.y;
  gestureDoc_ = d.Serial();
  ctx.GrabMouse(id);
}

rl::Vector2 Bones::target(rl::Vector2 cell) const {
  return {cell.x - grabCX + grabAnchorX, cell.y - grabCY + grabAnchorY};
}

bool Bones::released(ui::Context& ctx, std::string_view id, bool* flag) {
  if (ctx.MouseDown(1)) return false;
  *flag = false;
  if (ctx.Grabbed(id)) ctx.ReleaseMouse();
  return true;
}

void Bones::stepGesture(ui::Context& ctx, std::string_view id, rl::Rectangle work, rl::Vector2 cell,
                        doc::Document& d) {
  if (drawingBone) {
    continueBone(ctx, id, cell, d);
  } else if (movingPart) {
    if (!released(ctx, id, &movingPart)) {
      continueMovePart(cell, d);
    } else if (const doc::Rig* rig = d.Rig.get(); rig && rig->Bones.empty()) {
      // A first drag that starts on the drawing moves a part; say so, and
      // where bones come from, since no bone was made.
      const int i = rig->PartIndex(parts.Lead);
      if (i >= 0)
        gestureSaid_ = i18n::Tf("moved the part %s — to draw a bone, drag from an empty place beside the drawing",
                                rig->Parts[size_t(i)].Name);
    }
  } else if (movingBone) {
    continueMoveBone(ctx, id, work, cell, d);
  } else if (sizingBone) {
    if (!released(ctx, id, &sizingBone)) continueSizeBone(cell, d);
  } else if (movingPose) {
    if (!released(ctx, id, &movingPose)) continueMovePose(cell, d);
  } else if (turningBone) {
    if (!released(ctx, id, &turningBone)) continueTurnBone(cell, d);
  } else if (reaching) {
    if (!released(ctx, id, &reaching)) continueReach(cell, d);
  } else if (limiting) {
    if (!released(ctx, id, &limiting)) continueLimit(cell, d);
  }
}

// ---- Rig mode ------------------------------------------------------------------------

void Bones::pressRig(ui::Context& ctx, std::string_view id, rl::Rectangle work, rl::Vector2 cell, doc::Document& d,
                     const BonesModel& m) {
  const bool add = ctx.RoleArmed("mouse.listAdd");
  const auto [bone, where] = boneAt(d, work, ctx.Mouse);
  if (bone != 0) {
    if (add) {
      bones.Toggle(bone);
      return;
    }
    bones.Set(bone);
    if (where == hitGrowNode) {
      const doc::vec2 t = d.Rig->BoneTip(bone, false);
      beginBone(ctx, id, d, bone, {t.X, t.Y});
    } else if (where == hitTurnOrb) {
      beginSizeBone(ctx, id, d, cell);
    } else {
      beginMoveBone(ctx, id, d, cell);
    }
    return;
  }
  piece p;
  if (!pieceAt(d, m, cell, &p)) {
    const doc::Rig* rig = d.Rig.get();
    beginBone(ctx, id, d, rig && rig->Bone(bones.Lead) ? bones.Lead : 0, cell);
    return;
  }
  edit.ChangingRig(d);
  const int part = claim(d, p, m.Islands);
  if (add) {
    parts.Toggle(part);
    return;
  }
  parts.Set(part);
  beginMovePart(ctx, id, d, cell);
}

void Bones::beginBone(ui::Context& ctx, std::string_view id, const doc::Document& d, int parent, rl::Vector2 from) {
  drawingBone = true;
  chainFrom = parent;
  grab(ctx, id, d, from);
}

void Bones::continueBone(ui::Context& ctx, std::string_view id, rl::Vector2 cell, doc::Document& d) {
  if (!released(ctx, id, &drawingBone)) return;
  const rl::Vector2 from{grabCX, grabCY};
  if (std::hypot(cell.x - from.x, cell.y - from.y) < kClickCells) {
    bones.Clear();
    parts.Clear();
    return;
  }
  edit.ChangingRig(d);
  doc::Rig& rig = ensureRig(d);
  const rl::Vector2 start = snapToTip(d, chainFrom, from);
  const doc::Xform inv = rig.BoneWorldOf(chainFrom, false).Inverse();
  const doc::vec2 a = inv.Apply(start.x, start.y), b = inv.Apply(cell.x, cell.y);
  const float angle = direction(a.X, a.Y, b.X, b.Y);
  const float length = std::hypot(b.X - a.X, b.Y - a.Y);
  const int n = int(rig.Bones.size()) + 1;
  const int made = rig.AddBone(chainFrom, i18n::Tf("bone %d", n), doc::Xform{a.X, a.Y, angle, 0}, length);
  // The new bone takes the lead's place; the others stay selected.
  std::erase(bones.more, made);
  bones.Lead = made;
}

void Bones::beginSizeBone(ui::Context& ctx, std::string_view id, const doc::Document& d, rl::Vector2 cell) {
  const doc::Rig* rig = d.Rig.get();
  if (!rig || !rig->Bone(bones.Lead)) return;
  const doc::vec2 tip = rig->BoneTip(bones.Lead, false);
  sizingBone = true;
  grabAnchorX = tip.X;
  grabAnchorY = tip.Y;
  grab(ctx, id, d, cell);
}

void Bones::continueSizeBone(rl::Vector2 cell, doc::Document& d) {
  doc::Rig* rig = d.Rig.get();
  if (!rig || !rig->Bone(bones.Lead)) return;
  edit.ChangingRig(d);
  const rl::Vector2 t = target(cell);
  // Refused closer than a quarter cell to the joint: the bone stays as it
  // was this frame and the drag goes on.
  rig->SetBoneTip(bones.Lead, t.x, t.y);
}

void Bones::beginMoveBone(ui::Context& ctx, std::string_view id, const doc::Document& d, rl::Vector2 cell) {
  const doc::Rig* rig = d.Rig.get();
  const doc::Bone* b = rig ? rig->Bone(bones.Lead) : nullptr;
  if (!b) return;
  movingBone = true;
  grabRest = b->Rest;
  const doc::vec2 base = rig->BoneBase(bones.Lead, false).Apply(b->Rest.DX, b->Rest.DY);
  grabAnchorX = base.X;
  grabAnchorY = base.Y;
  grab(ctx, id, d, cell);
}

void Bones::continueMoveBone(ui::Context& ctx, std::string_view id, rl::Rectangle work, rl::Vector2 cell,
                             doc::Document& d) {
  if (released(ctx, id, &movingBone)) {
    doc::Rig* rig = d.Rig.get();
    if (!rig || !rig->Bone(bones.Lead)) return;
    const int onto = tipUnder(d, work, ctx.Mouse, bones.Lead);
    if (onto == 0) return;
    edit.ChangingRig(d);
    // The rig refuses the bone itself and its descendants.
    rig->SetBoneParent(bones.Lead, onto);
    return;
  }
  doc::Rig* rig = d.Rig.get();
  doc::Bone* b = rig ? rig->Bone(bones.Lead) : nullptr;
  if (!b) return;
  edit.ChangingRig(d);
  b->Rest = grabRest;
  const rl::Vector2 t = target(cell);
  const doc::vec2 off = rig->BoneBase(bones.Lead, false).Inverse().Apply(t.x, t.y);
  b->Rest.DX = off.X;
  b->Rest.DY = off.Y;
}

void Bones::beginMovePart(ui::Context& ctx, std::string_view id, const doc::Document& d, rl::Vector2 cell) {
  const doc::Rig* rig = d.Rig.get();
  const int i = rig ? rig->PartIndex(parts.Lead) : -1;
  if (i < 0) return;
  movingPart = true;
  grabRest = rig->Parts[size_t(i)].Rest;
  const doc::Xform place = rig->PlacePart(i, false);
  grabAnchorX = place.DX;
  grabAnchorY = place.DY;
  grab(ctx, id, d, cell);
}

void Bones::continueMovePart(rl::Vector2 cell, doc::Document& d) {
  doc::Rig* rig = d.Rig.get();
  doc::Part* p = rig ? rig->Part(parts.Lead) : nullptr;
  if (!p) return;
  edit.ChangingRig(d);
  p->Rest = grabRest;
  const rl::Vector2 t = target(cell);
  const doc::vec2 off = rig->BoneWorldOf(p->Bone, false).Inverse().Apply(t.x, t.y);
  p->Rest.DX = off.X;
  p->Rest.DY = off.Y;
}

// ---- Pose mode ------------------------------------------------------------------------

void Bones::pressPose(ui::Context& ctx, std::string_view id, rl::Rectangle work, rl::Vector2 cell,
                      const doc::Document& d) {
  if (const int end = arcEndAt(work, d, ctx.Mouse); end >= 0) {
    limiting = true;
    limitMax = end == 1;
    grab(ctx, id, d, cell);
    return;
  }
  const auto [bone, where] = boneAt(d, work, ctx.Mouse);
  if (bone == 0) return;
  bones.Set(bone);
  if (where == hitPivot)
    beginMoveBonePose(ctx, id, d, cell);
  else if (where == hitTurnOrb)
    beginReach(ctx, id, d, cell);
  else
    beginTurnBone(ctx, id, d, cell);
}

void Bones::beginMoveBonePose(ui::Context& ctx, std::string_view id, const doc::Document& d, rl::Vector2 cell) {
  const doc::Rig* rig = d.Rig.get();
  const doc::Bone* b = rig ? rig->Bone(bones.Lead) : nullptr;
  if (!b) return;
  movingPose = true;
  grabRest = b->Pose;
  const doc::vec2 at = poseBase(rig, bones.Lead).Apply(b->Pose.DX, b->Pose.DY);
  grabAnchorX = at.X;
  grabAnchorY = at.Y;
  grab(ctx, id, d, cell);
}

void Bones::continueMovePose(rl::Vector2 cell, doc::Document& d) {
  doc::Rig* rig = d.Rig.get();
  doc::Bone* b = rig ? rig->Bone(bones.Lead) : nullptr;
  if (!b) return;
  edit.ChangingRig(d);
  b->Pose = grabRest;
  const rl::Vector2 t = target(cell);
  const doc::vec2 off = poseBase(rig, bones.Lead).Inverse().Apply(t.x, t.y);
  b->Pose.DX = off.X;
  b->Pose.DY = off.Y;
}

void Bones::beginTurnBone(ui::Context& ctx, std::string_view id, const doc::Document& d, rl::Vector2 cell) {
  const doc::Rig* rig = d.Rig.get();
  const doc::Bone* b = rig ? rig->Bone(bones.Lead) : nullptr;
  if (!b) return;
  turningBone = true;
  grabRest = b->Pose;
  const doc::vec2 pv = rig->BonePivot(bones.Lead, true);
  grabAnchorX = pv.X;
  grabAnchorY = pv.Y;
  grabAngle = direction(pv.X, pv.Y, cell.x, cell.y);
  grab(ctx, id, d, cell);
}

void Bones::continueTurnBone(rl::Vector2 cell, doc::Document& d) {
  doc::Rig* rig = d.Rig.get();
  doc::Bone* b = rig ? rig->Bone(bones.Lead) : nullptr;
  if (!b) return;
  edit.ChangingRig(d);
  const float a = direction(grabAnchorX, grabAnchorY, cell.x, cell.y);
  b->Pose = grabRest;
  // The plain difference of directions: it jumps by a whole turn where the
  // pointer crosses the half-turn line, and the limit clamps it then.
  rig->SetPoseAngle(bones.Lead, a - grabAngle + grabRest.Angle, FreePosing);
}

void Bones::beginReach(ui::Context& ctx, std::string_view id, const doc::Document& d, rl::Vector2 cell) {
  const doc::Rig* rig = d.Rig.get();
  if (!rig || !rig->Bone(bones.Lead)) return;
  reaching = true;
  const doc::vec2 tip = rig->BoneTip(bones.Lead, true);
  grabAnchorX = tip.X;
  grabAnchorY = tip.Y;
  grab(ctx, id, d, cell);
}

void Bones::continueReach(rl::Vector2 cell, doc::Document& d) {
  doc::Rig* rig = d.Rig.get();
  if (!rig || !rig->Bone(bones.Lead)) return;
  edit.ChangingRig(d);
  const rl::Vector2 t = target(cell);
  rig->ReachFor(bones.Lead, t.x, t.y, FreePosing);
}

void Bones::continueLimit(rl::Vector2 cell, doc::Document& d) {
  doc::Rig* rig = d.Rig.get();
  float zero = 0;
  if (!arcZero(rig, bones.Lead, &zero)) return;
  doc::Bone* b = rig->Bone(bones.Lead);
  edit.ChangingRig(d);
  const doc::vec2 pv = rig->BonePivot(bones.Lead, true);
  const float a = wrapHalfTurn(direction(pv.X, pv.Y, cell.x, cell.y) - zero);
  if (limitMax)
    b->Limit.Max = std::max(a, 0.0f);
  else
    b->Limit.Min = std::min(a, 0.0f);
  // A pose outside the new arc is pulled inside it unless limits are off.
  rig->SetPoseAngle(bones.Lead, b->Pose.Angle, FreePosing);
}

// ---- the selection's edits ------------------------------------------------------------

int Bones::bindSelection(doc::Document& d) {
  doc::Rig* rig = d.Rig.get();
  if (!rig) return 0;
  int n = 0;
  for (int id : parts.All())
    if (rig->BindPart(id, bones.Lead)) ++n;
  return n;
}

doc::Rig& ensureRig(doc::Document& d) {
  if (!d.Rig) d.Rig = std::make_unique<doc::Rig>();
  return *d.Rig;
}

}  // namespace views
