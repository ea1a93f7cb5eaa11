/*
 * Keeps a map from picture ID to a GPU texture, the thumbnail revision it was made from, and the
 * number of the sync that last listed it. Sync walks the listed items, marks each one seen, and
 * asks the cache for its revision. It reloads through upload only when there is no texture or the
 * revision has moved. Any entry not marked in this sync is then unloaded and erased, and each
 * upload and release bumps the generation counter.
 */
#include "views/media/mediathumbs.h"

#include <algorithm>

#include "media/media.h"
#include "media/thumb.h"
#include "rl/rl.h"

namespace views {

std::unique_ptr<MediaThumbs> NewMediaThumbs(media::Thumbs* src) {
  auto t = std::make_unique<MediaThumbs>();
  t->src = src;
  return t;
}

void MediaThumbs::Sync(std::span<const std::unique_ptr<media::Item>> items) {
  ++syncs_;
  for (const auto& it : items) {
    if (!it) continue;
    auto e = tex_.find(std::string_view(it->ID));
    if (e != tex_.end()) e->second.seen = syncs_;
    const std::optional<int64_t> rev = src ? src->Rev(it->ID) : std::nullopt;
    // Not rendered yet (or no cache): the drawers show their checkerboard.
    if (!rev) continue;
    // Skip the reload when a texture exists and its revision matches; an entry whose texture id is
    // 0 is tried again.
    if (e != tex_.end() && e->second.tex.id != 0 && e->second.rev == *rev) continue;
    base::Result<rl::Image> img = src->Load(it->ID);
    if (!img || !img->Valid()) continue;  // tried again next frame
    upload(it->ID, *img);
    // upload may have just inserted the entry, so it is looked up again rather than reusing e,
    // which may be end.
    entry& fresh = tex_.find(std::string_view(it->ID))->second;
    fresh.rev = *rev;
    fresh.seen = syncs_;
  }
  for (auto e = tex_.begin(); e != tex_.end();) {
    if (e->second.seen == syncs_) {
      ++e;
      continue;
    }
    if (e->second.tex.id != 0) rl::UnloadTexture(e->second.tex);
    e = tex_.erase(e);
    ++gen_;
  }
}

void MediaThumbs::upload(std::string_view id, const rl::Image& picture) {
  auto e = tex_.find(id);
  if (e == tex_.end()) e = tex_.emplace(std::string(id), entry{}).first;
  if (e->second.tex.id != 0) rl::UnloadTexture(e->second.tex);
  // Rows are always tight here: the texture is made from the pixels as they
  // stand, with no blank picture first.
  e->second.tex = rl::LoadTextureFromImage(picture);
  if (e->second.tex.id != 0) rl::SetTextureFilter(e->second.tex, rl::TEXTURE_FILTER_POINT);
  ++gen_;
}

std::optional<rl::Texture2D> MediaThumbs::Get(std::string_view id) const {
  const auto e = tex_.find(id);
  if (e == tex_.end() || e->second.tex.id == 0) return std::nullopt;
  return e->second.tex;
}

void MediaThumbs::Unload() {
  for (auto& [id, e] : tex_)
    if (e.tex.id != 0) rl::UnloadTexture(e.tex);
  // The generation moves only when something was actually released.
  if (!tex_.empty()) ++gen_;
  tex_.clear();
}

rl::Rectangle previewFit(rl::Rectangle box, float w, float h) {
  if (!(w > 0) || !(h > 0)) return box;
  // The box is scaled to its tighter side: for a 100×50 box and a 20×20 picture, s = min(5, 2.5) =
  // 2.5, giving 50×50 placed 25 in from the left.
  const float s = std::min(box.width / w, box.height / h);
  const float fw = w * s, fh = h * s;
  return {box.x + (box.width - fw) / 2, box.y + (box.height - fh) / 2, fw, fh};
}

}  // namespace views
