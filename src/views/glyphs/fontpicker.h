#pragma once
// The font picker: the modal "CHOOSE A FONT" that lists every scanned face,
// narrowed and ranked as the user types, each row with the face's name and
// a sample of nine characters drawn in that face. Up and Down move the
// cursor, Enter or a click chooses, Escape or a press outside closes. The
// list is ranked again only when the query or the face list changed.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "command/command.h"
#include "glyph/glyph.h"
#include "rl/core/types.h"
#include "views/tools/tools.h"

namespace ui {
class Context;
}

namespace views {

struct FontPickerModel {
  std::span<const glyph::Face> Faces;  // sorted as the scan sorts them
  uint64_t FacesRev = 0;               // changes whenever Faces does
  const FontMap* Fonts = nullptr;      // the faces opened for samples
  std::string_view Current;            // the stamp's face id
  bool Scanning = false;
  int Done = 0, Total = 0;
};

struct FontPickerResult {
  std::string Chosen;                       // a face id chosen this frame
  std::span<const std::string_view> Visible;  // ids of the rows drawn, valid until the next Draw
};

// One command item per face (id and label), ranked by the query; an empty
// query keeps the given order.
std::vector<command::Result> RankFaces(std::span<const glyph::Face> faces, std::string_view query);
// The first face with that id, 0 when none has it.
int indexOfFace(std::span<const glyph::Face> faces, std::string_view id);
// The row pitch: RowH + 12.
float fontRowH();
// The nine sample characters of font into slots 22 pixels wide from S's
// left; nothing without a font or an atlas.
void drawFaceSample(const glyph::Font* font, rl::Rectangle s, rl::Color tint);

inline constexpr float kFontPickerW = 560, kFontPickerH = 620;

class FontPicker {
 public:
  bool open = false;
  std::string last;
  int cursor = 0;
  float scroll = 0;
  bool reveal = false;

  void Open(std::span<const glyph::Face> faces, std::string_view current);
  void Close() { open = false; }
  FontPickerResult Draw(ui::Context& ctx, rl::Rectangle screen, const FontPickerModel& m);

  void moveCursor(ui::Context& ctx, int n);
  void keepCursorInView(float listH);
  // Rankings made so far (tests and benchmarks).
  int64_t Rankings() const { return rankings_; }

 private:
  void drawList(ui::Context& ctx, rl::Rectangle l, const FontPickerModel& m, FontPickerResult& res);
  void drawRow(ui::Context& ctx, rl::Rectangle r, const command::Result& e, int i, bool current,
               const glyph::Font* font, FontPickerResult& res);

  std::vector<command::Result> ranked_;
  std::string rankedFor_;
  uint64_t rankedRev_ = 0;
  size_t rankedN_ = 0;
  bool haveRanked_ = false;
  int64_t rankings_ = 0;
  std::vector<std::string_view> visible_;
  std::string query_;
  bool fresh_ = false;  // opened since the last Draw
};

}  // namespace views
