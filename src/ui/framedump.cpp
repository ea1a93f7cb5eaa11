/*
 * Records what each frame draws and writes it as one JSON line per frame, appended to a file.
 * Widgets reach it through the file-level pointer that SetDumping or StartFrameDumpFromEnv sets.
 * Control opens an item; Value, ValueText, Editing and overlapping Text calls fill that item until
 * another control, a pane change or CloseControl ends it. Items drawn outside any pane go to a
 * per-frame list that BeginFrame clears. A pane's kept list is replaced only when the pane adds
 * its first item in a frame, so a pane that draws nothing keeps its old items. Line joins the
 * header, the panes and the items, and Write sends that line to the descriptor.
 */
#include "ui/framedump.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "ui/context.h"
#include "ui/draw.h"

namespace ui {
namespace {

// The dump every hook reads; while it is null, NoteControl and the pane and name guards do
// nothing.
FrameDump* current = nullptr;
// Kind and on-state that DumpAs sets for its lifetime and then restores; by default Control and
// off.
Drawn kindNow = Drawn::Control;
bool onNow = false;
// Atomic because the signal handler writes it while the main thread reads and clears it in Asked.
std::atomic<bool> asked{false};

// Only stores a flag: the writing itself happens on the main thread on a later frame.
void onAsk(int) { asked.store(true); }

void jsonString(std::string& out, std::string_view s) {
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += char(c);
        }
    }
  }
  out += '"';
}

// %.10g prints whole numbers without a point: 24.0 gives 24 and 0.5 gives 0.5, which is why the
// test's rects read [100,100,80,24].
void jsonNumber(std::string& out, double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  out += buf;
}

// Always four numbers, in the order x, y, width, height.
void jsonRect(std::string& out, rl::Rectangle r) {
  out += '[';
  jsonNumber(out, r.x);
  out += ',';
  jsonNumber(out, r.y);
  out += ',';
  jsonNumber(out, r.width);
  out += ',';
  jsonNumber(out, r.height);
  out += ']';
}

// Starts with a comma, so it must only follow a key that has already been written.
void jsonBool(std::string& out, std::string_view key, bool v) {
  out += ",\"";
  out += key;
  out += v ? "\":true" : "\":false";
}

// Text items leave out the four state flags, editing appears only when true, and a value appears
// only when one was set.
void jsonItem(std::string& out, const DrawnItem& it) {
  out += "{\"kind\":";
  jsonString(out, DrawnName(it.kind));
  out += ",\"id\":";
  jsonString(out, it.id);
  out += ",\"text\":";
  jsonString(out, it.text);
  out += ",\"rect\":";
  jsonRect(out, it.rect);
  out += ",\"pane\":";
  out += std::to_string(it.pane);
  if (it.kind != Drawn::Text) {
    jsonBool(out, "hot", it.hot);
    jsonBool(out, "active", it.active);
    jsonBool(out, "on", it.on);
    jsonBool(out, "disabled", it.disabled);
  }
  if (it.editing) jsonBool(out, "editing", true);
  if (it.hasValue) {
    out += ",\"value\":";
    jsonNumber(out, it.value);
  }
  if (it.hasValueText) {
    out += ",\"value\":";
    jsonString(out, it.valueText);
  }
  out += '}';
}

// The comparisons are strict, so boxes that only share an edge do not overlap: {0,0,10,10} and
// {10,0,5,5} fail because 10 < 10 is false.
bool overlaps(rl::Rectangle a, rl::Rectangle b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

std::string_view DrawnName(Drawn k) {
  switch (k) {
    case Drawn::Text:
      return "text";
    case Drawn::Control:
      return "control";
    case Drawn::Button:
      return "button";
    case Drawn::Toggle:
      return "toggle";
    case Drawn::Field:
      return "field";
    case Drawn::Slider:
      return "slider";
    case Drawn::Menu:
      return "menu";
    case Drawn::Tab:
      return "tab";
    case Drawn::Row:
      return "row";
  }
  // Reached only for a value outside the listed enumerators.
  return "control";
}

FrameDump::FrameDump(const std::string& path) {
  // O_APPEND adds to a file that already holds lines, and O_CLOEXEC keeps the descriptor out of
  // child processes. On an empty path or a failed open, fd_ stays -1 and Write returns false.
  if (!path.empty()) fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

FrameDump::~FrameDump() {
  if (fd_ >= 0) ::close(fd_);
}

// New items go to frame_ when no pane is current; otherwise they go to the current pane's kept
// list.
std::vector<DrawnItem>& FrameDump::list() {
  if (pane_ == 0) return frame_;
  // operator[] creates an empty list the first time a pane id is seen.
  std::vector<DrawnItem>& l = panes_[pane_];
  if (!paneFresh_) {
    // The pane is drawn in this frame: what it drew before is gone.
    l.clear();
    paneFresh_ = true;
    // Noted so that PaneRedrawn, and a second BeginPane for the same id in this frame, know the
    // list was already replaced.
    redrawn_.push_back(pane_);
  }
  return l;
}

// The returned reference dies at the next add to the same list, since emplace_back may reallocate.
// Control and Text clear open_ before adding, so open_ never points into freed storage.
DrawnItem& FrameDump::add(Drawn kind, std::string_view id, rl::Rectangle r) {
  std::vector<DrawnItem>& l = list();
  DrawnItem& it = l.emplace_back();
  it.kind = kind;
  it.id.assign(id);
  it.rect = r;
  it.pane = pane_;
  return it;
}

void FrameDump::Control(Drawn kind, std::string_view id, rl::Rectangle r, bool hot, bool active, bool on,
                        bool disabled) {
  // Cleared before the visibility test, so texts after a hidden control do not join the control
  // before it.
  open_ = nullptr;
  const auto [shown, part] = visible(r);
  if (!shown) return;
  DrawnItem& it = add(kind, id, part);
  it.hot = hot;
  it.active = active;
  it.on = on;
  it.disabled = disabled;
  open_ = &it;
}

// Applies to the control noted last; does nothing when no control is open.
void FrameDump::Value(double v) {
  if (!open_) return;
  open_->hasValue = true;
  open_->value = v;
}

void FrameDump::ValueText(std::string_view s) {
  if (!open_) return;
  open_->hasValueText = true;
  open_->valueText.assign(s);
}

void FrameDump::Editing() {
  if (open_) open_->editing = true;
}

// A text joins the open control only when that control is not a plain Control, no name is set, and
// the boxes overlap. Otherwise the text becomes its own item, with the current name as its id.
// Example: Button "ok", then "OK" drawn inside it, gives ok the text "OK"; a second overlapping
// text is appended after a space.
void FrameDump::Text(std::string_view text, rl::Rectangle r) {
  const auto [shown, part] = visible(r);
  if (!shown || text.empty()) return;
  // A plain clickable area (a picture, a list's body) owns no text.
  if (open_ && open_->kind != Drawn::Control && name_.empty() && overlaps(part, open_->rect)) {
    if (!open_->text.empty()) open_->text += ' ';
    open_->text.append(text);
    return;
  }
  // A standalone text ends the open control, so later texts cannot join a control across it.
  open_ = nullptr;
  DrawnItem& it = add(Drawn::Text, name_, part);
  it.text.assign(text);
}

// inputs_ is a running total across frames and is never reset. panes_ is kept so that panes not
// drawn this frame still show their items.
void FrameDump::BeginFrame(int inputs) {
  inputs_ += inputs;
  frame_.clear();
  redrawn_.clear();
  pane_ = 0;
  paneFresh_ = false;
  open_ = nullptr;
  name_ = {};
}

void FrameDump::BeginPane(int id) {
  open_ = nullptr;
  pane_ = id;
  paneFresh_ = false;
  // Re-entering a pane already drawn this frame appends to its list instead of clearing it again.
  for (int p : redrawn_)
    if (p == id) paneFresh_ = true;
}

void FrameDump::EndPane() {
  open_ = nullptr;
  pane_ = 0;
  paneFresh_ = false;
}

bool FrameDump::PaneRedrawn(int id) const {
  for (int p : redrawn_)
    if (p == id) return true;
  return false;
}

// Pane items come in the order of the panes passed in. A kept pane left out of that list
// contributes nothing, so a closed pane vanishes from the output. The window's items come last,
// and the pointers stay valid until the next add or BeginFrame.
std::vector<const DrawnItem*> FrameDump::Items(std::span<const DumpPaneShown> panes) const {
  std::vector<const DrawnItem*> out;
  for (const DumpPaneShown& p : panes) {
    auto it = panes_.find(p.id);
    if (it == panes_.end()) continue;
    for (const DrawnItem& d : it->second) out.push_back(&d);
  }
  for (const DrawnItem& d : frame_) out.push_back(&d);
  return out;
}

std::string FrameDump::Line(const DumpHeader& h) const {
  std::string out;
  // Only a starting capacity; a longer line still grows.
  out.reserve(4096);
  out += "{\"frame\":";
  out += std::to_string(h.frame);
  jsonBool(out, "presented", h.presented);
  jsonBool(out, "idle", idle_);
  out += ",\"inputs\":";
  out += std::to_string(inputs_);
  out += ",\"rev\":";
  out += std::to_string(h.rev);
  out += ",\"taken\":";
  out += std::to_string(h.taken);
  out += ",\"tick\":";
  out += std::to_string(h.tick);
  out += ",\"ms\":";
  out += std::to_string(h.ms);
  out += ",\"size\":[";
  out += std::to_string(h.width);
  out += ',';
  out += std::to_string(h.height);
  out += "],\"mouse\":[";
  jsonNumber(out, h.mouse.x);
  out += ',';
  jsonNumber(out, h.mouse.y);
  out += "],\"modal\":";
  jsonString(out, h.modal);
  out += ",\"pointer\":";
  jsonString(out, h.pointer);
  out += ",\"keyboard\":";
  jsonString(out, h.keyboard);
  out += ",\"focus\":";
  out += std::to_string(h.focus);
  out += ",\"status\":";
  jsonString(out, h.status);
  out += ",\"tip\":";
  jsonString(out, h.tip);
  out += ",\"panes\":[";
  for (size_t i = 0; i < h.panes.size(); ++i) {
    const DumpPaneShown& p = h.panes[i];
    if (i) out += ',';
    out += "{\"id\":";
    out += std::to_string(p.id);
    out += ",\"kind\":";
    jsonString(out, p.kind);
    out += ",\"rect\":";
    jsonRect(out, p.rect);
    // True only for panes that replaced their items during this frame.
    jsonBool(out, "redrawn", PaneRedrawn(p.id));
    out += '}';
  }
  out += "],\"items\":[";
  bool first = true;
  for (const DrawnItem* it : Items(h.panes)) {
    if (!first) out += ',';
    first = false;
    jsonItem(out, *it);
  }
  // The trailing line feed puts exactly one JSON object on each line of the file.
  out += "]}\n";
  return out;
}

// Builds the whole line first, then loops until every byte is written, retrying after EINTR.
// Returns false on an error or a zero-byte write, possibly after part of the line is already in
// the file.
bool FrameDump::Write(const DumpHeader& h) {
  if (fd_ < 0) return false;
  const std::string line = Line(h);
  // One write for the line, so that a reader sees whole lines but for the
  // one being written.
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// exchange returns the flag and clears it, so signals arriving between two calls give a single
// true.
bool FrameDump::Asked() { return asked.exchange(false); }

// True only on the change from busy to idle: the calls false, true, true return false, true,
// false.
bool FrameDump::Settles(bool idle) {
  const bool begins = idle && !idle_;
  idle_ = idle;
  return begins;
}

FrameDump* Dumping() { return current; }

void NoteControl(const Context& ctx, Drawn kind, std::string_view id, rl::Rectangle r, bool on, bool disabled) {
  // Hot and Active are looked up only when a dump is on.
  if (current) current->Control(kind, id, r, ctx.Hot(id), ctx.Active(id), on, disabled);
}

Drawn DumpKind() { return kindNow; }
bool DumpOn() { return onNow; }

// Saves the previous values, so nested DumpAs objects restore them in reverse order.
DumpAs::DumpAs(Drawn kind, bool on) : kind_(kindNow), on_(onNow) {
  kindNow = kind;
  onNow = on;
}

DumpAs::~DumpAs() {
  kindNow = kind_;
  onNow = on_;
}

void SetDumping(FrameDump* d) { current = d; }

void StartFrameDumpFromEnv() {
  static bool started = false;
  if (started) return;
  // Set before the variable is read, so an unset or empty variable also leaves the dump off for
  // the rest of the process.
  started = true;
  const char* path = std::getenv("VORLIE_FRAME_DUMP");
  if (!path || !*path) return;
  // Static, so the dump lives until the process exits and current never dangles.
  static std::unique_ptr<FrameDump> dump;
  dump = std::make_unique<FrameDump>(path);
  current = dump.get();
  struct sigaction sa {};
  sa.sa_handler = onAsk;
  sigemptyset(&sa.sa_mask);
  // SA_RESTART makes system calls interrupted by SIGUSR1 resume instead of failing with EINTR.
  sa.sa_flags = SA_RESTART;
  sigaction(SIGUSR1, &sa, nullptr);
}

}  // namespace ui
