/*
 * Resolves each reference of a rig part to an island, joins those islands' boxes into the part's
 * bounds, copies the islands' pixels from their layers into an RGBA picture of those bounds, and
 * mixes the references, layer contents and canvas size into one change key. PartImage calls
 * PartBounds first and then walks the same references again. Both use IslandOfRef, which takes the
 * first matching island in list order. Layers are found by ID with a linear scan.
 */
#include "doc/rig_doc.h"

namespace doc {

namespace {

struct stampMix {
  uint64_t h = 1469598103934665603ull;
  // Each value is xored in and then multiplied, so the same values in another order usually give
  // another key.
  void add(uint64_t v) { h = (h ^ v) * 1099511628211ull; }
  void add(int v) { add(static_cast<uint64_t>(static_cast<int64_t>(v))); }
};

const Layer* layerByID(const Document& d, int id) {
  for (const auto& l : d.Layers)
    if (l && l->ID == id) return l.get();
  return nullptr;
}

}  // namespace

int IslandOfRef(std::span<const Island> islands, int layerID, int anchor) {
  for (size_t i = 0; i < islands.size(); ++i)
    if (islands[i].LayerID == layerID && islands[i].Has(anchor)) return static_cast<int>(i);
  return -1;
}

int IslandOfRef(std::span<const Island> islands, const PartRef& ref) {
  return IslandOfRef(islands, ref.LayerID, ref.Anchor);
}

std::optional<Rect> PartBounds(std::span<const Island> islands, const Part& part) {
  Rect r;
  for (const PartRef& ref : part.Refs) {
    int k = IslandOfRef(islands, ref);
    if (k < 0) continue;
    const Island& is = islands[k];
    // Island Max values are inclusive, so 1 is added to make them exclusive: cells 9 and 10 of an
    // 8-wide canvas give MinX 1, MaxX 2, Y 1, which becomes Rect(1, 1, 3, 2).
    r = r.Union(Rect::Of(is.MinX, is.MinY, is.MaxX + 1, is.MaxY + 1));
  }
  // When no reference resolves, r is never widened, so the part has no bounds.
  if (r.Empty()) return std::nullopt;
  return r;
}

std::optional<PartPicture> PartImage(const Document& d, std::span<const Island> islands, const Part& part) {
  std::optional<Rect> bounds = PartBounds(islands, part);
  if (!bounds) return std::nullopt;
  PartPicture out;
  out.Bounds = *bounds;
  rl::Image& img = out.Image;
  img.width = bounds->Dx();
  img.height = bounds->Dy();
  img.data.assign(size_t(img.width) * size_t(img.height) * 4, 0);
  // A canvas with no cells still gets a fully transparent picture of the part's bounds.
  if (d.W <= 0 || d.H <= 0) return out;
  const int64_t cells = int64_t(d.W) * d.H;
  for (const PartRef& ref : part.Refs) {
    int k = IslandOfRef(islands, ref);
    if (k < 0) continue;
    // An island whose layer is gone still widened the bounds, but it adds no pixels.
    const Layer* layer = layerByID(d, islands[k].LayerID);
    if (layer == nullptr) continue;
    for (int cell : islands[k].Cells) {
      if (cell < 0 || cell >= cells || size_t(cell) >= layer->Pixels.size()) continue;
      // A cell splits into row-major coordinates and is made relative to the picture: on an 8-wide
      // canvas, cell 29 is (5, 3), and with Min (1, 1) that is (4, 2).
      int x = cell % d.W - bounds->Min.X, y = cell / d.W - bounds->Min.Y;
      // Cells outside the island's recorded bounds (a stale island) are skipped.
      if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
      const Color& c = layer->Pixels[size_t(cell)];
      uint8_t* p = &img.data[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
  }
  return out;
}

uint64_t PartStamp(const Document& d, const Part& part) {
  stampMix m;
  for (const PartRef& ref : part.Refs) {
    m.add(ref.LayerID);
    m.add(ref.Anchor);
    // A missing layer adds no revision, but its ID and anchor are already mixed in.
    if (const Layer* l = layerByID(d, ref.LayerID)) m.add(l->ContentRev());
  }
  m.add(d.W);
  m.add(d.H);
  return m.h;
}

}  // namespace doc
