// The bones pane's frame: the toolbar on top (its plan solved first, drawn
// last), then the bone list at the left and the work area, where the pieces
// and the skeleton are drawn. Also the edits on the selection that the
// Delete key and the toolbar call.
#include <algorithm>
#include <utility>

#include "doc/document.h"
#include "i18n/i18n.h"
#include "rl/rl.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/framedump.h"
#include "ui/ids.h"
#include "ui/text.h"
#include "views/bones/bones.h"

namespace views {

namespace {

constexpr float kListFrom = 396, kListMin = 132, kListMax = 280, kListShare = 0.28f;
constexpr int kReadoutSize = 13;

}  // namespace

std::unique_ptr<Bones> NewBones() { return std::make_unique<Bones>(); }

bool Bones::Busy() const {
  return drawingBone || movingPart || movingBone || movingPose || turningBone || sizingBone || reaching ||
         limiting || panning;
}

void Bones::Unload() {
  for (auto& [id, t] : tex)
    if (t.id != 0) rl::UnloadTexture(t);
  tex.clear();
  ink.clear();
  box.clear();
  stamp.clear();
}

// ---- frame steps --------------------------------------------------------------

void Bones::split(rl::Rectangle body, float paneW, const doc::Rig* rig, rl::Rectangle* list, rl::Rectangle* work) {
  *list = {};
  *work = body;
  if (doc::Rig::Empty(rig) || !(paneW > kListFrom)) return;
  const float w = std::clamp(kListShare * paneW, kListMin, kListMax);
  *list = {body.x, body.y, w, body.height};
  *work = {body.x + w, body.y, std::max(0.0f, body.width - w), body.height};
}

namespace {

// The work area reaching up over the toolbar to the pane's top and left
// over the bone list to its side: what the view keeps centred in when the
// pane changes size.
rl::Rectangle besideBarAndList(rl::Rectangle work, float barH, float listW) {
  return {work.x - listW, work.y - barH, work.width + listW, work.height + barH};
}

}  // namespace

void Bones::fitFirst(rl::Rectangle work, float barH, float listW, const doc::Document& d) {
  // A newly adopted document is fitted like a first show.
  if (initialised && fitSerial != d.Serial()) initialised = false;
  if (initialised || !(work.width > 1 && work.height > 1)) return;
  FitTo(work, d.W, d.H);
  initialised = true;
  fitSerial = d.Serial();
  const rl::Rectangle all = besideBarAndList(work, barH, listW);
  lastSize = {all.width, all.height};
  lastBarH_ = barH;
  lastListW_ = listW;
}

void Bones::followResize(rl::Rectangle work, float barH, float listW) {
  // The toolbar taking another row (a name field once something is in
  // hand) or giving one back moves the work area's top, and the bone list
  // opening with the first bone or part (or closing with the last) moves
  // its left edge: the drawing stays where it is on screen, so that the
  // cells under the pointer stay under it and a press and the drag after
  // it map the pointer to the same cells. A pane that changes size keeps
  // the drawing centred.
  if (initialised) {
    Pan.y -= barH - lastBarH_;
    Pan.x -= listW - lastListW_;
  }
  lastBarH_ = barH;
  lastListW_ = listW;
  FollowResize(*this, initialised, besideBarAndList(work, barH, listW), &lastSize);
}

void Bones::followGrowth(const doc::Document& d) { FollowGrowth(*this, &shift, d.Shift(), d.Serial()); }

void Bones::abandon(ui::Context& ctx, std::string_view id) {
  if (ctx.Grabbed(id)) ctx.ReleaseMouse();
  drawingBone = movingPart = movingBone = movingPose = turningBone = sizingBone = reaching = limiting = panning =
      false;
}

bool Bones::TakeDrawn() {
  const bool was = drawn_;
  drawn_ = false;
  return was;
}

void Bones::EndEdits(ui::Context& ctx, doc::Document& d) {
  if (gestureOn() || panning) abandon(ctx, barID_);
  edit.End(d);
}

void Bones::applyDeleteKey(doc::Document& d, const BonesModel& m) {
  // Nothing in hand, or only ids that an undo took away: no undo step.
  if (!m.Delete || Mode != BonesRig || !somethingInHand(d)) return;
  edit.ChangingRig(d);
  deleteInHand(d);
}

BonesAction Bones::Draw(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d,
                        const BonesModel& m) {
  BonesAction act;
  drawn_ = true;
  // A gesture begun on another document is dropped; its edit was dropped
  // with that document.
  if (gestureOn() && gestureDoc_ != d.Serial()) abandon(ctx, id);
  ui::Fill(r, theme::Bg);
  const ui::BarPlan& plan = barPlan(ctx, id, r.width, d, m, &act);
  const float barH = std::clamp(plan.Height(), 0.0f, std::max(r.height, 0.0f));
  const rl::Rectangle body{r.x, r.y + barH, std::max(r.width, 0.0f), std::max(0.0f, r.height - barH)};
  rl::Rectangle list, work;
  split(body, r.width, d.Rig.get(), &list, &work);

  fitFirst(work, barH, list.width, d);
  followResize(work, barH, list.width);
  followGrowth(d);
  if (ctx.Available(id))
    handleInput(ctx, id, work, d, m);
  else
    abandon(ctx, id);
  if (!gestureSaid_.empty()) act.Status = std::exchange(gestureSaid_, {});
  applyDeleteKey(d, m);
  sweep(d, m);

  if (work.width > 0 && work.height > 0) {
    ui::Clip(work, [&] {
      drawParts(Origin(work), d, m);
      drawSkeleton(work, d);
      // For the frame dump: where the canvas's cells lie on screen.
      if (ui::Dumping())
        ui::NoteControl(ctx, ui::Drawn::Control, ui::IdBuf(id).Add(".canvas"), CanvasRect(work, d.W, d.H), false,
                        false);
    });
  }
  drawBoneList(ctx, id, list, d);

  const rl::Rectangle barRect{r.x, r.y, std::max(r.width, 0.0f), barH};
  if (barH > 0) {
    plan.Draw(barRect);
    plan.EachFill(barRect, [&](rl::Rectangle q) {
      if (q.width > 0 && q.height > 0) ui::Clip(q, [&] { ui::TextSized(kReadoutSize, q, readout(d), theme::TextMuted()); });
    });
  }
  edit.Settle(ctx, d);
  barCtx_ = nullptr;
  barDoc_ = nullptr;
  barModel_ = nullptr;
  barAct_ = nullptr;
  return act;
}

// ---- the selection's edits ------------------------------------------------------------

bool Bones::somethingInHand(const doc::Document& d) const {
  const doc::Rig* rig = d.Rig.get();
  if (!rig) return false;
  if (bones.Lead != 0) {
    if (rig->Bone(bones.Lead)) return true;
    return std::any_of(bones.more.begin(), bones.more.end(), [&](int id) { return rig->Bone(id) != nullptr; });
  }
  if (rig->Part(parts.Lead)) return true;
  return std::any_of(parts.more.begin(), parts.more.end(), [&](int id) { return rig->Part(id) != nullptr; });
}

bool Bones::deleteInHand(doc::Document& d) {
  if (!d.Rig) return false;
  if (bones.Lead != 0) return deleteSelectedBones(d) > 0;
  return removeSelectedParts(d) > 0;
}

int Bones::deleteSelectedBones(doc::Document& d) {
  doc::Rig* rig = d.Rig.get();
  if (!rig) return 0;
  // Backwards in list order: every selected descendant goes before its
  // selected ancestor.
  const std::vector<boneRow> rows = boneRows(rig);
  int n = 0;
  for (size_t i = rows.size(); i-- > 0;)
    if (bones.Has(rows[i].id) && rig->RemoveBone(rows[i].id)) ++n;
  bones.Clear();
  return n;
}

int Bones::removeSelectedParts(doc::Document& d) {
  doc::Rig* rig = d.Rig.get();
  if (!rig) return 0;
  int n = 0;
  for (int id : parts.All())
    if (rig->Part(id) && rig->RemovePart(id)) ++n;
  parts.Clear();
  return n;
}

std::string Bones::selectedName(const doc::Document& d) const {
  const doc::Rig* rig = d.Rig.get();
  if (!rig) return {};
  const doc::Part* p = rig->Part(parts.Lead);
  const doc::Bone* b = rig->Bone(bones.Lead);
  const std::string_view pn = p ? std::string_view(p->Name) : std::string_view{};
  const std::string_view bn = b ? std::string_view(b->Name) : std::string_view{};
  if (!pn.empty() && !bn.empty()) return i18n::Tf("%s · %s", pn, bn);
  return std::string(!pn.empty() ? pn : bn);
}

}  // namespace views
