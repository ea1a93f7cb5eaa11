#pragma once
// ui::Context: the immediate-mode state of the one window. Widgets are plain
// calls made while a frame is drawn; each names itself by a dotted id (ids.h)
// and asks the context whether it is under the pointer, pressed or clicked,
// whether it may take input at all, and where its eased values stand. Only
// what this record holds outlives a frame: the owner ids, the live text
// edit, the drag anchor, the click streak, the tooltip timer, the eased
// values and the overlays drawn at the end of the frame.
//
// One context per run, zero-valued at start (no set-up call). Each frame:
// Begin, then widgets, then End. Main thread only.
//
// Case-only twins keep both spellings: `hover` is the toolkit's own hover
// test and `HoverArea` the same for code outside it; `clicked` and `Clicked`
// likewise.
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "input/input.h"
#include "keys/keys.h"
#include "rl/core/types.h"
#include "theme/theme.h"
#include "ui/buttons.h"
#include "ui/chips.h"
#include "ui/controls.h"
#include "ui/device.h"
#include "ui/editfield.h"
#include "ui/slider.h"
#include "ui/textbuf.h"
#include "ui/toggles.h"
#include "ui/treerow.h"

namespace ui {

struct HSV;
struct SelectOpts;
struct FileRow;
struct FileListState;
struct FileListResult;

// The frame's input router, shared by the whole window (Context::Begin
// starts it; actionPressed and the role tests read it).
input::Router& router();

// The text caret shows for this long, then hides as long, from each restart
// of its blink (a key or a click in the field).
inline constexpr double kCaretHalf = 0.5;

// The live text edit.
struct editState {
  std::string id;
  textBuf text;
  double blink = 0;  // when the caret blink restarted
  float scroll = 0;  // horizontal scroll of the field
  bool dragging = false;
  // The character a block caret covers: the one at the caret, a space at the
  // end of a text, the placeholder's first character in an empty text.
  char32_t caretUnder(std::string_view placeholder) const;
};

struct animState {
  float v = 0;
  float vel = 0;
  uint64_t frame = 0;  // the animFrame of the last write
  bool moving = false;
};

// A tooltip's texts: a title line and a body. Views: the strings must live
// until the control's call returns (a disabled body lives in frame scratch).
struct tipText {
  std::string_view name;
  std::string_view body;
};

// What ctlInput needs of a control.
struct ctlSpec {
  bool Disabled = false;
  std::string_view Label;
  std::string_view Tip;
  std::string_view Why;
};

struct ctlResult {
  bool clicked = false;
  theme::State state = theme::State::Rest;
  tipText tip;
};

class Context {
 public:
  rl::Vector2 Mouse{};       // pointer, window units
  rl::Vector2 MouseDelta{};  // pointer motion since the previous frame
  float Wheel = 0;           // WheelV's larger component (vertical on a tie)
  bool NoTooltips = false;   // never show tooltips
  bool NoHover = false;      // the pointer is reported far outside the window
  rl::Vector2 WheelV{};      // wheel on both axes
  bool WheelPrecise = false;

  // ---- frame cycle ----
  // Polls the device (with NoHover copied in) and calls BeginWith.
  void Begin();
  void BeginWith(input::Frame frame);
  // Runs the overlays, ends a left press, restarts the tooltip timer when
  // the hovered id changed, and sets the cursor when the wanted one changed.
  void End();

  // ---- this frame's input (nothing consumed) ----
  const input::Frame& Frame() const;
  bool MousePressed(int button) const;
  bool MouseDown(int button) const;
  bool MouseReleased(int button) const;
  bool KeyPressed(keys::Key k) const;
  bool KeyRepeated(keys::Key k) const;
  // The pointer's positions this frame in order, the last being Mouse:
  // every one the window system reported, or Mouse alone when it reported
  // none. A drag that follows the hand takes the part of it its button was
  // held for:
  std::span<const input::Vec2> MousePath() const;
  // - a drag already held: the positions up to the button's release of this
  //   frame (all of them when it was not released);
  std::span<const input::Vec2> MouseDragPath(int button) const;
  // - a drag starting this frame: the positions after the button's press
  //   (from the first when it was not pressed) up to its release when that
  //   came later.
  std::span<const input::Vec2> MousePressPath(int button) const;
  // Where the pointer was when the button went down this frame; Mouse when
  // it did not.
  rl::Vector2 MousePressedAt(int button) const;
  // The typed characters, for the first asker of the frame.
  std::vector<char32_t> takeChars();
  bool WindowFocused() const { return dev_.focused; }

  // ---- ownership and pointer ----
  // The first owner set decides: grab, else frame lock, else focus.
  bool Available(std::string_view id) const;
  bool hover(std::string_view id, rl::Rectangle r);
  bool HoverArea(std::string_view id, rl::Rectangle r) { return hover(id, r); }
  bool press(std::string_view id, rl::Rectangle r);
  bool clicked(std::string_view id, rl::Rectangle r);
  bool Clicked(std::string_view id, rl::Rectangle r) { return clicked(id, r); }
  bool Hot(std::string_view id) const { return hot_ == id; }
  bool Active(std::string_view id) const { return active_ == id; }
  void GrabMouse(std::string_view id) { grab_.assign(id); }
  void ReleaseMouse() { grab_.clear(); }
  bool Grabbed(std::string_view id) const { return grab_ == id; }
  void SetFrameLock(std::string_view id) { frameLock_.assign(id); }
  void SetCursor(int32_t code) { cursorWant_ = code; }
  int32_t Cursor() const { return cursorWant_; }

  // Runs fn with hover limited to r (within any hit box in force); the
  // previous hit box comes back also when fn unwinds.
  template <class Fn>
  void WithHitBox(rl::Rectangle r, Fn&& fn) {
    HitBoxScope scope(*this, r);
    fn();
  }
  // Clip and hit box together: a region that neither draws nor hovers
  // outside r.
  template <class Fn>
  void Surface(rl::Rectangle r, Fn&& fn);

  // Queues an overlay for End. Keep captures small (a pointer or two): a
  // larger callable makes the queue allocate.
  void Defer(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }

  // Counts a click on id: 1, 2 or 3 for quick clicks (each within 0.35 s of
  // the previous), then 1 again.
  int clickStreak(std::string_view id);
  bool registerClick(std::string_view id) { return clickStreak(id) == 2; }
  bool DoubleClicked(std::string_view id) { return registerClick(id); }
  // id is hot and has been rested on for [0.45 s, 6.45 s).
  bool hovered(std::string_view id) const;

  // ---- eased values (first request settles at the target) ----
  float ease(std::string_view key, float target, float speed);
  float easeExp(std::string_view key, float target, float rate);
  float easeSpring(std::string_view key, float target, float frequency, float damping);
  float EaseSpring(std::string_view key, float target) { return easeSpring(key, target, 3.2f, 0.55f); }
  rl::Rectangle easeRectExp(std::string_view key, rl::Rectangle r, float rate);

  // ---- pacing ----
  // A press, grab or drag is held, or an eased value was left short of its
  // target: the next frame draws something new. A text edit alone is not
  // moving: its caret changes only when it blinks (CaretPhase), nor is a
  // tooltip's timer: it turns at TipTurnIn's times.
  bool Moving() const;
  // The blink of the edited text's caret: how many half periods have passed
  // since it restarted (the caret shows on even ones), -1 while no text is
  // edited; CaretFlipIn is the time in seconds to the next half period (-1
  // while no text is edited).
  int64_t CaretPhase() const;
  double CaretFlipIn() const;
  // The same phase when the edited field lies in one of these scopes, else -1.
  int64_t CaretPhaseIn(std::span<const std::string_view> scopes) const;
  // Some eased value changed in this frame.
  bool EasedMoved() const { return easedMoved_; }
  // The control whose tooltip this frame shows, empty when none.
  std::string_view TipShown() const { return tipUp_; }
  // Something of these scopes is live: held, dragged, or an eased value
  // moving. A text field being edited is not: its caret blinks at
  // CaretPhaseIn's times; nor a tooltip: it comes and goes at TipPhaseIn's.
  bool Busy(std::span<const std::string_view> scopes) const;
  // The tooltip timer of the control the pointer rests on, as it stands
  // once this frame ends (a pointer arriving on a control starts it at End):
  // 0 while its tooltip waits for the delay, 1 while it shows, 2 once it has
  // hidden; -1 when the pointer rests on no control that has a tooltip, on
  // one that an owner of the pointer (an open menu or dialog, a grab) keeps
  // it from, or tooltips are off. TipPhaseIn: the same when that control
  // lies in one of these scopes, else -1. TipTurnIn: seconds until the
  // phase turns next, -1 when it never will by itself.
  int TipPhase() const;
  int TipPhaseIn(std::span<const std::string_view> scopes) const;
  double TipTurnIn() const;
  // For a pane not drawn this frame, which would have drawn what it drew
  // before: the tooltip of its control that showed in the last frame shows
  // on, as long as the timer lets it.
  void KeepTip(std::span<const std::string_view> scopes);
  bool Stirred() const { return dev_.Stirred(); }

  // ---- the live text edit ----
  void StartEdit(std::string_view id, std::string_view text);
  void StopEdit();
  bool Editing(std::string_view id) const { return !edit_.id.empty() && edit_.id == id; }
  bool EditingAny() const { return !edit_.id.empty(); }
  editState& Edit() { return edit_; }

  // ---- the one-line text field (editfield.cpp) ----
  // The live text while id is edited, else fallback.
  std::string EditValue(std::string_view id, std::string_view fallback) const;
  // The idle field (a click starts editing with the caret under the
  // pointer); while id is edited, EditFieldOpts. Idle: ("", 0).
  std::pair<std::string, int> TextInputOpts(std::string_view id, rl::Rectangle r, std::string_view text,
                                            std::string_view placeholder, const FieldOpts& o);
  std::pair<std::string, bool> TextInput(std::string_view id, rl::Rectangle r, std::string_view text,
                                         std::string_view placeholder);
  // One frame of the live editor: (text, 0) while editing, (text, 1 or 2)
  // when committed, ("", 0) when cancelled or when id is not edited.
  std::pair<std::string, int> EditFieldOpts(std::string_view id, rl::Rectangle r, const FieldOpts& o);
  std::pair<std::string, bool> EditField(std::string_view id, rl::Rectangle r);
  // The editor's steps, in frame order.
  float editOrigin(rl::Rectangle r, const FieldOpts& o);
  void editKeys(const FieldOpts& o);
  void editMouse(std::string_view id, rl::Rectangle r, float origin);
  void trackCaret(rl::Rectangle inner, const FieldOpts& o);
  void drawEditField(rl::Rectangle r, rl::Rectangle inner, float origin, const FieldOpts& o);
  void drawCaret(rl::Rectangle inner, float cx, float ty, const FieldOpts& o);
  int editEnd(std::string_view id, rl::Rectangle r, const FieldOpts& o);

  // ---- the file list (filelist.cpp) ----
  // One frame of the list over rows in the caller's order; sortCol and
  // descending only light a header.
  FileListResult FileList(std::string_view id, rl::Rectangle r, std::span<const FileRow> rows, int sortCol,
                          bool descending, FileListState* st);
  void fileRow(std::string_view id, rl::Rectangle row, const FileRow& fr, bool stripe, FileListState* st,
               FileListResult* res);
  void fileKeys(std::string_view id, rl::Rectangle body, std::span<const FileRow> rows, FileListState* st,
                FileListResult* res);

  // ---- toolbars and button groups (bar.cpp, buttongroup.cpp) ----
  // A toolbar's on/off key; true when clicked (the caller flips its state).
  bool Toggle(std::string_view id, rl::Rectangle r, std::string_view label, bool on);
  // The 3 x 3 anchor picker; true when a click moved *selected.
  bool AnchorGrid(std::string_view id, rl::Rectangle r, int* selected);

  // ---- columns, scrolling and the colour disc ----
  // A draggable bar at area.x + *width setting a left panel's width within
  // [lo, hi] (hi below lo counts as lo); the width is clamped and written
  // back every frame. True while dragged.
  bool VDivider(std::string_view id, rl::Rectangle area, float* width, float lo, float hi);
  // The wheel amount this area takes (marking the wheel taken), or 0.
  float takeWheelFor(std::string_view id, rl::Rectangle r, float off, float max);
  // Applies a taken wheel to *off (10 px a unit for a precise wheel, else
  // step), then clamps *off to the content; whether the wheel was taken.
  bool ScrollByWheel(std::string_view id, rl::Rectangle r, float* off, float content, float view, float step);
  // The thumb along r's right edge (r's height is the view); true while
  // dragged and in the frame of the press. Content that fits sets *off to 0.
  bool Scrollbar(std::string_view id, rl::Rectangle r, float* off, float content);
  // A list row's background: selected, else hot, else striped, else none.
  void ListRowBg(std::string_view id, rl::Rectangle r, bool selected, bool stripe);
  // The hue / saturation disc; true while a drag sets col's H and S.
  bool ColorDisc(std::string_view id, rl::Rectangle r, HSV* col);

  // ---- sliders and number boxes (slider.cpp); each returns whether the value changed ----
  // (The member hides the options type: write ui::SliderOpts.)
  bool SliderOpts(std::string_view id, rl::Rectangle r, std::string_view label, float* value, float min, float max,
                  const ui::SliderOpts& o);
  bool Slider(std::string_view id, rl::Rectangle r, std::string_view label, float* value, float min, float max);
  // The value is carried as a float and written back rounded (halves away
  // from zero); a change is reported only when the integer differs.
  bool SliderIntOpts(std::string_view id, rl::Rectangle r, std::string_view label, int* value, int min, int max,
                     const ui::SliderOpts& o);
  bool SliderInt(std::string_view id, rl::Rectangle r, std::string_view label, int* value, int min, int max);
  bool slider(std::string_view id, rl::Rectangle r, std::string_view label, float* value, const SliderRange& rg,
              const ui::SliderOpts& o);
  // The readout that becomes a text field when clicked.
  bool numberBox(std::string_view id, rl::Rectangle r, float* value, int digits, const SliderRange& rg);

  // ---- row buttons, checkboxes and switches (toggles.cpp); each returns the click ----
  // A row's icon: RowSelected under the pointer, the icon in hoverCol then.
  bool IconButtonOpts(std::string_view id, rl::Rectangle r, Icon icon, rl::Color hoverCol, const IconOpts& o);
  bool IconButton(std::string_view id, rl::Rectangle r, Icon icon, rl::Color hoverCol);
  // No tooltip; the caller flips its own value.
  bool RowToggle(std::string_view id, rl::Rectangle r, Icon icon, bool on, rl::Color c);
  // Flips *value on a click. (The member hides the options type: write
  // ui::CheckboxOpts.)
  bool CheckboxOpts(std::string_view id, rl::Rectangle r, std::string_view label, bool* value,
                    const ui::CheckboxOpts& o);
  bool Checkbox(std::string_view id, rl::Rectangle r, std::string_view label, bool* value);
  // The whole row clicks and flips *value.
  bool SwitchRowOpts(std::string_view id, rl::Rectangle r, std::string_view label, std::string_view note,
                     bool* value, const SwitchOpts& o);
  bool SwitchRow(std::string_view id, rl::Rectangle r, std::string_view label, std::string_view note, bool* value);
  // The live switch centred in r; its knob eases under the key id (shown
  // settled on its first draw).
  void drawSwitch(std::string_view id, bool on, rl::Rectangle r);

  // ---- tree rows (treerow.cpp) ----
  // The rows whose key is current are drawn selected; *off is the scroll.
  TreeResult Tree(std::string_view id, rl::Rectangle r, std::span<const TreeRow> rows, std::string_view current,
                  float* off);
  TreeResult treeRow(std::string_view id, const TreeRow& row, rl::Rectangle r, bool selected, bool striped);
  // How far a row is drawn from its slot while it slides to a new index.
  float slotDrift(std::string_view id, std::string_view key, int index);
  bool treeBox(std::string_view id, rl::Rectangle r, bool on);

  // ---- the select button (select.cpp) ----
  // The button family's fill, the soft ring on hover and press when the
  // family has no border (else the border), then the chip's inside. (The
  // member hides the options type: write ui::SelectOpts.)
  bool SelectButtonOpts(std::string_view id, rl::Rectangle r, std::string_view label, const ui::SelectOpts& o);
  bool SelectButton(std::string_view id, rl::Rectangle r, std::string_view label, const painter& lead = {},
                    float leadW = 0);

  // ---- split button, tiles and links (chips.cpp) ----
  // 0 nothing, 1 the main part (id.main) clicked, 2 the menu part (id.menu).
  int SplitButton(std::string_view id, rl::Rectangle r, Icon icon, const SplitOpts& o);
  bool TileButton(std::string_view id, rl::Rectangle r, Icon icon, std::string_view label, std::string_view tip);
  // Only the link box takes the pointer. (The member hides the options
  // type: write ui::LinkOpts.)
  bool LinkOpts(std::string_view id, rl::Rectangle r, std::string_view text, const ui::LinkOpts& o);

  // ---- key actions and mouse roles (keyroles.cpp) ----
  bool ActionPressed(keys::Context ctx, std::string_view action) const;
  bool Take(std::string_view action);
  template <class Fn>
  void InContext(keys::Context ctx, Fn&& fn) {
    router().In(input::Layer{{}, 0, ctx, 0, 0}, std::forward<Fn>(fn));
  }
  bool RoleArmed(std::string_view role) const;
  bool RolePressed(std::string_view role) const;
  bool RoleButtonDown(std::string_view role) const;
  keys::Button RoleButton(std::string_view role) const;
  // The lowest key that went down this frame with the frame's modifiers;
  // nothing while a text edit is live.
  std::pair<keys::Chord, bool> CapturedChord() const;

  // ---- controls (controls.cpp) ----
  // The common input step of every control.
  ctlResult ctlInput(std::string_view id, rl::Rectangle r, const ctlSpec& spec, bool on);
  // A control's tooltip: shown while hovered(id), drawn at the end of the
  // frame. Tooltip(id, body) has no title line.
  void tooltip(std::string_view id, std::string_view name, std::string_view body);
  void Tooltip(std::string_view id, std::string_view body) { tooltip(id, {}, body); }
  void showTip(std::string_view id, tipText t) { tooltip(id, t.name, t.body); }
  // 0 nothing, 1 clicked, 2 clicked with Ctrl held. flags: 1 selected, 2 the
  // corner wedge.
  int Swatch(std::string_view id, rl::Rectangle r, rl::Color c, int flags);

  // ---- push and icon buttons (buttons.cpp); each returns the click ----
  // The push button: input, colours, glow, fill, frame, label, then the
  // tooltip. (The member hides the options type: write ui::ButtonOpts.)
  bool ButtonOpts(std::string_view id, rl::Rectangle r, std::string_view label, const ui::ButtonOpts& o);
  bool Button(std::string_view id, rl::Rectangle r, std::string_view label);
  // Icon keys in the icon colours at RadiusControl, tooltip after drawing.
  bool IconActionOpts(std::string_view id, rl::Rectangle r, Icon icon, const IconOpts& o);
  bool IconAction(std::string_view id, rl::Rectangle r, Icon icon);
  // The same with the caller's content in the state's glyph colour.
  bool MarkAction(std::string_view id, rl::Rectangle r, const painter& content, const IconOpts& o);
  // The current tool shows On (OnHover under the pointer); RadiusTool; the
  // tooltip is asked for before drawing.
  bool ToolButton(std::string_view id, rl::Rectangle r, Icon icon, bool on, const IconOpts& o);
  // An on/off key in the toggle colours; the caller flips its flag on a click.
  bool IconToggleOpts(std::string_view id, rl::Rectangle r, Icon icon, bool on, const IconOpts& o);
  // Pane chrome: the whole of r takes the pointer, the key is paneKey(r) in
  // the tinted colours at RadiusKey.
  bool PaneButtonOpts(std::string_view id, rl::Rectangle r, Icon icon, rl::Color tint, const IconOpts& o);
  bool PaneButton(std::string_view id, rl::Rectangle r, Icon icon, rl::Color tint);

  // ---- read-only views for the shell and tests ----
  std::string_view HotID() const { return hot_; }
  std::string_view ActiveID() const { return active_; }
  std::string_view GrabID() const { return grab_; }
  std::string_view FocusID() const { return focus_; }
  std::string_view FrameLockID() const { return frameLock_; }
  std::string_view TipUp() const { return tipUp_; }
  // The texts of the tooltip last asked for (read them while TipUp is set).
  std::string_view TipTitle() const { return tip_.name; }
  std::string_view TipBody() const { return tip_.body; }
  int32_t CursorShown() const { return cursorShown_; }
  size_t EasedCount() const { return anim_.size(); }
  bool WheelTaken() const { return wheelTaken_; }
  void TakeWheel() { wheelTaken_ = true; }
  bool LonePaneMovable() const { return lonePaneMovable_; }
  void SetLonePaneMovable(bool v) { lonePaneMovable_ = v; }

  // The slider and scrollbar drag.
  std::string_view DragID() const { return dragID_; }
  void SetDrag(std::string_view id, float x, float y, float v, bool fine) {
    dragID_.assign(id);
    dragX_ = x;
    dragY_ = y;
    dragV_ = v;
    dragFine_ = fine;
  }

 private:
  class HitBoxScope {
   public:
    HitBoxScope(Context& c, rl::Rectangle r);
    ~HitBoxScope();
    HitBoxScope(const HitBoxScope&) = delete;
    HitBoxScope& operator=(const HitBoxScope&) = delete;

   private:
    Context& c_;
    rl::Rectangle box_;
    bool set_;
  };

  bool iconKey(std::string_view id, rl::Rectangle r, const painter& content, const IconOpts& o);
  bool onKey(std::string_view id, rl::Rectangle r, Icon icon, bool on, const IconOpts& o,
             theme::Control (*family)(theme::State), float radius);
  // The tooltip timer as it stands once this frame ends (TipPhase).
  struct tipTimer {
    std::string_view id;
    int phase = -1;
    double rest = 0;  // seconds the pointer has rested on it
  };
  tipTimer tipTimerNow() const;
  animState* animEntry(std::string_view key, float target);
  double now() const;
  float step() const;

  Device dev_;
  input::Vec2 mouseOne_;  // Mouse, as the path of a frame without one
  std::string hot_, active_, grab_, focus_, frameLock_;
  rl::Rectangle hitBox_{};
  bool hitBoxSet_ = false;
  bool wheelTaken_ = false;
  int32_t cursorWant_ = 0, cursorShown_ = 0;
  bool lonePaneMovable_ = false;
  std::vector<std::function<void()>> deferred_;
  editState edit_;
  std::string dragID_;
  bool dragFine_ = false;
  float dragX_ = 0, dragY_ = 0, dragV_ = 0;
  std::string lastClickID_;
  double lastClickTime_ = 0;
  int clickRun_ = 0;
  std::string hoverID_;
  double hoverSince_ = 0;
  // The hovered control has a tooltip (it asked for one while hot).
  bool hoverTips_ = false;
  // The control that asked for a tooltip this frame while hot, whether or
  // not its delay had passed.
  std::string tipAsked_;
  std::string tipUp_;
  std::string tipWas_;  // tipUp_ of the frame before
  std::map<std::string, animState, std::less<>> anim_;
  uint64_t animFrame_ = 0;
  bool easedMoved_ = false;

  // The tooltip queued this frame (its texts kept here, so that the overlay
  // captures only the context).
  struct TipOverlay {
    rl::Rectangle box{};
    tipShape shape;
    std::string name, body;
  } tip_;
};

// Makes the platform collect pending input events (between naps).
void PollDevices();
// The same, but blocks first until input arrives or seconds have passed.
void WaitDevices(double seconds);

}  // namespace ui

#include "ui/draw.h"

namespace ui {

template <class Fn>
void Context::Surface(rl::Rectangle r, Fn&& fn) {
  Clip(r, [&] { WithHitBox(r, fn); });
}

}  // namespace ui
