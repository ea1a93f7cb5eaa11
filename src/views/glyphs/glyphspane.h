#pragma once
// The Glyphs pane: every character of the stamping face, by category, in a
// scrolled grid of cells drawn from one glyph atlas. A bar with the face
// select (which asks for the font picker), Rescan and the font count; a
// FIND A GLYPH card that takes a code point or a pasted character; nine
// category chips; a count line; the grid. Clicking a cell, or committing
// the find field, asks the application to put the character in hand.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "glyph/glyph.h"
#include "ui/bar.h"
#include "views/common/panescroll.h"
#include "views/tools/tools.h"

namespace ui {
class Context;
}

namespace views {

struct GlyphsState : PaneState {
  PaneScroll Scroll;
  glyph::Category Cat = 0;
  std::string Code;  // the find field's last committed text

  // Back to All and an empty find text (the stamping face changed).
  void ResetBrowsing();
  // The category's code points the model's face maps, kept for its face id
  // and category.
  std::span<const char32_t> runesFor(const GlyphModel& m);
  // "reading fonts — %d of %d", "no font chosen yet" or the character count.
  std::string_view countText(const GlyphModel& m, size_t n) const;

  std::optional<std::vector<char32_t>> covered;
  std::string coverFor;
  glyph::Category coverCat = 0;

  // The bar's plan, kept while its width and labels stay; its items reach
  // this frame's context, model and action through these.
  struct barKey {
    float w = -1, selectW = 0, rescanW = 0, pad = 0, widgetH = 0;
    bool operator==(const barKey&) const = default;
  };
  barKey barKey_;
  ui::BarPlan bar_;
  std::string barID_;
  ui::Context* barCtx_ = nullptr;
  const GlyphModel* barModel_ = nullptr;
  GlyphAction* barAct_ = nullptr;
  std::string_view barLabel_;
};

// The chip labels, index = category ("All", "A–Z", ...), translated.
std::span<const std::string_view> catNames();
std::string_view glyphCatHint(glyph::Category c);
// The note under the find row.
std::string_view codepointNote(std::string_view text, const GlyphModel& m);
// The grid's note when it has no cells.
std::string_view emptyGridNote(glyph::Category c, const GlyphModel& m);
// The grid row's height for n cells at width w: 3 RowH for none, else the
// 34-pixel grid at w - 4, plus 4.
float glyphGridH(int n, float w);

// The pane; the document is read for the glyph in hand.
GlyphAction DrawGlyphsPane(ui::Context& ctx, std::string_view id, rl::Rectangle r, const GlyphModel& m,
                           const doc::Document& d, GlyphsState& st);

}  // namespace views
