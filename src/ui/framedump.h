#pragma once
// The frame dump: what each presented frame shows, as one JSON line a frame,
// for tests that drive the program from outside (tests/support/framedump.h
// describes the line for their readers). Off unless the environment variable
// VORLIE_FRAME_DUMP names a file when the first frame begins; never on in an
// ordinary run.
//
// While it is off, Dumping() is null and every hook below is one test of a
// pointer: an idle frame allocates nothing for it. While it is on, the
// widgets tell it what they drew (Context::noteControl, the text primitive),
// each item in window pixels as far as it is visible through the clips in
// force. Items drawn while a pane is drawn (DumpPane) belong to that pane and
// are kept until the pane is drawn again, since a pane the redraw memo leaves
// alone runs none of its widgets but still shows them. Main thread only.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rl/core/types.h"

namespace ui {

class Context;

enum class Drawn : uint8_t { Text, Control, Button, Toggle, Field, Slider, Menu, Tab, Row };
std::string_view DrawnName(Drawn k);

struct DrawnItem {
  Drawn kind = Drawn::Text;
  std::string id;
  std::string text;  // as drawn: translated, shortened; several texts joined by a space
  rl::Rectangle rect{};
  int pane = 0;  // the pane drawn when it was, 0 for the window's own
  bool hot = false, active = false, on = false, disabled = false, editing = false;
  bool hasValue = false;
  double value = 0;
  bool hasValueText = false;
  std::string valueText;  // a field's text (its placeholder is not its value)
};

// A pane on screen, for the line's list of panes.
struct DumpPaneShown {
  int id = 0;
  std::string_view kind;
  rl::Rectangle rect{};
};

struct DumpHeader {
  int64_t frame = 0;
  bool presented = true;
  uint64_t rev = 0;    // the document's revision: it rises with every change it counts
  int64_t taken = -1;  // the frames a running recording has taken, -1 when none
  int64_t tick = -1;   // the playhead of the first Animation pane shown, -1 when none
  int64_t ms = 0;      // the program's monotonic clock, in milliseconds
  int width = 0, height = 0;
  rl::Vector2 mouse{};        // the pointer as this frame saw it
  std::string_view modal;     // the dialog taking input, "" when none
  std::string_view pointer;   // the overlay owning the pointer, ""
  std::string_view keyboard;  // the owner of the keys, ""
  int focus = 0;              // the focused pane's id, 0 when none
  std::string_view status;    // the status line's message, whole
  std::string_view tip;       // the control whose tooltip shows, "" when none
  std::span<const DumpPaneShown> panes;
};

class FrameDump {
 public:
  FrameDump() = default;
  // Appends to the file at path (created when missing); an empty path or a
  // file that cannot be opened gives a dump that writes nowhere.
  explicit FrameDump(const std::string& path);
  ~FrameDump();
  FrameDump(const FrameDump&) = delete;
  FrameDump& operator=(const FrameDump&) = delete;

  // ---- what the widgets call ----
  // A control drawn in r: the texts drawn next that overlap it, up to the
  // next control, become its text (but for a plain Control, a clickable
  // area whose texts stand alone). An invisible one is left out.
  void Control(Drawn kind, std::string_view id, rl::Rectangle r, bool hot, bool active, bool on, bool disabled);
  // The value (or text) of the control just noted, and that it is edited.
  void Value(double v);
  void ValueText(std::string_view s);
  void Editing();
  // A text drawn with its top-left at (x, y), w wide, size high.
  void Text(std::string_view text, rl::Rectangle r);
  // Texts drawn while a name is set (DumpName) carry it as their id.
  std::string_view Name() const { return name_; }
  void SetName(std::string_view n) { name_ = n; }

  // ---- the frame ----
  // A frame begins that took in `inputs` presses and releases of keys and
  // buttons (and turns of the wheel).
  void BeginFrame(int inputs = 0);
  int64_t Inputs() const { return inputs_; }
  void BeginPane(int id);
  void EndPane();
  // Ends the control that takes texts (overlays drawn later stand alone).
  void CloseControl() { open_ = nullptr; }
  // The items on screen: the kept ones of the panes listed, then the
  // window's own of this frame.
  std::vector<const DrawnItem*> Items(std::span<const DumpPaneShown> panes) const;
  // One line (with its line feed) for the frame, and the same written out.
  std::string Line(const DumpHeader& h) const;
  bool Write(const DumpHeader& h);
  // A SIGUSR1 since the last call: write the next frame even when it is
  // not presented.
  bool Asked();
  // Told after each frame whether it was idle (the program will nap, having
  // nothing more to draw): true for the first idle frame after busy ones,
  // whose line is written whether presented or not.
  bool Settles(bool idle);
  bool Idle() const { return idle_; }
  // The panes drawn in this frame (their items were replaced).
  bool PaneRedrawn(int id) const;

 private:
  std::vector<DrawnItem>& list();
  DrawnItem& add(Drawn kind, std::string_view id, rl::Rectangle r);

  int fd_ = -1;
  int64_t inputs_ = 0;
  bool idle_ = false;
  std::vector<DrawnItem> frame_;             // the window's own items of this frame
  std::map<int, std::vector<DrawnItem>> panes_;  // each pane's items, as last drawn
  std::vector<int> redrawn_;                 // panes whose items this frame replaced
  int pane_ = 0;
  bool paneFresh_ = false;  // the current pane's items were cleared this frame
  DrawnItem* open_ = nullptr;
  std::string_view name_;
};

// The dump in force, null when off.
FrameDump* Dumping();
// Opens the dump VORLIE_FRAME_DUMP names, once per process (SIGUSR1 then asks
// for a line); later calls change nothing. Context::Begin calls it.
void StartFrameDumpFromEnv();
// Puts d in force (null turns the dump off); for tests.
void SetDumping(FrameDump* d);

// Notes a control of ctx drawn in r (hot and active as ctx has them), when
// a dump is on.
void NoteControl(const Context& ctx, Drawn kind, std::string_view id, rl::Rectangle r, bool on, bool disabled);

// The kind the controls noted by Context::clicked (and so by ctlInput) are
// listed as, and whether they show on: Control and off but where a widget
// says otherwise (DumpAs, for its life).
Drawn DumpKind();
bool DumpOn();
class DumpAs {
 public:
  explicit DumpAs(Drawn kind, bool on = false);
  ~DumpAs();
  DumpAs(const DumpAs&) = delete;
  DumpAs& operator=(const DumpAs&) = delete;

 private:
  Drawn kind_;
  bool on_;
};

// Items drawn in its life belong to pane id.
class DumpPane {
 public:
  explicit DumpPane(int id) {
    if (FrameDump* d = Dumping()) d->BeginPane(id);
  }
  ~DumpPane() {
    if (FrameDump* d = Dumping()) d->EndPane();
  }
  DumpPane(const DumpPane&) = delete;
  DumpPane& operator=(const DumpPane&) = delete;
};

// Texts drawn in its life carry id (a view that must outlive it).
class DumpName {
 public:
  explicit DumpName(std::string_view id) {
    if (FrameDump* d = Dumping()) {
      prev_ = d->Name();
      d->SetName(id);
    }
  }
  ~DumpName() {
    if (FrameDump* d = Dumping()) d->SetName(prev_);
  }
  DumpName(const DumpName&) = delete;
  DumpName& operator=(const DumpName&) = delete;

 private:
  std::string_view prev_;
};

}  // namespace ui
