// The layer stack as a whole: what the Outliner asks for, moving a layer
// one step in depth, packing, squashing, deleting the selected layers, and
// the canvas's layer menu. Every change is one structural undo step, opened
// and committed even when the document refuses it, so a refusal records
// nothing.
#include <fmt/format.h>

#include <algorithm>

#include "app/app.h"
#include "views/common/docedit.h"
#include "i18n/i18n.h"

namespace app {

void App::applyOutliner(const views::OutlinerAction& a) {
  if (a.AddLayer) {
    // Default names are not translated, and not made unique.
    const std::string name = fmt::format("layer_{}", doc_->Layers.size() + 1);
    doc_->BeginStructural();
    doc_->AddLayer(name, 2);
    doc_->Commit();
  }
  if (a.RemoveLayer >= 0) {
    doc_->BeginStructural();
    doc_->RemoveLayer(a.RemoveLayer);
    doc_->Commit();
  }
  if (a.RaiseLayer) moveLayer(doc_->Active, 1);
  if (a.LowerLayer) moveLayer(doc_->Active, -1);
  if (a.MoveLayerIdx >= 0) moveLayer(a.MoveLayerIdx, a.MoveLayerBy);
  if (a.PackLayers) packLayers();
  if (a.SquashLayers) squashLayers();
}

void App::moveLayer(int i, int dir) {
  if (i < 0 || i >= int(doc_->Layers.size())) return;
  const int id = doc_->Layers[size_t(i)]->ID;
  doc_->BeginStructural();
  const bool moved = doc_->MoveLayerInDepth(i, dir);
  doc_->Commit();
  if (!moved) {
    status_ = dir < 0 ? i18n::T("already at the back") : i18n::T("already at the front");
    return;
  }
  const std::vector<int> order = doc_->DepthOrder();
  const int n = int(order.size());
  for (int p = 0; p < n; ++p) {
    const doc::Layer& l = *doc_->Layers[size_t(order[size_t(p)])];
    if (l.ID != id) continue;
    status_ = i18n::Tf("moved %q to %d of %d, front first", l.Name, n - p, n);
    return;
  }
}

void App::packLayers() {
  doc_->BeginStructural();
  const bool changed = doc_->PackLayers();
  status_ = changed ? i18n::T("stacked layers back to back") : i18n::T("layers were already stacked");
  doc_->Commit();
}

void App::squashLayers() {
  const int n = int(doc_->SquashableLayers().size());
  if (n < 2) return;
  // A floating paste lands first, as a step of its own: squashed under a
  // lifted paste, the cells other layers brought onto its source would be
  // erased with it when it lands.
  if (doc_->Floating()) dropFloat();
  doc_->BeginStructural();
  const bool done = doc_->SquashLayers();
  doc_->Commit();
  if (!done) return;
  const doc::Layer* a = doc_->ActiveLayer();
  status_ = i18n::Tf("squashed %d layers into %q", n, a ? a->Name : std::string());
}

void App::deleteSelectedLayers() {
  const int n = doc_->LayerSelectionCount();
  doc_->BeginStructural();
  const bool ok = doc_->RemoveSelectedLayers();
  doc_->Commit();
  status_ = ok ? i18n::N("deleted %d layer", "deleted %d layers", n) : i18n::T("a document keeps at least one layer — leave one unselected");
}

std::vector<std::string> App::layerMenuRows() const {
  std::vector<std::string> rows;
  const std::vector<int> order = doc_->DepthOrder();
  rows.reserve(order.size());
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const doc::Layer& l = *doc_->Layers[size_t(*it)];
    rows.push_back(fmt::format("{}{}   d{} z{:+}{}", *it == doc_->Active ? "* " : "  ", l.Name, l.Depth, l.ZOffset,
                               l.Visible ? std::string_view{} : i18n::TV("  (hidden)")));
  }
  return rows;
}

void App::openLayerMenu(rl::Rectangle anchor, rl::Rectangle bounds) {
  layerMenuIDs_.clear();
  const std::vector<int> order = doc_->DepthOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) layerMenuIDs_.push_back(doc_->Layers[size_t(*it)]->ID);
  const std::vector<std::string> rows = layerMenuRows();
  layerMenu_.OpenMenuAt("layermenu", anchor, ui::MenuAbove, rows, bounds);
}

void App::processLayerMenu() {
  if (const auto [row, picked] = layerMenu_.Process(ctx_); picked) pickLayerRow(row);
}

void App::pickLayerRow(int row) {
  if (row < 0 || size_t(row) >= layerMenuIDs_.size()) return;
  const int id = layerMenuIDs_[size_t(row)];
  for (size_t i = 0; i < doc_->Layers.size(); ++i)
    if (doc_->Layers[i]->ID == id) {
      chooseActiveLayer(int(i));
      return;
    }
}

void App::chooseActiveLayer(int i) {
  // The active layer is saved with the project without an undo step: the
  // display revision makes the document dirty and redraws what shows it.
  doc_->ChooseActive(i);
}

}  // namespace app
