#include "app/popout.h"

#include <array>

#include "app/app.h"
#include "base/sprintf.h"
#include "ui/draw.h"

namespace app {

namespace {

struct popoutSize {
  Kind kind;
  float w, h, fracW, fracH;
};

// One row per slot, in slot order.
constexpr std::array<popoutSize, kKinds> kSizes{{
    {kKindCanvas, 1000, 700, 0.7f, 0.8f},
    {kKindView3D, 1000, 700, 0.7f, 0.8f},
    {kKindOutliner, 460, 620, 0, 0.7f},
    {kKindRetired, 0, 0, 0, 0},
    {kKindPalette, 620, 560, 0, 0.8f},
    {kKindProject, 720, 620, 0, 0.8f},
    {kKindDeck, 1000, 700, 0.7f, 0.8f},
    {kKindSettings, 760, 640, 0, 0.75f},
    {kKindTools, 620, 640, 0, 0.75f},
    {kKindLayout, 720, 680, 0, 0.8f},
    {kKindMedia, 860, 640, 0.6f, 0.75f},
    {kKindKeys, 820, 680, 0.55f, 0.8f},
    {kKindGlyphs, 820, 680, 0.55f, 0.8f},
    {kKindTheme, 780, 680, 0, 0.8f},
    {kKindShaders, 700, 640, 0, 0.75f},
    {kKindExport, 620, 520, 0, 0.7f},
    {kKindCredits, 640, 640, 0, 0.75f},
    {kKindChoose, 420, 200, 0, 0},
    {kKindVector, 1000, 700, 0.7f, 0.8f},
    {kKindRecorder, 620, 660, 0, 0.75f},
    {kKindBones, 820, 640, 0.7f, 0.8f},
    {kKindRig3D, 760, 640, 0.7f, 0.8f},
    {kKindAnim, 820, 300, 0.8f, 0.7f},
}};

static_assert(kindRowsInOrder(kSizes), "kSizes lists the kinds in slot order");

}  // namespace

void popout::Show(ui::Workspaces& ws, app::Kind k, paneStates& states) {
  if (IsOpen() && kind_ == k) return;
  Close(states);
  node_ = ws.NewLoosePane(k);
  kind_ = k;
}

void popout::Close(paneStates& states) {
  if (!node_) return;
  states.Drop(node_->ID());
  node_.reset();
}

ui::ModalSpec popoutSpec(app::Kind k, std::string_view title) {
  if (!knownKind(k)) return {};
  const popoutSize& s = kSizes[size_t(k)];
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
  if (popout_.Kind() == kKindCanvas && floatOwnsTheKeyboard()) return false;
  bool taken = false;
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
  if (popoutHasTheFrame() && ctx_.MousePressed(1) && !ui::Inside(ctx_.Mouse, panel)) popout_.Close(paneStates_);
}

}  // namespace app
