/*
 * Keeps one render texture at twice the window's render size for the UI. sync runs each frame: it
 * makes or remakes the texture when the size changes and drops it at a DPI scale other than 1.
 * redraw and blit are called only after sync answered "in use". redraw draws into a rectangle at
 * double scale, and blit copies that rectangle back down onto the window.
 */
#include "app/uilayer.h"

#include "theme/theme.h"
#include "ui/draw.h"
#include "ui/font.h"

namespace app {

void uiLayer::unload() {
  // An id of 0 means no texture is loaded, so unload can be called again or before any sync.
  if (rt_.id != 0) rl::UnloadRenderTexture(rt_);
  rt_ = {};
  ready_ = false;
  w_ = h_ = 0;
}

std::pair<bool, bool> uiLayer::sync() {
  rl::Vector2 dpi = rl::GetWindowScaleDPI();
  if (dpi.x != 1 || dpi.y != 1) {
    unload();
    return {false, false};
  }
  const int w = rl::GetRenderWidth(), h = rl::GetRenderHeight();
  if (w <= 0 || h <= 0) return {false, false};
  // Same size and ready: the texture and what is drawn in it stay as they are.
  if (ready_ && w == w_ && h == h_) return {true, false};
  unload();
  rt_ = rl::LoadRenderTextureColorOnly(2 * w, 2 * h);  // 2D only: no depth buffer
  if (rt_.texture.id == 0) {
    rt_ = {};
    return {false, false};
  }
  rl::SetTextureFilter(rt_.texture, rl::TEXTURE_FILTER_BILINEAR);
  w_ = w;
  h_ = h;
  ready_ = true;
  return {true, true};
}

uint64_t uiLayer::redraw(rl::Rectangle r, ui::FrameFn<void()> draw, bool dry) {
  rl::BeginTextureMode(rt_);
  rl::BeginPicturePrint(dry);
  rl::rlPushMatrix();
  rl::rlScalef(2, 2, 1);
  ui::SetDrawTarget(float(2 * h_));
  ui::SetAtlasFilterForTarget(true);
  const float g = theme::DividerSize / 2;
  ui::Fill({r.x - g, r.y - g, r.width + 2 * g, r.height + 2 * g}, theme::Bg);
  ui::Clip(r, [&] {
    ui::Fill(r, theme::Bg);
    draw();
  });
  // Taken while the atlases still have the filtering they were drawn with.
  const uint64_t print = rl::EndPicturePrint();
  ui::SetAtlasFilterForTarget(false);
  ui::ClearDrawTarget();
  rl::rlPopMatrix();
  rl::EndTextureMode();
  return print;
}

void uiLayer::blit(rl::Rectangle r) {
  // The render texture is upside down, so the source y is counted from the bottom and its height
  // is negative. With h_ = 100, r.y = 10 and r.height = 20, the source is y = 200 - 60 = 140 with
  // height -40.
  const rl::Rectangle src{2 * r.x, 2 * float(h_) - 2 * (r.y + r.height), 2 * r.width, -2 * r.height};
  // ONE/ZERO writes the layer's pixels, alpha included, in place of the window's instead of
  // blending over them.
  rl::rlSetBlendFactors(rl::RL_ONE, rl::RL_ZERO, rl::RL_FUNC_ADD);
  rl::BeginBlendMode(rl::BLEND_CUSTOM);
  rl::DrawTexturePro(rt_.texture, src, r, {0, 0}, 0, rl::Color{255, 255, 255, 255});
  rl::EndBlendMode();
}

}  // namespace app
