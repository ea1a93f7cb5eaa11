#pragma once
// The Swiss Army Knife: a quick panel that springs open at the pointer over
// a dimmed window and holds small section cards, the blades, each showing
// one thing a user reaches for mid-stroke (the palettes, the swatches, the
// tools, the blend modes, the layers, the mirror axes).
//
// A blade declares its key, title and smallest size every frame (Spec) and
// draws into the rectangle the panel gives it (Draw). The panel places the
// blades in three fixed columns, opens and closes on its own input rules and
// merges what the blades ask for into one BladeAction that the application
// carries out. The layout is solved again only when a spec, a theme size,
// the pivot or the bounds change, so an open panel at rest allocates nothing.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/document.h"
#include "flex/flex.h"
#include "palette/item.h"
#include "rl/core/types.h"
#include "ui/icons.h"
#include "ui/scroll.h"
#include "ui/treerow.h"
#include "views/palette/palettepane.h"
#include "views/tools/tools.h"

namespace ui {
class Context;
}

namespace views {

// ---- records ----

struct KnifeState {
  bool Open = false;
  rl::Vector2 Pivot{};  // window pixels; cleared when the panel closes
};

// What the blades keep for the whole run, across openings: the three scroll
// offsets, and the layer rows' storage so that a frame at rest reuses it.
struct KnifeBlades {
  ui::ScrollBox Chooser;  // the palette chooser's list
  ui::ScrollBox Grid;     // the palette blade's swatch grid
  float LayerScroll = 0;  // the layers blade's list
  std::vector<ui::TreeRow> layerRows;
};

// What a blade declares every frame. The texts are views that live for the
// frame (translations, frame scratch or the document).
struct BladeSpec {
  std::string_view Key;      // its place in the layout and its id suffix
  std::string_view Title;    // translated
  ui::Icon Icon = 0;         // carried along; the panel does not draw it
  std::string_view Readout;  // at the head's right; empty for none
  float MinW = 0, MinH = 0;  // the smallest card, chrome included
};

// What a blade, and the whole panel, asks the application for.
struct BladeAction {
  PaletteAction Palette;
  ToolsAction Tools;
  std::string Status;  // empty for none
};

class Blade {
 public:
  virtual ~Blade() = default;
  // Draws the blade's content into r; prefix is "knife." + its key.
  virtual BladeAction Draw(ui::Context& ctx, std::string_view prefix, rl::Rectangle r) = 0;
  virtual BladeSpec Spec() const = 0;
};

// ---- opening and closing ----

struct KnifeInput {
  bool toggle = false;   // asked, or the knife key
  bool outside = false;  // open, and a button went down outside the last box
  bool cancel = false;   // the dismiss key
  rl::Vector2 pointer{};
  bool allowed = true;
};

// The next state: not allowed, cancel and a press outside close; toggle
// closes an open panel and opens a closed one at the pointer.
KnifeState knifeInput(KnifeState cur, const KnifeInput& in);

// ---- layout (no side effects) ----

// The panel's fixed columns, left to right: the keys top to bottom; the
// first key of each takes the column's spare height.
struct knifeColumn {
  std::array<std::string_view, 3> keys;
  int n = 0;
};
std::span<const knifeColumn> knifeLayout();
// 2 SectionPad + RowH + GapRow: a card's head and the room around its content.
float knifeCardChrome();
// The spec of each key, a later spec of a key replacing an earlier one.
const BladeSpec* specFor(std::span<const BladeSpec> specs, std::string_view key);
// The flex tree of the columns for these specs; a key without a spec is
// left out, and so is a column left without blades.
flex::Node knifeNode(std::span<const BladeSpec> specs);
// The panel's width and height, at least 620 x 360.
std::pair<float, float> knifeSize(std::span<const BladeSpec> specs);
// The start of a span of length size on an axis [start, start + extent):
// centred when size and both margins do not fit, else centred on pivot and
// clamped margin inside the ends.
float clampSpan(float pivot, float size, float start, float extent, float margin);
rl::Rectangle knifeAnchor(rl::Vector2 pivot, std::pair<float, float> size, rl::Rectangle bounds);
// The panel below its title band, inset by Pad.
rl::Rectangle knifeBody(rl::Rectangle box);
// A blade key's rectangle in the panel.
struct knifeBox {
  std::string_view key;
  rl::Rectangle r{};
};
// Every key with a positive area, for the specs and the panel rectangle.
std::vector<knifeBox> knifeBoxes(std::span<const BladeSpec> specs, rl::Rectangle box);

// ---- drawing and merging ----

// One card: the section head with the spec's title and readout, and the
// blade's content below it, clipped and hit-tested to r.
BladeAction drawBlade(ui::Context& ctx, Blade& b, const BladeSpec& spec, rl::Rectangle r);
// The first request that asks for something wins.
void mergePalette(PaletteAction& cur, PaletteAction&& next);
// The first request that is not empty wins.
void mergeTools(ToolsAction& cur, ToolsAction&& next);
bool toolsEmpty(const ToolsAction& a);

class Knife {
 public:
  // One frame: the input rules, then (open) the scrim, the panel and the
  // blades in order. Closed: nothing drawn, an empty action.
  BladeAction Draw(ui::Context& ctx, rl::Rectangle bounds, std::span<Blade* const> blades, bool allowed,
                   bool asked);
  // Opens at p whatever the input.
  void Show(rl::Vector2 p);
  KnifeInput gather(ui::Context& ctx, bool allowed, bool asked) const;
  bool IsOpen() const { return st.Open; }
  const KnifeState& State() const { return st; }
  rl::Rectangle Box() const { return box; }

  KnifeState st;
  rl::Rectangle box{};  // as drawn on the last frame the panel was open

 private:
  // What the solved layout was made for.
  struct layoutKey {
    std::vector<std::pair<std::string_view, std::pair<float, float>>> specs;
    std::array<float, 7> sizes{};  // the theme sizes the layout reads
    rl::Rectangle bounds{};
    rl::Vector2 pivot{};
    bool operator==(const layoutKey&) const = default;
  };
  void relayout(std::span<const BladeSpec> specs, rl::Rectangle bounds);

  std::vector<BladeSpec> specs_;
  layoutKey key_, probe_;
  bool laid_ = false;
  flex::Node node_;
  flex::Solver solver_;
  flex::Layout lay_;
  std::vector<knifeBox> boxes_;
};

// ---- the blades ----

// The palettes marked for the knife, as tiles with a band of stripes.
struct PaletteChooser : Blade {
  std::span<palette::Item* const> Lib;
  std::string_view ActiveID;
  KnifeBlades* St = nullptr;
  BladeAction Draw(ui::Context& ctx, std::string_view prefix, rl::Rectangle r) override;
  BladeSpec Spec() const override;
};

// The document palette's swatches (large) and the two drawing colours.
struct PaletteBlade : Blade {
  doc::Document* Doc = nullptr;
  KnifeBlades* St = nullptr;
  BladeAction Draw(ui::Context& ctx, std::string_view prefix, rl::Rectangle r) override;
  BladeSpec Spec() const override;
};

// The seven tool keys in a grid of four columns and the tool's name.
struct ToolsBlade : Blade {
  doc::Document* Doc = nullptr;
  BladeAction Draw(ui::Context& ctx, std::string_view prefix, rl::Rectangle r) override;
  BladeSpec Spec() const override;
};

// The eight blend modes of the Tools pane.
struct MixingBlade : Blade {
  doc::Document* Doc = nullptr;
  BladeAction Draw(ui::Context& ctx, std::string_view prefix, rl::Rectangle r) override;
  BladeSpec Spec() const override;
};

// The layers, top first; a click makes one active.
struct LayersBlade : Blade {
  doc::Document* Doc = nullptr;
  KnifeBlades* St = nullptr;
  BladeAction Draw(ui::Context& ctx, std::string_view prefix, rl::Rectangle r) override;
  BladeSpec Spec() const override;
};

// The mirror chip: a click or the cycle key steps the axes.
struct SymmetryBlade : Blade {
  doc::Document* Doc = nullptr;
  BladeAction Draw(ui::Context& ctx, std::string_view prefix, rl::Rectangle r) override;
  BladeSpec Spec() const override;
};

// The six blades in the panel's order, built afresh every frame.
struct KnifeBladeSet {
  PaletteChooser chooser;
  PaletteBlade palette;
  ToolsBlade tools;
  MixingBlade mixing;
  LayersBlade layers;
  SymmetryBlade symmetry;
  // Points every blade at what it shows.
  void Point(std::span<palette::Item* const> lib, std::string_view activeID, doc::Document* d, KnifeBlades* st);
  std::array<Blade*, 6> list() { return {&chooser, &palette, &tools, &mixing, &layers, &symmetry}; }
};

// ---- the blades' pieces ----

float paletteStripeH();  // WidgetHSmall / 2
float paletteTileH();    // RowH + stripe + GapTight
float chooserMinW();
float swatchReach();  // SwatchReach + GapSwatchReach, at least 1
float paletteBladeMinW();
int toolsBladeRows(int buttons);
float toolsGridH(int rows);
float layersBladeMinW();
// The tile colour state: active and hot 4, active 3, hot 1, else 0.
int tileState(bool active, bool hot);
// The colour index stripe i of k shows for n colours.
int cell4(int n, int i);
// Up to five stripes across r; none for an empty palette.
struct stripes {
  std::array<rl::Rectangle, 5> r{};
  int n = 0;
};
stripes paletteStripes(const doc::Palette& pal, rl::Rectangle r);
bool PaletteTile(ui::Context& ctx, std::string_view id, const palette::Item& it, rl::Rectangle r, bool active);
// A drawing colour's chip with its tooltip; true when clicked.
bool knifeSlotChip(ui::Context& ctx, std::string_view id, rl::Rectangle r, const doc::Document& d, doc::Slot s);
// One square per tool key, in list order, in a box of r's width.
std::array<rl::Rectangle, 7> toolsBladeKeys(rl::Rectangle r);
// "off", or "%d axis" / "%d axes".
std::string_view symmetryNote(int axes);

}  // namespace views
