#include "ui/context.h"
#include "ui/framedump.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/draw.h"
#include "ui/ids.h"
#include "ui/keyroles.h"
#include "ui/text.h"

namespace ui {
namespace {

constexpr double kStreakGap = 0.35;
constexpr double kTipDelay = 0.45;
constexpr double kTipEnd = 6.45;
constexpr float kMaxStep = 1.0f / 30;
constexpr float kSnap = 0.5f;

// The presses and releases of keys and buttons in a frame, and a turn of
// the wheel, for the frame dump's count of the input taken in.
int inputEvents(const input::Frame& f) {
  int n = 0;
  for (int k = 1; k <= keys::KeyCount; ++k)
    n += int(f.Pressed.Has(keys::Key{k})) + int(f.Released.Has(keys::Key{k}));
  for (int b = 1; b <= 3; ++b) n += int(f.BtnPressed.Has(b)) + int(f.BtnReleased.Has(b));
  return n + int(f.Wheel.X != 0 || f.Wheel.Y != 0);
}

}  // namespace

input::Router& router() {
  static input::Router r;
  return r;
}

void PollDevices() { platform.PollInputEvents(); }
void WaitDevices(double seconds) { platform.WaitInputEvents(seconds); }

double Context::now() const { return platform.GetTime(); }

float Context::step() const { return std::min(platform.GetFrameTime(), kMaxStep); }

// ---- frame cycle ----------------------------------------------------------------

void Context::Begin() {
  dev_.NoHover = NoHover;
  BeginWith(dev_.Poll());
}

void Context::BeginWith(input::Frame frame) {
  const bool anyHeld = frame.BtnDown.Has(1) || frame.BtnDown.Has(2) || frame.BtnDown.Has(3);
  StartFrameDumpFromEnv();
  if (FrameDump* d = Dumping()) d->BeginFrame(inputEvents(frame));
  Mouse = {frame.Mouse.X, frame.Mouse.Y};
  MouseDelta = {frame.Delta.X, frame.Delta.Y};
  WheelV = {frame.Wheel.X, frame.Wheel.Y};
  Wheel = std::fabs(WheelV.x) > std::fabs(WheelV.y) ? WheelV.x : WheelV.y;
  WheelPrecise = frame.Precise;
  mouseOne_ = frame.Mouse;
  router().Begin(std::move(frame), Keymap());

  hot_.clear();
  // Swapped, not copied: an idle frame allocates nothing.
  tipWas_.swap(tipUp_);
  tipUp_.clear();
  tipAsked_.clear();
  wheelTaken_ = false;
  deferred_.clear();
  // Room from the first frame on for what a tooltip coming up adds, so that
  // it comes up, while the pointer rests, without allocating.
  if (deferred_.capacity() < 32) {
    deferred_.reserve(32);
    tipUp_.reserve(64);
    tip_.name.reserve(128);
    tip_.body.reserve(512);
  }
  cursorWant_ = 0;
  ResetFrameScratch();

  ++animFrame_;
  easedMoved_ = false;
  std::erase_if(anim_, [&](const auto& e) { return animFrame_ - e.second.frame > 2; });

  frameLock_.clear();
  if (!grab_.empty() && !anyHeld) grab_.clear();
}

void Context::End() {
  // Overlays added while these run are not run (and are dropped at the next
  // Begin); each is moved out before it runs, so growing the list cannot
  // pull it from under its own call.
  if (FrameDump* d = Dumping()) d->CloseControl();
  const size_t n = deferred_.size();
  for (size_t i = 0; i < n; ++i) {
    std::function<void()> fn = std::move(deferred_[i]);
    if (fn) fn();
  }
  deferred_.clear();
  if (MouseReleased(1)) {
    active_.clear();
    dragID_.clear();
  }
  if (hot_ != hoverID_ && (!hot_.empty() || MouseDelta.x != 0 || MouseDelta.y != 0)) {
    hoverID_ = hot_;
    hoverSince_ = now();
    hoverTips_ = false;
  }
  // A control that is not drawn (its pane kept) does not ask: what it asked
  // before holds.
  if (!hoverID_.empty() && tipAsked_ == hoverID_) hoverTips_ = true;
  if (cursorWant_ != cursorShown_) {
    cursorShown_ = cursorWant_;
    platform.SetMouseCursor(cursorWant_);
  }
}

// ---- input ------------------------------------------------------------------------

const input::Frame& Context::Frame() const { return router().Frame(); }
bool Context::MousePressed(int b) const { return Frame().BtnPressed.Has(b); }
bool Context::MouseDown(int b) const { return Frame().BtnDown.Has(b); }
bool Context::MouseReleased(int b) const { return Frame().BtnReleased.Has(b); }
bool Context::KeyPressed(keys::Key k) const { return Frame().Pressed.Has(k); }
bool Context::KeyRepeated(keys::Key k) const { return Frame().Pressed.Has(k) || Frame().Repeated.Has(k); }
std::vector<char32_t> Context::takeChars() { return router().TakeChars(); }

std::span<const input::Vec2> Context::MousePath() const {
  const std::span<const input::Vec2> p = Frame().Path;
  return p.empty() ? std::span<const input::Vec2>(&mouseOne_, 1) : p;
}

std::span<const input::Vec2> Context::MouseDragPath(int b) const {
  const input::Frame& f = Frame();
  if (f.Path.empty() || !input::ButtonSet::Valid(b) || !MouseReleased(b)) return MousePath();
  return f.Path.first(std::min<size_t>(f.PathAtRelease[size_t(b)], f.Path.size()));
}

std::span<const input::Vec2> Context::MousePressPath(int b) const {
  const input::Frame& f = Frame();
  if (f.Path.empty() || !input::ButtonSet::Valid(b)) return MousePath();
  const size_t n = f.Path.size();
  const size_t from = MousePressed(b) ? std::min<size_t>(f.PathAtPress[size_t(b)], n) : 0;
  size_t to = n;
  // Released and up at the end: the release came after the press.
  if (MouseReleased(b) && !MouseDown(b)) to = std::clamp<size_t>(f.PathAtRelease[size_t(b)], from, n);
  return f.Path.subspan(from, to - from);
}

rl::Vector2 Context::MousePressedAt(int b) const {
  const input::Frame& f = Frame();
  if (f.Path.empty() || !input::ButtonSet::Valid(b) || !MousePressed(b)) return Mouse;
  const size_t k = std::min<size_t>(f.PathAtPress[size_t(b)], f.Path.size());
  // Pressed before the pointer moved this frame: where the last frame left it.
  if (k == 0) return {Mouse.x - MouseDelta.x, Mouse.y - MouseDelta.y};
  return {f.Path[k - 1].X, f.Path[k - 1].Y};
}

// ---- ownership and pointer ------------------------------------------------------------

bool Context::Available(std::string_view id) const {
  if (!grab_.empty()) return inScope(id, grab_);
  if (!frameLock_.empty()) return inScope(id, frameLock_);
  if (!focus_.empty()) return inScope(id, focus_);
  return true;
}

bool Context::hover(std::string_view id, rl::Rectangle r) {
  if (!Available(id)) return false;
  if (hitBoxSet_ && !Inside(Mouse, hitBox_)) return false;
  if (!Inside(Mouse, r)) return false;
  hot_.assign(id);
  return true;
}

bool Context::press(std::string_view id, rl::Rectangle r) {
  if (hover(id, r) && MousePressed(1)) active_.assign(id);
  return active_ == id;
}

bool Context::clicked(std::string_view id, rl::Rectangle r) {
  const bool c = press(id, r) && hot_ == id && MouseReleased(1);
  NoteControl(*this, DumpKind(), id, r, DumpOn(), false);
  return c;
}

Context::HitBoxScope::HitBoxScope(Context& c, rl::Rectangle r) : c_(c), box_(c.hitBox_), set_(c.hitBoxSet_) {
  c.hitBox_ = set_ ? Intersect(box_, r) : r;
  c.hitBoxSet_ = true;
}

Context::HitBoxScope::~HitBoxScope() {
  c_.hitBox_ = box_;
  c_.hitBoxSet_ = set_;
}

// Clicks are timed by when their presses came, not by when a frame took
// them in, so that a double click stays one however slow the frames around
// it. The window layer knows a press came between two polls: the gap runs
// from the latest the first click can have come (the frame that took it)
// to the earliest the next one can have.
int Context::clickStreak(std::string_view id) {
  const input::Frame& f = Frame();
  const bool timed = f.PressTime >= 0;
  const double came = timed ? f.PressTime : now();
  if (lastClickID_ == id && came - lastClickTime_ <= kStreakGap && clickRun_ < 3) {
    ++clickRun_;
  } else {
    clickRun_ = 1;
  }
  lastClickID_.assign(id);
  lastClickTime_ = timed ? std::max(f.Time, came) : came;
  return clickRun_;
}

bool Context::hovered(std::string_view id) const {
  if (hot_ != id || hoverID_ != id) return false;
  const double rest = now() - hoverSince_;
  return rest >= kTipDelay && rest < kTipEnd;
}

// ---- eased values ------------------------------------------------------------------

animState* Context::animEntry(std::string_view key, float target) {
  auto it = anim_.find(key);
  if (it == anim_.end()) it = anim_.emplace(std::string(key), animState{target, 0, 0, false}).first;
  it->second.frame = animFrame_;
  return &it->second;
}

float Context::ease(std::string_view key, float target, float speed) {
  animState* a = animEntry(key, target);
  const float was = a->v;
  const float s = speed * step();
  if (target > a->v) {
    a->v = std::min(a->v + s, target);
  } else if (target < a->v) {
    a->v = std::max(a->v - s, target);
  }
  a->vel = 0;
  a->moving = a->v != target;
  if (a->v != was) easedMoved_ = true;
  return a->v;
}

float Context::easeExp(std::string_view key, float target, float rate) {
  animState* a = animEntry(key, target);
  const float was = a->v;
  const double k = 1 - std::exp(-double(rate) * double(step()));
  a->v = float(double(a->v) + double(target - a->v) * k);
  if (std::fabs(target - a->v) < kSnap) a->v = target;
  a->vel = 0;
  a->moving = a->v != target;
  if (a->v != was) easedMoved_ = true;
  return a->v;
}

float Context::easeSpring(std::string_view key, float target, float frequency, float damping) {
  animState* e = animEntry(key, target);
  const float was = e->v;
  const double w = 2 * std::numbers::pi * double(frequency);
  const double acc = -2 * double(damping) * w * double(e->vel) - w * w * double(e->v - target);
  const float dt = step();
  e->vel = float(double(e->vel) + acc * double(dt));
  e->v = e->v + e->vel * dt;
  if (std::fabs(target - e->v) < kSnap && std::fabs(e->vel) < kSnap) {
    e->v = target;
    e->vel = 0;
  }
  e->moving = e->v != target || e->vel != 0;
  if (e->v != was) easedMoved_ = true;
  return e->v;
}

rl::Rectangle Context::easeRectExp(std::string_view key, rl::Rectangle r, float rate) {
  const auto part = [&](std::string_view suffix, float v) { return easeExp(IdBuf(key).Add(suffix), v, rate); };
  return {part(".x", r.x), part(".y", r.y), part(".w", r.width), part(".h", r.height)};
}

// ---- pacing --------------------------------------------------------------------------

bool Context::Moving() const {
  if (!active_.empty() || !grab_.empty() || !dragID_.empty()) return true;
  return std::any_of(anim_.begin(), anim_.end(), [](const auto& e) { return e.second.moving; });
}

bool Context::Busy(std::span<const std::string_view> scopes) const {
  const auto in = [](const std::string& owner, std::string_view s) { return !owner.empty() && inScope(owner, s); };
  for (std::string_view s : scopes) {
    if (in(active_, s) || in(grab_, s) || in(dragID_, s)) return true;
  }
  for (const auto& [key, a] : anim_) {
    if (!a.moving) continue;
    for (std::string_view s : scopes) {
      if (inScope(key, s)) return true;
    }
  }
  return false;
}

Context::tipTimer Context::tipTimerNow() const {
  if (NoTooltips) return {};
  // End starts the timer over for a control the pointer arrived on in this
  // frame, after the panes have been drawn and noted.
  if (hot_ != hoverID_ && (!hot_.empty() || MouseDelta.x != 0 || MouseDelta.y != 0)) {
    if (hot_.empty() || tipAsked_ != hot_) return {};
    return {hot_, 0};
  }
  if (hoverID_.empty() || !(hoverTips_ || tipAsked_ == hoverID_)) return {};
  // The control stays the one rested on while a menu or dialog that owns
  // the pointer is up over it, but it cannot show its tooltip then: its
  // timer does not run for anyone (a pane under the menu is not drawn
  // again for it, and no nap is cut short).
  if (!Available(hoverID_)) return {};
  const double rest = now() - hoverSince_;
  return {hoverID_, rest < kTipDelay ? 0 : rest < kTipEnd ? 1 : 2, rest};
}

int Context::TipPhase() const { return tipTimerNow().phase; }

int Context::TipPhaseIn(std::span<const std::string_view> scopes) const {
  const tipTimer t = tipTimerNow();
  if (t.phase < 0) return -1;
  for (std::string_view s : scopes)
    if (inScope(t.id, s)) return t.phase;
  return -1;
}

double Context::TipTurnIn() const {
  const tipTimer t = tipTimerNow();
  // Turned after this frame's input came, while the frame was drawn with the
  // phase before: due at once.
  const double drawn = Frame().Time - hoverSince_;
  if (t.phase >= 0 && t.id == hoverID_ && drawn >= 0 && t.phase != (drawn < kTipDelay ? 0 : drawn < kTipEnd ? 1 : 2))
    return 0;
  if (t.phase == 0) return kTipDelay - t.rest;
  if (t.phase == 1) return kTipEnd - t.rest;
  return -1;
}

void Context::KeepTip(std::span<const std::string_view> scopes) {
  if (!tipUp_.empty() || tipWas_.empty() || tipWas_ != hoverID_ || TipPhase() != 1) return;
  // No scopes: the caller knows the control lies in its pane (the pointer
  // rests there), whatever the control's id.
  if (!scopes.empty() &&
      std::none_of(scopes.begin(), scopes.end(), [&](std::string_view s) { return inScope(tipWas_, s); }))
    return;
  tipUp_.assign(tipWas_);
  Defer([this] { drawTip(tip_.box, tip_.shape, tip_.name, tip_.body); });
}

int64_t Context::CaretPhase() const {
  if (edit_.id.empty()) return -1;
  const double since = now() - edit_.blink;
  return since < 0 ? 0 : int64_t(std::floor(since / kCaretHalf));
}

double Context::CaretFlipIn() const {
  if (edit_.id.empty()) return -1;
  const double since = now() - edit_.blink;
  return since < 0 ? -since : kCaretHalf * double(CaretPhase() + 1) - since;
}

int64_t Context::CaretPhaseIn(std::span<const std::string_view> scopes) const {
  if (edit_.id.empty()) return -1;
  for (std::string_view s : scopes)
    if (inScope(edit_.id, s)) return CaretPhase();
  return -1;
}

// ---- the live text edit ---------------------------------------------------------------

void Context::StartEdit(std::string_view id, std::string_view text) {
  if (edit_.dragging && grab_ == edit_.id) grab_.clear();  // the replaced edit's drag ends with it
  edit_.id.assign(id);
  edit_.text = newTextBuf(text);
  edit_.text.selectAll();
  edit_.blink = now();
  edit_.scroll = 0;
  edit_.dragging = false;
  focus_.assign(id);
}

void Context::StopEdit() {
  if (edit_.dragging && grab_ == edit_.id) grab_.clear();
  edit_ = editState{};
  focus_.clear();
}

}  // namespace ui
