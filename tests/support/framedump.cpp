/*
 * Reads the frame dump: Parse turns one JSON line into a Frame, filling absent keys with defaults,
 * and Frame's lookups search its items from the back so the item drawn on top wins. tailOf reads
 * the end of a file, lastIn walks that text's lines backwards to the newest one that parses, and
 * Last widens the tail until one does or the whole file was read. WaitForSeconds polls the file,
 * calling Last again only when stat shows a change, and hands each newest frame to the caller's
 * predicate; WaitFor first stretches the limit by WaitScale.
 */
#include "framedump.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include <sys/stat.h>

#include "waitscale.h"

namespace framedump {
namespace {

using nlohmann::json;

// Anything but a four-element array gives an all-zero Rect; a non-number inside throws a json
// exception, which Parse turns into no frame.
Rect rectOf(const json& j) {
  Rect r;
  if (!j.is_array() || j.size() != 4) return r;
  r.x = j[0].get<double>();
  r.y = j[1].get<double>();
  r.w = j[2].get<double>();
  r.h = j[3].get<double>();
  return r;
}

// An absent or null key gives the fallback; a value of the wrong type throws, and Parse then
// rejects the whole line.
template <class T>
T get(const json& j, const char* key, T fallback) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return fallback;
  return it->get<T>();
}

}  // namespace

// The conversion truncates toward zero: x 10 and w 5 give 12.5, so 12.
int Rect::cx() const { return int(x + w / 2); }
int Rect::cy() const { return int(y + h / 2); }

const Item* Frame::ById(std::string_view id) const {
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (it->id == id) return &*it;
  return nullptr;
}

// An empty kind matches items of every kind.
const Item* Frame::ByText(std::string_view text, std::string_view kind) const {
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (it->text == text && (kind.empty() || it->kind == kind)) return &*it;
  return nullptr;
}

// An empty part is found in every text, so it answers the last item of the kind.
const Item* Frame::Containing(std::string_view part, std::string_view kind) const {
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (it->text.find(part) != std::string::npos && (kind.empty() || it->kind == kind)) return &*it;
  return nullptr;
}

const Pane* Frame::PaneOf(std::string_view kind) const {
  for (const Pane& p : panes)
    if (p.kind == kind) return &p;
  return nullptr;
}

std::string Frame::StatusShown() const {
  const Item* i = ById("status.message");
  return i ? i->text : std::string();
}

std::optional<Frame> Parse(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.empty()) return std::nullopt;
  try {
    const json j = json::parse(line);
    // A partial line makes json::parse throw, and a JSON value without frame and items is not a
    // dump line; both give nothing.
    if (!j.is_object() || !j.contains("frame") || !j.contains("items")) return std::nullopt;
    Frame f;
    f.frame = j.at("frame").get<int64_t>();
    f.presented = get<bool>(j, "presented", true);
    f.idle = get<bool>(j, "idle", false);
    // Width and height stay 0 unless size is a two-element array; mouse below follows the same
    // rule.
    if (auto s = j.find("size"); s != j.end() && s->is_array() && s->size() == 2) {
      f.width = (*s)[0].get<int>();
      f.height = (*s)[1].get<int>();
    }
    f.inputs = get<int64_t>(j, "inputs", 0);
    f.rev = get<int64_t>(j, "rev", 0);
    f.taken = get<int64_t>(j, "taken", -1);
    f.tick = get<int64_t>(j, "tick", -1);
    f.ms = get<int64_t>(j, "ms", 0);
    if (auto m = j.find("mouse"); m != j.end() && m->is_array() && m->size() == 2) {
      f.mouseX = (*m)[0].get<double>();
      f.mouseY = (*m)[1].get<double>();
    }
    f.modal = get<std::string>(j, "modal", "");
    f.pointer = get<std::string>(j, "pointer", "");
    f.keyboard = get<std::string>(j, "keyboard", "");
    f.status = get<std::string>(j, "status", "");
    f.tip = get<std::string>(j, "tip", "");
    f.focus = get<int>(j, "focus", 0);
    // A missing panes key iterates an empty array; items needs no such default, as its presence
    // was checked above.
    for (const json& p : j.value("panes", json::array())) {
      Pane pane;
      pane.id = get<int>(p, "id", 0);
      pane.kind = get<std::string>(p, "kind", "");
      pane.rect = rectOf(p.value("rect", json()));
      pane.redrawn = get<bool>(p, "redrawn", false);
      f.panes.push_back(std::move(pane));
    }
    for (const json& i : j.at("items")) {
      Item it;
      it.kind = get<std::string>(i, "kind", "");
      it.id = get<std::string>(i, "id", "");
      it.text = get<std::string>(i, "text", "");
      it.rect = rectOf(i.value("rect", json()));
      it.pane = get<int>(i, "pane", 0);
      it.hot = get<bool>(i, "hot", false);
      it.active = get<bool>(i, "active", false);
      it.on = get<bool>(i, "on", false);
      it.disabled = get<bool>(i, "disabled", false);
      it.editing = get<bool>(i, "editing", false);
      // A number fills value and a string fills valueText; any other type leaves both empty.
      if (auto v = i.find("value"); v != i.end()) {
        if (v->is_number()) it.value = v->get<double>();
        if (v->is_string()) it.valueText = v->get<std::string>();
      }
      f.items.push_back(std::move(it));
    }
    return f;
  } catch (const json::exception&) {
    return std::nullopt;
  }
}

// The last `bytes` bytes of a file (all of it when shorter).
static std::string tailOf(const std::string& file, std::streamoff bytes, bool* whole) {
  // Opened at the end so tellg gives the size; a file that cannot be opened answers empty with
  // *whole true, which ends Last's search.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  *whole = true;
  if (!in) return {};
  const std::streamoff size = in.tellg();
  // Example: a 3 MiB file read for 1 MiB starts at 2 MiB and reports *whole false.
  const std::streamoff from = size > bytes ? size - bytes : 0;
  *whole = from == 0;
  in.seekg(from);
  std::string s(size_t(size - from), '\0');
  in.read(s.data(), size - from);
  // Keeps only what was actually read, as the file may have shrunk since tellg.
  s.resize(size_t(in.gcount()));
  return s;
}

static std::optional<Frame> lastIn(const std::string& all) {
  // Only whole lines count: the text after the last line feed is a line
  // still being written.
  size_t end = all.rfind('\n');
  // For "A\nB\nC" end starts at 3 and the line between the feeds at 1 and 3, "B", is tried first;
  // if it fails, end moves to 1 and "A" is tried. A first line cut short by the tail fails to
  // parse and is skipped.
  while (end != std::string::npos && end > 0) {
    const size_t start = all.rfind('\n', end - 1);
    const size_t from = start == std::string::npos ? 0 : start + 1;
    if (auto f = Parse(std::string_view(all).substr(from, end - from))) return f;
    if (start == std::string::npos) break;
    end = start;
  }
  return std::nullopt;
}

// The tail grows 1, 4, 16 MiB and so on; *whole set means the whole file held no parsable line, so
// nothing is answered.
std::optional<Frame> Last(const std::string& file) {
  // A line lists every item on screen: read back from the end until a
  // whole one is found.
  for (std::streamoff bytes = 1 << 20;; bytes *= 4) {
    bool whole = false;
    const std::string tail = tailOf(file, bytes, &whole);
    if (auto f = lastIn(tail)) return f;
    if (whole) return std::nullopt;
  }
}

std::optional<Frame> WaitFor(const std::string& file, int64_t after, double limitSeconds,
                             const std::function<bool(const Frame&)>& pred, std::optional<Frame>* seen) {
  return WaitForSeconds(file, after, limitSeconds * testsupport::WaitScale(), pred, seen);
}

std::optional<Frame> WaitForSeconds(const std::string& file, int64_t after, double limitSeconds,
                                    const std::function<bool(const Frame&)>& pred, std::optional<Frame>* seen) {
  // The dump is read and parsed again only once it changed (its size, time
  // or file): a line lists every item on screen, and parsing it twenty
  // times a second cost as much as the program being waited for. The frame
  // seen last is asked again each round, as pred may read more than it.
  using clock = std::chrono::steady_clock;
  // A negative limit counts as zero: the loop still tests the current frame once before giving up.
  const clock::time_point end = clock::now() + std::chrono::duration_cast<clock::duration>(
                                                   std::chrono::duration<double>(std::max(0.0, limitSeconds)));
  std::optional<Frame> last;
  // read stays false until stat succeeds, so a missing file is looked up again every round.
  struct stat was {};
  bool read = false;
  for (;;) {
    struct stat now {};
    const bool there = ::stat(file.c_str(), &now) == 0;
    if (!read || !there || now.st_size != was.st_size || now.st_ino != was.st_ino ||
        now.st_mtim.tv_sec != was.st_mtim.tv_sec || now.st_mtim.tv_nsec != was.st_mtim.tv_nsec) {
      last = Last(file);
      was = now;
      read = there;
    }
    // With after -1, frame 0 already qualifies.
    if (last && last->frame > after && pred(*last)) return last;
    if (clock::now() >= end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // *seen is filled only when the limit is reached, never on success.
  if (seen) *seen = std::move(last);
  return std::nullopt;
}

std::string ShellHelpers() { return FRAMEDUMP_SH; }

std::string Waiter() { return FRAMEDUMP_WAIT; }

}  // namespace framedump
