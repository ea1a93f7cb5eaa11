// The shaders' values as the configuration keeps them (restored at start,
// written per shader), and the Shaders pane on the application's side: what
// its answers do (the shader menu, values set and reset, the colour picker
// on a colour row), and when the configuration is written: a click, a typed
// value or a switch writes at once; a slider drag or the picker's colour
// applies in memory every frame and writes once, when the gesture ends.
#include "app/app.h"
#include "app/dialogs/colorroute.h"

#include <utility>

#include "gpu/registry.h"
#include "i18n/i18n.h"
#include "ui/draw.h"
#include "views/setup/shaderpane.h"

namespace app {

void App::drawShadersPane(std::string_view id, int paneID, views::ShaderPane& st, rl::Rectangle r) {
  views::ShaderAction act;
  ui::Clip(r, [&] { act = st.Draw(ctx_, id, r); });
  applyShaders(paneID, st, act);
}

void App::applyShaders(int paneID, views::ShaderPane& st, const views::ShaderAction& a) {
  if (a.PickShader) {
    shaderPane_ = paneID;
    openShaderMenu(st.Selected(), a.PickAt);
  } else if (a.SetFloat) {
    gpu::SetParam(a.ShaderID, a.Key, a.Value);
    shaderValuesChanged(a.ShaderID, !ctx_.DragID().empty());
  } else if (a.SetToggle) {
    gpu::SetParamOn(a.ShaderID, a.Key, a.On);
    shaderValuesChanged(a.ShaderID, false);
  } else if (a.OpenWheel) {
    shaderColorShader_.assign(a.ShaderID);
    shaderColorKey_.assign(a.Key);
    shaderColorBefore_ = gpu::StoredValues(a.ShaderID);
    picker_.Open(views::ColorTarget::Shader, {a.WheelAt.x, a.WheelAt.y + a.WheelAt.height}, gpu::ParamColorOf(a.ShaderID, a.Key));
  } else if (a.Reset) {
    gpu::ResetShader(a.ShaderID);
    shaderValuesChanged(a.ShaderID, false);
  }
}

void App::restoreShaderValues() {
  // Tables under ids the registry does not know are left alone, unread.
  for (const gpu::ShaderInfo& s : gpu::Registry())
    if (auto v = cfg_.ShaderValues(s.ID); v && !v->empty()) gpu::LoadValues(s.ID, *v);
}

void App::saveShaderValues(std::string_view id) {
  std::optional<gpu::Values> values = gpu::StoredValues(id);
  // A slider dragged past its end, or set back to where it was, stores
  // nothing new: the file is not rewritten for it.
  if (values == cfg_.ShaderValues(id)) return;
  cfg_.SetShaderValues(id, values ? *values : gpu::Values{});
  saveConfig();
}

void App::shaderValuesChanged(std::string_view id, bool held) {
  // Panes drawn from memory show the new value in this frame's redraw.
  ++cfgGen_;
  if (heldShaderWrite_ && *heldShaderWrite_ != id) saveShaderValues(*std::exchange(heldShaderWrite_, std::nullopt));
  if (held) {
    heldShaderWrite_.emplace(id);
    return;
  }
  heldShaderWrite_.reset();
  saveShaderValues(id);
}

void App::flushShaderWrites(bool now) {
  if (!heldShaderWrite_) return;
  if (!now && (!ctx_.DragID().empty() || picker_.Edits(views::ColorTarget::Shader))) return;
  saveShaderValues(*std::exchange(heldShaderWrite_, std::nullopt));
}

void App::openShaderMenu(std::string_view selected, rl::Rectangle at) {
  shaderMenu_.OpenGroups("shadermenu", {at.x, at.y + at.height}, views::ShaderMenuGroups(selected), screenRect());
}

void App::setShaderFromMenu(int i) {
  const std::span<const gpu::ShaderInfo> reg = gpu::Registry();
  if (i < 0 || size_t(i) >= reg.size() || shaderPane_ == 0) return;
  // The pane is looked up by id: a pick whose pane closed or shows another
  // kind is dropped.
  if (auto* p = dynamic_cast<views::ShaderPane*>(paneStates_.Find(shaderPane_, kKindShaders))) p->Select(reg[size_t(i)].ID);
}

void App::setShaderColor(rl::Color c) {
  if (shaderColorKey_.empty()) return;
  const rl::Color now = gpu::ParamColorOf(shaderColorShader_, shaderColorKey_);
  // The colour the picker opened on (or any colour the row already reads)
  // stores nothing: an unset colour keeps following its default.
  if (c.r == now.r && c.g == now.g && c.b == now.b) return;
  gpu::SetParamColor(shaderColorShader_, shaderColorKey_, c);
  shaderValuesChanged(shaderColorShader_, true);
}

// A shader's colour is set live and written once the picker closes; a
// cancel puts back the table the shader held when it opened.
constinit const colorRoute kShaderColorRoute{
    .target = views::ColorTarget::Shader,
    .title = i18n::Mark("THE SHADER'S COLOUR"),
    .every = &App::colorIntoShader,
    .kept = &App::colorKeptInShader,
    .cancelled = &App::colorCancelledInShader,
};

void App::colorIntoShader(views::ColorTarget, rl::Color c) { setShaderColor(c); }

void App::colorKeptInShader(views::ColorTarget, rl::Color) { flushShaderWrites(true); }

void App::colorCancelledInShader(views::ColorTarget, rl::Color) {
  if (shaderColorKey_.empty()) return;
  // Cancel puts back the table the shader held when the picker opened.
  gpu::ResetShader(shaderColorShader_);
  if (shaderColorBefore_) gpu::LoadValues(shaderColorShader_, *shaderColorBefore_);
  ++cfgGen_;
  if (heldShaderWrite_ && *heldShaderWrite_ != shaderColorShader_) flushShaderWrites(true);
  heldShaderWrite_.reset();
  saveShaderValues(shaderColorShader_);
}

bool App::shaderMenuOpen() const { return shaderMenu_.popup.IsOpen(); }

void App::processShaderMenu() {
  if (auto [i, picked] = shaderMenu_.Process(ctx_); picked) setShaderFromMenu(i);
}

}  // namespace app
