/*
 * Keeps at most one popped-out pane as an owned loose leaf and draws it as a modal panel sized
 * from its kind's row. Showing another kind first closes the current pane and drops its pane
 * record. While the panel holds the frame, the modal cancel action or a press of mouse button 1
 * outside the panel closes it.
 */
#include "app/popout.h"

#include "app/app.h"
#include "app/kindrow.h"
#include "base/sprintf.h"
#include "ui/draw.h"

namespace app {

void popout::Show(ui::Workspaces& ws, app::Kind k, paneStates& states) {
  // The same kind already out keeps its leaf, so its record, such as a scroll offset, survives.
  if (IsOpen() && kind_ == k) return;
  Close(states);
  node_ = ws.NewLoosePane(k);
  kind_ = k;
}

void popout::Close(paneStates& states) {
  if (!node_) return;
  // The record is dropped by the leaf's id while the leaf still exists, before the reset frees it.
  states.Drop(node_->ID());
  node_.reset();
}

ui::ModalSpec popoutSpec(app::Kind k, std::string_view title) {
  if (!knownKind(k)) return {};
  const popoutSize& s = kindRowOf(k)->popout;
  ui::ModalSpec m;
  m.Title = title;
  m.W = s.w;
  m.H = s.h;
  m.FracW = s.fracW;
  m.FracH = s.fracH;
  return m;
}

std::string popoutBodyID(int paneID) { return base::Sprintf("%s.view%d", "popout", paneID); }

// ---- the application's side ----

void App::popOutPane(Kind k) { popout_.Show(*spaces_, k, paneStates_); }

void App::ShowPopout(std::string_view slug) {
  if (auto k = kindFromSlug(slug)) popOutPane(*k);
}

bool App::popoutHasTheFrame() const { return popout_.IsOpen() && ctx_.Available("popout"); }

bool App::popoutCancelling() {
  if (!popoutHasTheFrame()) return false;
  // A paste floating on a popped-out canvas takes Escape first.
  if (floatOwnsTheKeyboard()) return false;
  bool taken = false;
  // The cancel action is looked up only within the modal key context.
  ctx_.InContext(keys::CtxModal, [&] { taken = ctx_.Take("modal.cancel"); });
  return taken;
}

void App::drawPopout(rl::Rectangle area) {
  if (!popout_.IsOpen()) return;
  ui::Node& n = *popout_.Node();
  const std::string title = kindName(n.Kind);
  auto [panel, body] = ui::BeginModal(ctx_, area, popoutSpec(n.Kind, title));
  const std::string id = popoutBodyID(n.ID());
  ctx_.WithHitBox(body, [&, body = body] {
    if (body.width > 0 && body.height > 0) drawPaneBody(id, n.ID(), n.Kind, body);
  });
  // A press outside closes the pane only in a frame the panel holds.
  if (popoutHasTheFrame() && ctx_.MousePressed(1) && !ui::Inside(ctx_.Mouse, panel)) popout_.Close(paneStates_);
}

}  // namespace app
