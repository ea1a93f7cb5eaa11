/*
 * Keeps one texture slot for the stacked logo and draws it fitted. Its bytes come from the test
 * override when that is set, else from the embedded store. PreloadStackedLogo may decode ahead
 * into the slot's decoded image, and the first load uses that image up; otherwise it decodes the
 * bytes, uploads them and marks the slot tried. Once tried, a slot only reports what that first
 * load left. UnloadBrand frees the texture but keeps the slot tried, so nothing loads again.
 */
#include "ui/brand.h"

#include "embed/embed.h"
#include "rl/core/image.h"

namespace ui {

namespace {

constexpr const char* kStackedKey = "ui/brand/stacked-logo.png";

brandGPU stackedSlot;
std::span<const uint8_t> stackedOverride;  // tests only

std::span<const uint8_t> stackedBytes() {
  // An empty override falls back to the embedded picture; a missing key gives an empty span, which
  // then fails to decode.
  if (!stackedOverride.empty()) return stackedOverride;
  const auto data = embed::Get(kStackedKey);
  if (!data) return {};
  return *data;
}

}  // namespace

std::pair<rl::Texture2D, bool> brandGPU::load(std::span<const uint8_t> png) {
  // A failed decode or an unloaded texture leaves id 0 here, so those answer false without
  // retrying.
  if (tried) return {tex, tex.id > 0};
  tried = true;
  // Takes the preloaded image and clears the optional, so it is used at most once.
  std::optional<rl::Image> img = std::move(decoded);
  decoded.reset();
  if (!img)
    if (auto d = rl::LoadImageFromMemory(".png", png)) img = std::move(*d);
  if (!img) {
    rl::TraceLog(rl::LOG_WARNING, "UI: a brand image did not decode; it will not be drawn");
    return {{}, false};
  }
  tex = rl::LoadTextureFromImage(*img);
  // The CPU image is released whether or not the upload worked.
  rl::UnloadImage(*img);
  if (tex.id == 0) return {tex, false};
  rl::SetTextureFilter(tex, rl::TEXTURE_FILTER_BILINEAR);
  return {tex, true};
}

void drawTextureIn(const rl::Texture2D& tex, rl::Rectangle dest) {
  rl::DrawTexturePro(tex, {0, 0, float(tex.width), float(tex.height)}, dest, {0, 0}, 0, rl::WHITE);
}

void drawLogoFitted(brandGPU& slot, std::span<const uint8_t> png, float aspect, rl::Rectangle r) {
  const auto [tex, ok] = slot.load(png);
  if (!ok || !(r.width > 0) || !(r.height > 0)) return;
  // For example, r 200x1000 gives w 200 and h 222.8, which fits. r 1000x200 first gives h 1114, so
  // w becomes 179.5 at h 200, centred at x 410.2.
  float w = r.width, h = w / aspect;
  if (h > r.height) {
    w = aspect * r.height;
    h = r.height;
  }
  drawTextureIn(tex, {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h});
}

void PreloadStackedLogo() {
  // A failed preload leaves decoded empty, so the first load decodes again and warns then.
  if (stackedSlot.tried || stackedSlot.decoded) return;
  if (auto img = rl::LoadImageFromMemory(".png", stackedBytes())) stackedSlot.decoded = std::move(*img);
}

void DrawStackedLogoIn(rl::Rectangle r) { drawLogoFitted(stackedSlot, stackedBytes(), kStackedLogoAspect, r); }

float StackedLogoH(float w) { return w / kStackedLogoAspect; }

void UnloadBrand() {
  if (stackedSlot.tex.id > 0) rl::UnloadTexture(stackedSlot.tex);
  stackedSlot.tex = {};
  stackedSlot.tried = true;
}

brandGPU& stackedLogoSlotForTest() { return stackedSlot; }

void SetStackedLogoBytesForTest(std::span<const uint8_t> png) {
  stackedOverride = png;
  stackedSlot = {};
}

}  // namespace ui
