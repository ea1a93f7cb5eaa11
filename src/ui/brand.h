#pragma once
// The product's logo: a PNG embedded in the program, turned into a texture
// on first use and drawn fitted into any rectangle with its proportions kept.
// A picture that does not decode is reported once and never tried again.
// Main thread only (it owns the GL context), but for PreloadStackedLogo.
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "rl/rl.h"

namespace ui {

// width / height of the stacked logo (640 x 713). Fitting uses this
// constant, not the decoded size.
inline constexpr float kStackedLogoAspect = 0.8976157f;

// One texture slot: empty, then tried (with a texture when it loaded).
struct brandGPU {
  bool tried = false;
  rl::Texture2D tex{};
  std::optional<rl::Image> decoded;  // decoded ahead of the first load

  // The slot's texture and whether it is usable. Only the first call
  // decodes and uploads; later calls answer what that one left.
  std::pair<rl::Texture2D, bool> load(std::span<const uint8_t> png);
};

// Loads the slot and draws the picture fitted and centred in r; nothing when
// the load failed or r has no positive width and height.
void drawLogoFitted(brandGPU& slot, std::span<const uint8_t> png, float aspect, rl::Rectangle r);
// The whole texture into dest, in its own colours.
void drawTextureIn(const rl::Texture2D& tex, rl::Rectangle dest);

// Decodes the stacked logo without the graphics context, on any thread,
// before the first frame: its first draw then only puts it on the GPU.
void PreloadStackedLogo();
// The stacked logo fitted into r.
void DrawStackedLogoIn(rl::Rectangle r);
// The height the stacked logo takes at a width: w / aspect.
float StackedLogoH(float w);
// Releases the texture; the slot stays tried, so nothing is loaded or drawn
// after it.
void UnloadBrand();

// Tests: the stacked logo's slot, and bytes to use in place of the embedded
// picture (empty: the embedded one again). Setting bytes empties the slot.
brandGPU& stackedLogoSlotForTest();
void SetStackedLogoBytesForTest(std::span<const uint8_t> png);

}  // namespace ui
