#pragma once
// The command palette: a centred modal with a query field and a scrolling
// list of the commands ranked against it. It returns what was picked;
// running it is the shell's business.
#include <string>
#include <vector>

#include "command/command.h"
#include "rl/core/types.h"

namespace ui {
class Context;
}

namespace views {

// One list row: a group heading (heading not empty) or a ranked command.
struct paletteRow {
  std::string heading;
  command::Result res;
};

// Headings only for an empty query, one before each new group.
std::vector<paletteRow> paletteRows(const std::vector<command::Result>& ranked, bool emptyQuery);
// The first command row, -1 when there is none.
int firstCommand(const std::vector<paletteRow>& rows);

inline constexpr float kPaletteW = 720;
float paletteFieldH();
float paletteRowH();
float paletteHeadingH();

struct PaletteAnswer {
  bool chosen = false;
  command::ID id;
  bool close = false;
};

class CommandPalette {
 public:
  void Open(ui::Context& ctx);
  void Close(ui::Context& ctx);
  bool IsOpen() const { return open_; }
  PaletteAnswer Draw(ui::Context& ctx, rl::Rectangle screen, const std::vector<command::Item>& items);
  int Sel() const { return sel_; }
  float Scroll() const { return scroll_; }

 private:
  void handleKeys(ui::Context& ctx, const std::vector<paletteRow>& rows, PaletteAnswer& out);
  void showSelection(const std::vector<paletteRow>& rows);
  void drawList(ui::Context& ctx, rl::Rectangle list, const std::vector<paletteRow>& rows, PaletteAnswer& out);
  void drawRow(ui::Context& ctx, int index, rl::Rectangle r, const command::Result& res, PaletteAnswer& out);

  bool open_ = false;
  int sel_ = 0;
  float scroll_ = 0;
  std::string query_;  // the query the rows were last ranked for
};

}  // namespace views
