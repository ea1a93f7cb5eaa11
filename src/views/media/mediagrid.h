#pragma once
// The compact grid of media pictures: 48-pixel thumbnails on a 52-pixel
// pitch in a framed, wheel-scrolled box, the chosen picture ringed. The
// texture brush's settings pick and remove brush textures with it.
#include <span>
#include <string_view>

#include "rl/core/types.h"

namespace ui {
class Context;
}
namespace media {
struct Item;
}

namespace views {

class MediaThumbs;

inline constexpr float kMediaPitch = 52;
inline constexpr float kMediaGap = 4;

struct MediaGridResult {
  const media::Item* Picked = nullptr;  // clicked this frame
  std::string_view Remove;              // id right-pressed this frame, "" for none
};

// The grid in r over items (thumbnails from thumbs, which may be null);
// *scroll is the caller's offset.
MediaGridResult drawMediaGrid(ui::Context& ctx, std::string_view id, rl::Rectangle r,
                              std::span<const media::Item> items, const media::Item* selected,
                              const MediaThumbs* thumbs, float* scroll);
// One tile: 0 nothing, 1 clicked, 2 the right button pressed over it.
int drawMediaTile(ui::Context& ctx, std::string_view id, rl::Rectangle cell, const media::Item& it,
                  const MediaThumbs* thumbs, bool selected);
// "%s — %dx%d px  ·  right-click removes it", then "  ·  " and the tags
// joined with " · " when it has any.
std::string_view mediaTileNote(const media::Item& it);

}  // namespace views
