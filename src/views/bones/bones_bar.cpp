// The bones pane's toolbar: the mode, a root bone, parts from islands,
// binding, unbinding and removing parts, detaching, limiting and deleting
// bones, the rest pose, the reach popup, limits on or off while posing, the
// name in hand, fitting the view and the readout. The plan is solved once
// for its width and kept; what each button shows and whether it may act is
// decided every frame when the bar is declared, and its clicks act when the
// bar is drawn, inside the pane's undo step.
#include <algorithm>
#include <cmath>

#include "base/textcase.h"
#include "doc/document.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/ids.h"
#include "ui/scratch.h"
#include "views/bones/bones.h"

namespace views {

namespace {

constexpr float kIconItem = 26, kNameW = 140;
constexpr ui::Icon kIconRig = 110, kIconPose = 80, kIconFit = 74, kIconRoot = 64, kIconParts = 111,
                   kIconBind = 112, kIconUnbind = 113, kIconRemovePart = 65, kIconDetach = 51, kIconLimit = 115,
                   kIconDelete = 114, kIconRest = 46, kIconReach = 82;
constexpr float kFirstLimit = 90;

std::string_view noBone() { return i18n::TV("no bone is in hand"); }

}  // namespace

std::string_view whyPosingHere() { return i18n::TV("switch to Rig to change the skeleton"); }

// A fifth of the canvas's shorter side, but never under 0.25 cells. For 32×20 that is 20/5 = 4,
// for 256×100 it is 20, and for 1×1 the 0.2 is raised to 0.25.
float newRootLen(int w, int h) { return std::max(float(std::min(w, h)) / 5.0f, 0.25f); }

// ---- what is in hand ----------------------------------------------------------------

const doc::Bone* Bones::boneInHand(const doc::Document& d) const {
  // Null when the document has no rig, or when the lead id names no bone (0, or a bone since
  // deleted).
  return d.Rig ? d.Rig->Bone(bones.Lead) : nullptr;
}

// Only the lead part is looked at. A lead id naming no part counts as unbound.
bool Bones::boundPartSelected(const doc::Document& d) const {
  const doc::Part* p = d.Rig ? d.Rig->Part(parts.Lead) : nullptr;
  return p && p->Bone != 0;
}

// The checks run in order, so posing outranks any missing selection. The last line answers "choose
// a bone first" whenever posing is off and a part is in hand, so it must only be asked when
// something really is missing, as declareBar does.
std::string_view Bones::whyNoBind() const {
  if (posed()) return whyPosingHere();
  if (parts.Lead == 0 && bones.Lead == 0) return i18n::TV("choose a part and a bone first");
  if (parts.Lead == 0) return i18n::TV("choose a part first");
  return i18n::TV("choose a bone first");
}

// A lead id that names no part also falls through to "not under a bone", because only a zero lead
// is caught first.
std::string_view Bones::whyNoUnbind() const {
  if (posed()) return whyPosingHere();
  if (parts.Lead == 0) return i18n::TV("choose a part first");
  return i18n::TV("that part is not under a bone");
}

// A bone in hand that gets here can only be a root, because declareBar asks for this reason only
// when the bone is missing or its Parent is 0.
std::string_view Bones::whyNoDetach(const doc::Document& d) const {
  if (posed()) return whyPosingHere();
  if (boneInHand(d)) return i18n::TV("that bone is already a root");
  return i18n::TV("choose a bone first");
}

std::string_view Bones::whyNoRemovePart() const {
  return posed() ? whyPosingHere() : i18n::TV("no part is in hand");
}

std::string_view Bones::whyNoDeleteBone() const { return posed() ? whyPosingHere() : noBone(); }

// With no bone in hand, or its limit off, the general tip is shown. With the limit on, each end is
// cut toward zero: an arc of -45.7..30.9 reads "-45..30°".
std::string_view Bones::limitTip(const doc::Document& d) const {
  const doc::Bone* b = boneInHand(d);
  if (!b || !b->Limit.On) return i18n::TV("hold this bone inside an arc it may not turn past");
  // Cut toward zero in floating point: a value from a file may lie beyond
  // the int range.
  const auto whole = [](float v) {
    const float t = std::trunc(v);
    // t == t is false only for NaN, which becomes 0. Clamping to ±1e9 keeps the conversion to int
    // defined for huge or infinite values.
    return t == t ? int(std::clamp(t, -1e9f, 1e9f)) : 0;
  };
  const int lo = whole(b->Limit.Min), hi = whole(b->Limit.Max);
  // The text is built through ui::KeptText, handed the formatting lambda together with lo and hi,
  // the values the text is made from.
  return ui::KeptText([lo, hi] { return i18n::Tf("now %d..%d° — press to let it turn freely again", lo, hi); }, lo,
                      hi);
}

std::string_view Bones::reachTip(const doc::Document& d) const {
  const doc::Bone* b = boneInHand(d);
  if (!b) return i18n::TV("how many bones a drag on one bone's far end may bend");
  // Links() is the reach the drag really uses, not the stored field: the tests expect a stored 0
  // to read 2, 1 to read 1 and 9 to read 6.
  const int n = b->Links();
  return ui::KeptText([n] { return i18n::Tf("how many bones a drag on this one's far end may bend (now %d)", n); },
                      n);
}

// A bone in hand wins over a part in hand. On false the name is left empty; on true it views the
// rig's own string, so it lasts only as long as that name is unchanged.
bool Bones::nameInHand(const doc::Document& d, std::string_view* name) const {
  *name = {};
  const doc::Rig* rig = d.Rig.get();
  if (!rig) return false;
  if (const doc::Bone* b = rig->Bone(bones.Lead)) {
    *name = b->Name;
    return true;
  }
  if (const doc::Part* p = rig->Part(parts.Lead)) {
    *name = p->Name;
    return true;
  }
  return false;
}

// ---- the toolbar's edits ---------------------------------------------------------------

void Bones::toggleLimit(doc::Document& d) {
  doc::Rig* rig = d.Rig.get();
  doc::Bone* b = rig ? rig->Bone(bones.Lead) : nullptr;
  // No rig or no lead bone: nothing changes. The caller has already opened the undo step, because
  // this method opens none itself.
  if (!b) return;
  if (b->Limit.On) {
    // Turning off keeps Min and Max, so the next turn-on restores the same arc.
    b->Limit.On = false;
  } else {
    b->Limit.On = true;
    // Only an arc that is still 0..0 gets the default -kFirstLimit..kFirstLimit. An arc set
    // earlier comes back unchanged.
    if (b->Limit.Min == 0 && b->Limit.Max == 0) {
      b->Limit.Min = -kFirstLimit;
      b->Limit.Max = kFirstLimit;
    }
  }
  // A pose outside the new arc comes inside it unless limits are off.
  rig->SetPoseAngle(bones.Lead, b->Pose.Angle, FreePosing);
}

bool Bones::rename(doc::Document& d, std::string_view typed) {
  // Leading and trailing space is trimmed first; the tests show no-break and ideographic spaces
  // trimmed too. A name that is empty after trimming, or a document without a rig, changes nothing
  // and opens no step.
  const std::string_view name = base::TrimSpace(typed);
  if (name.empty() || !d.Rig) return false;
  doc::Rig& rig = *d.Rig;
  if (doc::Bone* b = rig.Bone(bones.Lead)) {
    // The step is opened only once something will surely be renamed, so a refused name leaves the
    // history and the saved state alone.
    edit.ChangingRig(d);
    b->Name.assign(name);
    return true;
  }
  if (doc::Part* p = rig.Part(parts.Lead)) {
    edit.ChangingRig(d);
    p->Name.assign(name);
    return true;
  }
  return false;
}

int Bones::addRoot(doc::Document& d) {
  // The step opens before ensureRig, which may create the rig, so that creation falls inside the
  // same step.
  edit.ChangingRig(d);
  doc::Rig& rig = ensureRig(d);
  // The new root sits at the canvas centre with zero angle: on a 32×20 canvas it is at (16, 10),
  // with length 4.
  const int id = rig.AddBone(0, i18n::T("root"), doc::Xform{float(d.W) * 0.5f, float(d.H) * 0.5f, 0, 0},
                             newRootLen(d.W, d.H));
  // The new bone becomes the lead and is dropped from the other selected bones; any other selected
  // bones stay. Any part in hand is let go.
  bones.Lead = id;
  std::erase(bones.more, id);
  parts.Lead = 0;
  return id;
}

// ---- the bar -------------------------------------------------------------------------------

void Bones::declareBar(doc::Document& d) {
  const doc::Rig* rig = d.Rig.get();
  const doc::Bone* b = boneInHand(d);
  const bool posing = posed();
  // now_ is rebuilt from empty every frame. An empty reason means enabled, and each condition
  // below is exactly the case its why-function explains.
  barNow& n = now_;
  n = {};
  // Parts from blobs only needs Rig mode, so posing is its only reason.
  if (posing) n.parts = whyPosingHere();
  if (posing || parts.Lead == 0 || bones.Lead == 0) n.bind = whyNoBind();
  if (posing || parts.Lead == 0 || !boundPartSelected(d)) n.unbind = whyNoUnbind();
  if (posing || parts.Lead == 0) n.removePart = whyNoRemovePart();
  if (posing || !b || b->Parent == 0) n.detach = whyNoDetach(d);
  // The turn limit and reach are left enabled while posing; they need only a bone in hand.
  if (!b) n.limit = noBone();
  if (posing || !b) n.del = whyNoDeleteBone();
  // Back to rest is disabled when there is no rig or nothing in it is posed, in either mode.
  if (!rig || !rig->Posed()) n.rest = i18n::TV("nothing is off its rest");
  if (!b) n.reach = noBone();
  n.limitOn = b && b->Limit.On;
  n.limitTip = limitTip(d);
  n.reachTip = reachTip(d);
}

// The pointers stored here are what every item lambda reads when the bar is drawn. They are
// replaced on each call, so the plan's items see this frame's context, document, model and action.
const ui::BarPlan& Bones::barPlan(ui::Context& ctx, std::string_view id, float w, doc::Document& d,
                                  const BonesModel& m, BonesAction* act) {
  barCtx_ = &ctx;
  barDoc_ = &d;
  barModel_ = &m;
  barAct_ = act;
  // The id is copied only when it changed.
  if (barID_ != id) barID_.assign(id);
  declareBar(d);
  std::string_view name;
  const bool named = nameInHand(d, &name);
  // The key stores the translated caption's address rather than its text. named and FreePosing are
  // in it because they add or remove the NAME group and change the Fit label's width.
  const barKey k{w, theme::GapTight, theme::WidgetH, i18n::TV("MODE").data(), named, FreePosing};
  // The plan is reused whenever the key matches.
  if (k == barKey_) return bar_;
  // The plan is kept while its shape stays (the width, the spacing, the
  // language, the name group, the label of the limits button): its items
  // read the pane's state and the frame's decisions when they are drawn.
  ui::Bar bar = ui::NewBar();
  bar.Inset(theme::GapTight);
  // An icon action: its label, tooltip and the frame's reason for being
  // disabled (empty: enabled); run acts on a click.
  const auto action = [this](std::string_view suffix, ui::Icon icon, std::string_view label, std::string_view tip,
                             std::string_view barNow::*why, void (*run)(Bones&)) {
    return [this, suffix, icon, label, tip, why, run](rl::Rectangle q) {
      ui::IconOpts o;
      // Labels and tips are stored as marked, untranslated strings and are translated each time
      // the item is drawn. An empty tip stays empty rather than being looked up.
      o.Label = i18n::TV(label);
      o.Tip = tip.empty() ? std::string_view{} : i18n::TV(tip);
      if (why) {
        o.Why = now_.*why;
        o.Disabled = !o.Why.empty();
      }
      // A click on a disabled button is ignored even if the widget reports it, so run never acts
      // against a reason.
      if (barCtx_->IconActionOpts(ui::IdBuf(barID_).Add(suffix), q, icon, o) && !o.Disabled) run(*this);
    };
  };
  bar.Group()
      .Caption(i18n::TV("MODE"))
      .Item(kIconItem,
            [this](rl::Rectangle q) {
              ui::IconOpts o;
              o.Label = i18n::TV("Rig mode");
              o.Tip = i18n::TV("build the skeleton: draw bones and bind parts to them");
              // Switching mode writes only the pane's Mode; no undo step is opened for it.
              if (barCtx_->ToolButton(ui::IdBuf(barID_).Add(".rig"), q, kIconRig, Mode == BonesRig, o))
                Mode = BonesRig;
            })
      .Item(kIconItem, [this](rl::Rectangle q) {
        ui::IconOpts o;
        o.Label = i18n::TV("Pose mode");
        o.Tip = i18n::TV("move the joints — nothing you do here changes the skeleton");
        if (barCtx_->ToolButton(ui::IdBuf(barID_).Add(".pose"), q, kIconPose, Mode == BonesPose, o))
          Mode = BonesPose;
      });
  bar.Group()
      .Caption(i18n::TV("SKELETON"))
      .Item(kIconItem, action(".addroot", kIconRoot, i18n::Mark("Add root bone"),
                              i18n::Mark("starts a skeleton — then drag the + at a bone's end to grow the next"), nullptr,
                              [](Bones& s) { s.addRoot(*s.barDoc_); }));
  bar.Group()
      .Caption(i18n::TV("ISLANDS"))
      .Item(kIconItem, action(".parts", kIconParts, i18n::Mark("Parts from blobs"),
                              i18n::Mark("every blob of artwork not already in the rig becomes a part"), &barNow::parts,
                              [](Bones& s) {
                                s.edit.ChangingRig(*s.barDoc_);
                                const int n = s.partsFromIslands(*s.barDoc_, s.barModel_->Islands);
                                // i18n::N gets n twice, once to pick the singular or plural form
                                // and once for the %d. Zero gets its own message instead.
                                s.barAct_->Status = n > 0 ? i18n::N("made %d part", "made %d parts", n, n)
                                                          : i18n::T("every island already belongs to a part");
                              }));
  bar.Group()
      .Caption(i18n::TV("PART"))
      .Item(kIconItem, action(".bind", kIconBind, i18n::Mark("Bind"), i18n::Mark("the part in hand starts following the bone in hand"),
                              &barNow::bind,
                              [](Bones& s) {
                                s.edit.ChangingRig(*s.barDoc_);
                                const int n = s.bindSelection(*s.barDoc_);
                                s.barAct_->Status = i18n::N("bound %d part", "bound %d parts", n, n);
                              }))
      .Item(kIconItem, action(".unbind", kIconUnbind, i18n::Mark("Unbind"),
                              i18n::Mark("the part stops following any bone and stays where it is"), &barNow::unbind,
                              [](Bones& s) {
                                s.edit.ChangingRig(*s.barDoc_);
                                // The bone selection is cleared before bindSelection, so the same
                                // call that binds unbinds instead; the tests expect the selection
                                // to be empty afterwards.
                                s.bones.Clear();
                                const int n = s.bindSelection(*s.barDoc_);
                                s.barAct_->Status = i18n::N("unbound %d part", "unbound %d parts", n, n);
                              }))
      .Item(kIconItem, action(".removepart", kIconRemovePart, i18n::Mark("Remove part"),
                              i18n::Mark("takes it out of the rig — the artwork on the canvas is untouched"),
                              &barNow::removePart, [](Bones& s) {
                                s.edit.ChangingRig(*s.barDoc_);
                                const int n = s.removeSelectedParts(*s.barDoc_);
                                // The status is set only when something was removed. A lead naming
                                // no part leaves the status empty.
                                if (n > 0)
                                  s.barAct_->Status =
                                      i18n::N("%d part is back to plain artwork — nothing was erased",
                                              "%d parts are back to plain artwork — nothing was erased", n, n);
                              }));
  bar.Group()
      .Caption(i18n::TV("BONE"))
      .Item(kIconItem, action(".detach", kIconDetach, i18n::Mark("Detach"),
                              i18n::Mark("the bone becomes a root and stops following what it hung from"), &barNow::detach,
                              [](Bones& s) {
                                s.edit.ChangingRig(*s.barDoc_);
                                // The lead is made a root by setting its parent to 0.
                                if (s.barDoc_->Rig) s.barDoc_->Rig->SetBoneParent(s.bones.Lead, 0);
                                s.barAct_->Status = i18n::T("detached");
                              }))
      .Item(kIconItem,
            [this](rl::Rectangle q) {
              ui::IconOpts o;
              o.Label = i18n::TV("Turn limit");
              // The limit button is a toggle showing now_.limitOn. It has no run function because
              // the step must open before toggleLimit, which opens none.
              o.Tip = now_.limitTip;
              o.Why = now_.limit;
              o.Disabled = !o.Why.empty();
              if (barCtx_->ToolButton(ui::IdBuf(barID_).Add(".limit"), q, kIconLimit, now_.limitOn, o) &&
                  !o.Disabled) {
                edit.ChangingRig(*barDoc_);
                toggleLimit(*barDoc_);
              }
            })
      .Item(kIconItem, action(".delete", kIconDelete, i18n::Mark("Delete bone"),
                              i18n::Mark("its children move up to its parent, and its parts with them"), &barNow::del,
                              [](Bones& s) {
                                s.edit.ChangingRig(*s.barDoc_);
                                const int n = s.deleteSelectedBones(*s.barDoc_);
                                if (n > 0) s.barAct_->Status = i18n::N("%d bone deleted", "%d bones deleted", n, n);
                              }));
  // The same label is both the Fit text, which sizes the slot, and the button's caption.
  // FreePosing is in the plan key, so flipping it re-solves the widths.
  const std::string_view freeLabel = FreePosing ? i18n::TV("Limits off") : i18n::TV("Limits on");
  bar.Group()
      .Caption(i18n::TV("POSE"))
      .Item(kIconItem, action(".rest", kIconRest, i18n::Mark("Back to rest"), i18n::Mark("every bone returns to where the rig says it lives"),
                              &barNow::rest,
                              [](Bones& s) {
                                s.edit.ChangingRig(*s.barDoc_);
                                if (s.barDoc_->Rig) s.barDoc_->Rig->ClearPose();
                                s.barAct_->Status = i18n::T("back at rest");
                              }))
      .Item(kIconItem,
            [this](rl::Rectangle q) {
              ui::IconOpts o;
              o.Label = i18n::TV("Reach");
              o.Tip = now_.reachTip;
              o.Why = now_.reach;
              o.Disabled = !o.Why.empty();
              if (barCtx_->IconActionOpts(ui::IdBuf(barID_).Add(".reach"), q, kIconReach, o) && !o.Disabled) {
                // The popup is not opened here. The request goes out through the action, together
                // with the button's rect to anchor it and the bone it will edit.
                barAct_->OpenReach = true;
                barAct_->ReachAt = q;
                barAct_->ReachBone = bones.Lead;
              }
            })
      .Fit(freeLabel, [this](rl::Rectangle q) {
        ui::ButtonOpts o;
        o.Tip = FreePosing ? i18n::TV("Every arc is ignored — press to honour them again")
                           : i18n::TV("Every arc is honoured — press to ignore them all");
        if (barCtx_->ButtonOpts(ui::IdBuf(barID_).Add(".freepose"), q,
                                FreePosing ? i18n::TV("Limits off") : i18n::TV("Limits on"), o))
          FreePosing = !FreePosing;
      });
  // The NAME group exists only while something is in hand when the plan is solved; named is in the
  // key, so the group comes and goes with it.
  if (named) {
    bar.Group().Caption(i18n::TV("NAME")).Item(kNameW, [this](rl::Rectangle q) {
      std::string_view name;
      // The lead may have changed after the plan was solved. With nothing in hand the field is not
      // drawn at all.
      if (!nameInHand(*barDoc_, &name)) return;
      auto [typed, committed] = barCtx_->TextInput(ui::IdBuf(barID_).Add(".name"), q, name, i18n::TV("name"));
      // Only a committed edit renames, and rename opens the step itself, so a blank name changes
      // nothing.
      if (committed) rename(*barDoc_, typed);
    });
  }
  bar.Group().Caption(i18n::TV("VIEW")).Item(kIconItem, [this](rl::Rectangle q) {
    ui::IconOpts o;
    o.Label = i18n::TV("Fit view");
    o.Tip = i18n::TV("centres the drawing in the pane at a zoom that fits it");
    if (barCtx_->IconActionOpts(ui::IdBuf(barID_).Add(".recentre"), q, kIconFit, o)) initialised = false;
  });
  // The fill takes the remaining width before the plan is solved for w and stored with its key.
  bar.Fill();
  bar_ = bar.Solve(w);
  barKey_ = k;
  return bar_;
}

std::string_view Bones::readout(const doc::Document& d) {
  // The readout is rebuilt only when the document serial, the rig's names stamp, either lead, the
  // mode or the language (by the address of a translated string) changes.
  const readoutKey k{d.Serial(), rigNamesStamp(d.Rig.get()), bones.Lead, parts.Lead, Mode,
                     i18n::TV("next bone: a root").data()};
  if (k == readoutKey_) return readout_;
  readoutKey_ = k;
  std::string name = selectedName(d);
  // Pose mode shows only what is in hand, since no bone is drawn there.
  if (Mode == BonesPose) {
    readout_ = std::move(name);
    return readout_;
  }
  std::string next = i18n::T("next bone: a root");
  const doc::Rig* rig = d.Rig.get();
  if (const doc::Bone* b = rig ? rig->Bone(bones.Lead) : nullptr) {
    // With bone "knee" under "hip" in hand the readout becomes "knee (under hip)  ·  next bone:
    // under knee". With a part in hand the next bone is still a root.
    next = i18n::Tf("next bone: under %s", b->Name);
    const doc::Bone* parent = rig->Bone(b->Parent);
    name += " ";
    name += parent ? i18n::Tf("(under %s)", parent->Name) : i18n::T("(a root)");
  }
  // When nothing is named, only the next-bone text is shown.
  readout_ = name.empty() ? next : name + "  ·  " + next;
  return readout_;
}

}  // namespace views
