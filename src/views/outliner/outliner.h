#pragma once
// The Outliner: the layers of the document in depth order, front-most on
// top, each followed by the islands of the model cut from it; a toolbar that
// adds, deletes, raises, lowers, selects, squashes and packs layers and
// lifts soloing; and a card with the active layer's depth and Z offset.
//
// Selection, collapsing, visibility, solo, renames and the two sliders are
// written into the document while the pane draws; adding, deleting, moving,
// squashing and packing are asked for in the action and carried out by the
// application, one undo step each.
//
// An idle frame allocates nothing: the rows are kept and rebuilt only when
// the layers or the islands change, the toolbar is re-solved only when its
// width or its groups change, and the filler's text is kept per count.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/document.h"
#include "rl/core/types.h"
#include "ui/bar.h"
#include "ui/card.h"
#include "ui/context.h"
#include "ui/treerow.h"
#include "views/common/docedit.h"
#include "views/common/pane.h"

namespace views {

// What one frame of the pane asks the application to do.
struct OutlinerAction {
  bool AddLayer = false;
  int RemoveLayer = -1;  // list index; -1 asks for nothing
  bool RaiseLayer = false;
  bool LowerLayer = false;
  bool SquashLayers = false;
  bool PackLayers = false;
  int MoveLayerIdx = -1;  // list index of a layer to move one step
  int MoveLayerBy = 0;    // +1 toward the front, -1 toward the back
};

// Row keys: "L" and a layer's ID, "I" and an island's index in this
// frame's island list.
std::string layerKey(int id);
std::string islandKey(int index);
// Indices of the islands cut from the layer with that ID, in list order.
std::vector<int> islandsOfLayer(std::span<const doc::Island> islands, int layerID);
// The active layer, else a stand-by layer of depth 1 at Z offset 0.
const doc::Layer& layerCardTarget(const doc::Document& d);
bool hasCardTarget(const doc::Document& d);
// Tooltip bodies of the toolbar.
std::string_view selectAllTip(bool allSelected);
std::string_view packTip(int layers);
std::string squashTip(int selected, int shown);
// The tree's rectangle: the pane's whole width from top to its bottom.
rl::Rectangle listBody(rl::Rectangle pane, float top);

struct Outliner : PaneState {
  float scroll = 0;
  std::string selected;  // key of the row last clicked
  DocEdit edit;
  // The generation of the island list handed to Draw (the shell's model
  // generation): a new list with the same address and length is still new.
  uint64_t islandsGen = 0;

  OutlinerAction Draw(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d,
                      std::span<const doc::Island> islands);
  // The solved toolbar for the width (kept while its groups stay); its
  // controls write into act or the document when drawn.
  const ui::BarPlan& barPlan(ui::Context& ctx, std::string_view id, float width, doc::Document& d,
                             std::span<const doc::Island> islands, OutlinerAction* act);
  ui::Section layerCard(ui::Context& ctx, std::string_view id, doc::Document& d);
  // The tree's rows, kept while the layers and the islands stay.
  const std::vector<ui::TreeRow>& rows(const doc::Document& d, std::span<const doc::Island> islands);
  void apply(doc::Document& d, std::span<const doc::Island> islands, OutlinerAction& act, const ui::TreeResult& res);
  // The list index of the layer a row key stands for.
  std::pair<int, bool> layerIndexOf(const doc::Document& d, std::span<const doc::Island> islands,
                                    std::string_view key) const;

 private:
  void buildRows(const doc::Document& d, std::span<const doc::Island> islands);
  std::string_view filler(const doc::Document& d, size_t islands) const;

  std::vector<ui::TreeRow> rows_;
  struct rowsKey {
    uint64_t serial = 0, rev = 0, shapeRev = 0, dispRev = 0, islandsGen = 0;
    const void* islands = nullptr;
    size_t islandCount = 0, layers = 0;
    int active = -1;
    const void* lang = nullptr;
    bool operator==(const rowsKey&) const = default;
  } rowsKey_;
  bool rowsMade_ = false;

  ui::BarPlan bar_;
  struct barKey {
    float w = -1, pad = 0, gap = 0, h = 0;
    bool order = false, solo = false;
    const void* lang = nullptr;
    bool operator==(const barKey&) const = default;
  } barKey_;
  std::string barID_;
  // What the kept bar's items act on, set before it is drawn each frame.
  ui::Context* barCtx_ = nullptr;
  doc::Document* barDoc_ = nullptr;
  OutlinerAction* barAct_ = nullptr;
};

std::unique_ptr<Outliner> NewOutliner();

}  // namespace views
