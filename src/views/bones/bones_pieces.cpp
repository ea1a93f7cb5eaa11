// The pieces of artwork the bones pane shows and moves: one per rig part
// and one per island no part holds yet. Each piece's picture is cut out of
// the document once, uploaded as a point-filtered texture and kept with a
// mask of its filled cells until what it was cut from changes.
#include <algorithm>
#include <cmath>

#include "doc/document.h"
#include "doc/rig_doc.h"
#include "rl/core/image.h"
#include "rl/rl.h"
#include "views/bones/bones.h"

namespace views {

namespace {

// Mixes integers into a 64-bit key (FNV-1a over their bytes).
struct keyMix {
  uint64_t h = 1469598103934665603ull;
  void add(int64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= uint64_t(v >> (8 * i)) & 0xff;
      h *= 1099511628211ull;
    }
  }
};

// The rank of each layer (by index) in the depth order, back to front,
// layers of equal depth in list order.
void layerRanks(const doc::Document& d, std::vector<int>* out) {
  const size_t n = d.Layers.size();
  out->assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const int fi = d.Layers[i]->Front();
    int r = 0;
    for (size_t j = 0; j < n; ++j) {
      const int fj = d.Layers[j]->Front();
      if (fj < fi || (fj == fi && j < i)) ++r;
    }
    (*out)[i] = r;
  }
}

int rankOfLayer(const doc::Document& d, std::span<const int> ranks, int layerID) {
  for (size_t i = 0; i < d.Layers.size(); ++i)
    if (d.Layers[i]->ID == layerID) return ranks[i];
  return -1;
}

}  // namespace

const std::vector<piece>& Bones::pieces(const doc::Document& d, std::span<const doc::Island> islands) {
  std::vector<piece>& out = pieceBuf_;
  out.clear();
  layerRanks(d, &rankBuf_);
  claimed_.assign(islands.size(), 0);
  if (const doc::Rig* rig = d.Rig.get()) {
    rig->BoneWorlds(posed(), &worlds_);
    rig->PlaceParts(worlds_, &places_);
    for (size_t i = 0; i < rig->Parts.size(); ++i) {
      const doc::Part& part = rig->Parts[i];
      piece p;
      p.ID = part.ID;
      p.Part = int(i);
      p.Place = places_[i];
      for (const doc::PartRef& ref : part.Refs) {
        const int k = doc::IslandOfRef(islands, ref);
        if (k < 0) continue;
        claimed_[size_t(k)] = 1;
        if (p.rank < 0) p.rank = rankOfLayer(d, rankBuf_, ref.LayerID);
      }
      out.push_back(p);
    }
  }
  for (size_t k = 0; k < islands.size(); ++k) {
    if (claimed_[k] || islands[k].Cells.empty()) continue;
    piece p;
    p.ID = ghostID(int(k));
    p.Island = int(k);
    p.rank = rankOfLayer(d, rankBuf_, islands[k].LayerID);
    out.push_back(p);
  }
  // A stable insertion sort by rank: parts before island pieces of the same
  // rank, each in their own order.
  for (size_t i = 1; i < out.size(); ++i) {
    const piece v = out[i];
    size_t j = i;
    while (j > 0 && out[j - 1].rank > v.rank) {
      out[j] = out[j - 1];
      --j;
    }
    out[j] = v;
  }
  return out;
}

namespace {

// The part record of a piece: the rig's own, or one made for an island.
const doc::Part* partOf(const doc::Document& d, std::span<const doc::Island> islands, const piece& p,
                        doc::Part* ghost) {
  if (p.Part >= 0) {
    const doc::Rig* rig = d.Rig.get();
    return rig && size_t(p.Part) < rig->Parts.size() ? &rig->Parts[size_t(p.Part)] : nullptr;
  }
  if (p.Island < 0 || size_t(p.Island) >= islands.size() || islands[size_t(p.Island)].Cells.empty()) return nullptr;
  const doc::Island& is = islands[size_t(p.Island)];
  ghost->Refs.resize(1);
  ghost->Refs[0] = {is.LayerID, is.Cells.front()};
  return ghost;
}

}  // namespace

int Bones::claim(doc::Document& d, const piece& p, std::span<const doc::Island> islands) {
  if (p.Claimed()) return p.ID;
  if (p.Island < 0 || size_t(p.Island) >= islands.size() || islands[size_t(p.Island)].Cells.empty()) return 0;
  if (!d.Rig) d.Rig = std::make_unique<doc::Rig>();
  const doc::Island& is = islands[size_t(p.Island)];
  return d.Rig->AddPart(is.Name, {doc::PartRef{is.LayerID, is.Cells.front()}});
}

int Bones::partsFromIslands(doc::Document& d, std::span<const doc::Island> islands) {
  // The list is copied: claiming changes the rig the buffer was made from.
  const std::vector<piece> list = pieces(d, islands);
  int n = 0;
  for (const piece& p : list) {
    if (p.Claimed()) continue;
    if (claim(d, p, islands) > 0) ++n;
  }
  return n;
}

uint64_t Bones::pieceStamp(const doc::Document& d, std::span<const doc::Island> islands, const piece& p) {
  const doc::Part* part = partOf(d, islands, p, &ghost_);
  if (!part) return 0;
  keyMix m;
  m.add(int64_t(doc::PartStamp(d, *part)));
  // The islands the picture is cut from: a model that lagged behind a slow
  // stroke resolves the same references to other cells once it catches up.
  for (const doc::PartRef& ref : part->Refs) {
    const int k = doc::IslandOfRef(islands, ref);
    m.add(k);
    if (k < 0) continue;
    const doc::Island& is = islands[size_t(k)];
    m.add(is.MinX);
    m.add(is.MinY);
    m.add(is.MaxX);
    m.add(is.MaxY);
    m.add(int64_t(is.Cells.size()));
  }
  return m.h;
}

bool Bones::texture(const doc::Document& d, const BonesModel& m, const piece& p, rl::Texture2D* t, doc::Rect* b) {
  const uint64_t st = pieceStamp(d, m.Islands, p);
  if (auto it = stamp.find(p.ID); it != stamp.end() && it->second == st) {
    if (auto ti = tex.find(p.ID); ti != tex.end()) {
      *t = ti->second;
      *b = box[p.ID];
      return true;
    }
  }
  const doc::Part* part = partOf(d, m.Islands, p, &ghost_);
  std::optional<doc::PartPicture> pic = part ? doc::PartImage(d, m.Islands, *part) : std::nullopt;
  drop(p.ID);
  if (!pic) {
    stamp[p.ID] = st;
    return false;
  }
  rl::Texture2D tx = rl::LoadTextureFromImage(pic->Image);
  if (tx.id != 0) rl::SetTextureFilter(tx, rl::TEXTURE_FILTER_POINT);
  const int w = std::max(pic->Image.width, 0), h = std::max(pic->Image.height, 0);
  std::vector<uint8_t> mask(size_t(w) * size_t(h));
  const std::vector<uint8_t>& px = pic->Image.data;
  for (size_t i = 0; i < mask.size() && 4 * i + 3 < px.size(); ++i) mask[i] = px[4 * i + 3] > 0;
  rl::UnloadImage(pic->Image);
  tex[p.ID] = tx;
  ink[p.ID] = std::move(mask);
  box[p.ID] = doc::Rect::Of(pic->Bounds.Min.X, pic->Bounds.Min.Y, pic->Bounds.Min.X + w, pic->Bounds.Min.Y + h);
  stamp[p.ID] = st;
  *t = tx;
  *b = box[p.ID];
  return true;
}

void Bones::drop(int id) {
  if (auto it = tex.find(id); it != tex.end()) {
    if (it->second.id != 0) rl::UnloadTexture(it->second);
    tex.erase(it);
  }
  ink.erase(id);
  box.erase(id);
  stamp.erase(id);
}

void Bones::sweep(const doc::Document& d, const BonesModel& m) {
  if (tex.empty() && stamp.empty()) return;
  const std::vector<piece>& list = pieces(d, m.Islands);
  const auto alive = [&](int id) {
    return std::any_of(list.begin(), list.end(), [&](const piece& p) { return p.ID == id; });
  };
  for (auto it = stamp.begin(); it != stamp.end();) {
    const int id = it->first;
    ++it;
    if (!alive(id)) drop(id);
  }
  for (auto it = tex.begin(); it != tex.end();) {
    const int id = it->first;
    ++it;
    if (!alive(id)) drop(id);
  }
}

bool Bones::pieceAt(const doc::Document& d, const BonesModel& m, rl::Vector2 cell, piece* out) {
  pieces(d, m.Islands);
  // Texture calls may not touch the list, so walk a copy of each entry.
  for (size_t i = pieceBuf_.size(); i-- > 0;) {
    const piece p = pieceBuf_[i];
    rl::Texture2D t;
    doc::Rect b;
    if (!texture(d, m, p, &t, &b)) continue;
    const doc::vec2 local = p.Place.Inverse().Apply(cell.x, cell.y);
    const float fx = std::floor(local.X - float(b.Min.X)), fy = std::floor(local.Y - float(b.Min.Y));
    const int bw = b.Dx(), bh = b.Dy();
    // Compared in floating point first: a tiny or huge part scale from a
    // file puts the point anywhere.
    if (!(fx >= 0 && fy >= 0 && fx < float(bw) && fy < float(bh))) continue;
    const size_t at = size_t(fy) * size_t(bw) + size_t(fx);
    const std::vector<uint8_t>& mask = ink[p.ID];
    if (at >= mask.size() || !mask[at]) continue;
    *out = p;
    return true;
  }
  *out = piece{};
  return false;
}

}  // namespace views
