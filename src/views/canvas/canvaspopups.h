#pragma once
// Three small popups of the canvas toolbar: the canvas options (overwrite
// on paste), the active layer's opacity, and where a paste or a picture
// lands besides the active layer (a new layer). Each is a toolkit popup
// placed against the button that opened it, again every frame at its
// current size, inside the bounds it is given.
#include <cstdint>
#include <string_view>
#include <utility>

#include "doc/document.h"
#include "rl/core/types.h"
#include "ui/bar.h"
#include "ui/context.h"
#include "ui/popup.h"
#include "views/common/docedit.h"

namespace views {

struct CanvasOptions : ui::Popup {
  rl::Rectangle anchor{};
  ui::MenuSide side = ui::MenuBelow;

  void Open(rl::Rectangle anchor, ui::MenuSide side, const doc::Document& d, rl::Rectangle bounds);
  void Process(ui::Context& ctx, doc::Document& d, rl::Rectangle bounds);
};
std::pair<float, float> canvasOptionsSize(const doc::Document& d);
// With a null context the bar only measures.
ui::Bar canvasOptionsBar(ui::Context* ctx, std::string_view id, doc::Document& d);

struct OpacityPanel : ui::Popup {
  rl::Rectangle anchor{};
  ui::MenuSide side = ui::MenuBelow;
  DocEdit edit;  // a drag's undo step, settled every frame, also while closed

  void Open(rl::Rectangle anchor, ui::MenuSide side, rl::Rectangle bounds);
  void Process(ui::Context& ctx, doc::Document& d, rl::Rectangle bounds);
};
std::pair<float, float> opacityPanelSize();

// What the insert popup was opened for, and what it chose.
using InsertKind = uint8_t;
inline constexpr InsertKind InsertPaste = 0;
inline constexpr InsertKind InsertPicture = 1;
using InsertChoice = uint8_t;
inline constexpr InsertChoice InsertNothing = 0;
inline constexpr InsertChoice InsertPasteAsLayer = 1;
inline constexpr InsertChoice InsertPlaceAsLayer = 2;

struct InsertPanel : ui::Popup {
  rl::Rectangle anchor{};
  ui::MenuSide side = ui::MenuBelow;
  InsertKind kind = InsertPaste;

  void Open(rl::Rectangle anchor, ui::MenuSide side, InsertKind kind, rl::Rectangle bounds);
  // The choice made this frame; the popup closes after one.
  InsertChoice Process(ui::Context& ctx, rl::Rectangle bounds);
};
std::pair<float, float> insertPanelSize(InsertKind kind);
// A kind other than the picture is a paste. With a null context the bar
// only measures.
ui::Bar insertBar(ui::Context* ctx, std::string_view id, InsertKind kind, InsertChoice* choice);

}  // namespace views
