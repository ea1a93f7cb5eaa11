#pragma once
// The two-column list of files and folders of the in-app picker: a header
// ("Name", "Modified") that reports sort clicks, a scrolling body of rows
// (icon, name with an optional note, date), click and double-click, keys and
// type-ahead. The list keeps nothing: the caller passes its rows already in
// order and a small state record every frame, and acts on the result. The
// Context member FileList is declared in context.h.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "rl/core/types.h"
#include "ui/icons.h"

namespace ui {

struct FileRow {
  std::string Key;   // identity ("up" is the picker's parent folder: any row to the list)
  std::string Name;  // shown; any bytes
  ui::Icon Icon = 0;
  std::optional<std::time_t> Modified;  // none: shows "-"
  rl::Color Tint{};  // alpha 0: the label colour
  std::string Note;  // at the right of the name column, in Accent
};

struct FileListState {
  float Scroll = 0;
  std::string Selected;  // empty or unknown: no selection
  bool Focused = false;  // keys and type-ahead on
  std::string prefix;    // the type-ahead text
  double typedAt = 0;    // clock time of the last accepted character

  std::string_view Search() const { return prefix; }
};

struct FileListResult {
  std::string Selected;  // selected this frame
  std::string Opened;    // opened this frame (double click, Enter)
  bool SortHit = false;  // a header cell was clicked
  int SortCol = 0;       // 0 name, 1 modified
  bool Escaped = false;  // Escape with no type-ahead pending
};

inline constexpr float kFileHeadH = 24;
inline constexpr float kFileIconW = 20;

float FileRowH();
// The top strip of min(h, r.height) (never negative) and the rest below it.
std::pair<rl::Rectangle, rl::Rectangle> SplitTop(rl::Rectangle r, float h);

// The icon, name and date columns of a header or row of width r.width (a
// 12-pixel scrollbar strip is left at the right).
struct fileCols {
  rl::Rectangle icon, name, date;
};
fileCols fileColumns(rl::Rectangle r);
// "2024-03-07 14:05" in local time when it fits dateW with 2 * Pad, else
// "2024-03-07"; "-" for no time. The view lives in buf.
std::string_view fileDate(std::optional<std::time_t> t, float dateW, char (&buf)[48]);

}  // namespace ui
