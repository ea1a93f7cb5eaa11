/*
 * Builds, caches and evicts glyph atlases held in one function-local store that every call shares.
 * glyphAtlasFor looks for a listed atlas of the same face and ppem whose tried code points cover
 * the request. On a miss it checks the refusal list, then calls buildGlyphAtlas, which rasterises
 * each drawable code point into a grid of equal cells and uploads the texture. A new atlas is
 * appended to the list, and evictGlyphAtlases then asks evictOrder which least recently used
 * entries to unload. buildGlyphAtlas reports a size refusal through a file-level flag that
 * glyphAtlasFor reads right after the call.
 */
#include "views/common/glyphatlas.h"

#include <algorithm>
#include <numeric>

#include "rl/rl3d.h"

namespace views {

namespace {

// A build refused because its texture would exceed the GPU's limit.
struct refusal {
  // The key of a refused request: all four fields must match, including the order-sensitive hash
  // of the list and its length, for a request to be skipped.
  std::string faceID;
  int ppem = 0;
  uint64_t hash = 0;
  size_t n = 0;
};

// used is stamped from counter on every hit or build, so a larger used means more recently used;
// compaction in evictGlyphAtlases keeps live in build order.
struct atlasStore {
  std::vector<std::shared_ptr<glyphAtlas>> live;  // in build order
  uint64_t counter = 0;
  // At most kRefusalsKept entries, with the oldest dropped first.
  std::vector<refusal> refused;
  // Both counters only grow; UnloadGlyphAtlases empties the lists but leaves them.
  int64_t builds = 0;
  int64_t refusals = 0;
};

atlasStore& store() {
  static atlasStore s;
  return s;
}

constexpr size_t kRefusalsKept = 32;

// Code points are mixed in order, so the same set in another order hashes differently and counts
// as another request.
uint64_t hashRunes(std::span<const char32_t> rs) {
  uint64_t h = 1469598103934665603ull;
  for (char32_t r : rs) {
    h ^= uint64_t(r);
    h *= 1099511628211ull;
  }
  return h;
}

bool refused(const glyph::Font& font, int ppem, std::span<const char32_t> rs, uint64_t hash) {
  for (const refusal& f : store().refused)
    if (f.ppem == ppem && f.n == rs.size() && f.hash == hash && f.faceID == font.Face().ID) return true;
  return false;
}

// Whether the last build was refused for its size (set by buildGlyphAtlas).
bool tooLarge = false;

}  // namespace

const rl::Rectangle* glyphAtlas::cell(char32_t r) const {
  // Binary search needs cells sorted by code point, which buildGlyphAtlas does last; a code point
  // that gave no mask has no cell.
  auto it = std::lower_bound(cells.begin(), cells.end(), r, [](const auto& c, char32_t v) { return c.first < v; });
  return it != cells.end() && it->first == r ? &it->second : nullptr;
}

// Checks attempted rather than cells, so code points that drew nothing still count as covered and
// never force a rebuild.
bool glyphAtlas::covers(std::span<const char32_t> rs) const {
  for (char32_t r : rs)
    if (!std::binary_search(attempted.begin(), attempted.end(), r)) return false;
  return true;
}

bool glyphAtlas::draw(char32_t r, rl::Rectangle d, rl::Color tint) const {
  const rl::Rectangle* c = cell(r);
  // A zero-sized cell would divide by zero in the scale below.
  if (!c || tex.id == 0 || c->width <= 0 || c->height <= 0) return false;
  // Example: a 20 × 40 cell into 32 × 32 gives s = min(1.6, 0.8) = 0.8, so 16 × 32, placed (32 −
  // 16) / 2 = 8 pixels in.
  const float s = std::min(d.width / c->width, d.height / c->height);
  const float w = c->width * s, h = c->height * s;
  rl::DrawTexturePro(tex, *c, {d.x + (d.width - w) * 0.5f, d.y + (d.height - h) * 0.5f, w, h}, {0, 0}, 0, tint);
  return true;
}

void glyphAtlas::unload() {
  if (tex.id == 0) return;
  rl::UnloadTexture(tex);
  // A zeroed id makes a second unload a no-op and makes draw return false.
  tex = {};
}

std::pair<int, int> glyphCellSize(std::span<const baked> bs) {
  const size_t n = bs.size();
  // With no masks the cell is just the two-pixel margin.
  if (n == 0) return {2, 2};
  std::vector<int> ws(n), hs(n);
  for (size_t i = 0; i < n; ++i) {
    ws[i] = bs[i].mask.W;
    hs[i] = bs[i].mask.H;
  }
  std::sort(ws.begin(), ws.end());
  std::sort(hs.begin(), hs.end());
  // Widths and heights are sorted separately, so the cell may pair them from different glyphs.
  // Example: widths 1 to 100 give k = 98, the width 99, and a cell width of 101.
  size_t k = n * 98 / 100;
  if (k >= n) k = n - 1;
  return {ws[k] + 2, hs[k] + 2};
}

std::unique_ptr<glyphAtlas> buildGlyphAtlas(const glyph::Font& font, int ppem, std::span<const char32_t> rs) {
  // Reset on every call so that a refusal left over from an earlier build is not read as this
  // one's.
  tooLarge = false;
  std::vector<baked> bs;
  for (char32_t r : rs) {
    if (!font.Has(r)) continue;  // glyph 0 would draw the font's box
    auto [m, ok] = font.MaskAtPPEM(r, ppem);
    // Blank or failed masks are skipped here but still listed in attempted below.
    if (ok && !m.Empty()) bs.push_back({r, std::move(m)});
  }
  const int n = int(bs.size());
  // tooLarge stays false, so glyphAtlasFor records no refusal for an empty build.
  if (n == 0) return nullptr;
  const auto [cw, ch] = glyphCellSize(bs);
  int cols = 1;
  while (int64_t(cols) * cols < n) cols++;
  const int rows = (n + cols - 1) / cols;
  // 64-bit products so a huge grid cannot overflow before being compared with the limit.
  const int64_t tw = int64_t(cols) * cw, th = int64_t(rows) * ch;
  const int most = rl::GetMaxTextureSize();
  if (tw > most || th > most) {
    tooLarge = true;
    return nullptr;
  }
  rl::Image img;
  img.width = int(tw);
  img.height = int(th);
  // RGBA, zeroed so margins and unused cells stay transparent.
  img.data.assign(size_t(tw) * size_t(th) * 4, 0);
  auto a = std::make_unique<glyphAtlas>();
  a->faceID = font.Face().ID;
  a->ppem = ppem;
  // Every requested code point, sorted and deduplicated, including those the font lacks.
  a->attempted.assign(rs.begin(), rs.end());
  std::sort(a->attempted.begin(), a->attempted.end());
  a->attempted.erase(std::unique(a->attempted.begin(), a->attempted.end()), a->attempted.end());
  for (int i = 0; i < n; ++i) {
    const glyph::Mask& m = bs[size_t(i)].mask;
    const int cx = (i % cols) * cw, cy = (i / cols) * ch;
    // Masks above the cell size are nearest-sampled down to it; smaller ones are copied one to
    // one. Because cw − w ≥ 2, centring leaves at least one clear pixel on each side.
    const int w = std::min(m.W, cw - 2), h = std::min(m.H, ch - 2);
    const int ox = cx + (cw - w) / 2, oy = cy + (ch - h) / 2;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &img.data[(size_t(oy + y) * size_t(tw) + size_t(ox + x)) * 4];
        // White with the coverage in alpha, so the draw tint sets the colour.
        p[0] = p[1] = p[2] = 255;
        p[3] = m.At(x * m.W / w, y * m.H / h);
      }
    }
    // The rectangle spans the whole cell, margin included, so draw scales the margin too.
    a->cells.push_back({bs[size_t(i)].r, rl::Rectangle{float(cx), float(cy), float(cw), float(ch)}});
  }
  // Cells arrive in request order; cell() needs them ordered by code point.
  std::sort(a->cells.begin(), a->cells.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
  a->bytes = tw * th * 4;
  a->tex = rl::LoadTextureFromImage(img);
  rl::SetTextureFilter(a->tex, rl::TEXTURE_FILTER_BILINEAR);
  store().builds++;
  return a;
}

std::shared_ptr<const glyphAtlas> glyphAtlasFor(const glyph::Font* font, int ppem, std::span<const char32_t> rs) {
  if (!font || ppem <= 0 || rs.empty()) return nullptr;
  atlasStore& s = store();
  const std::string& face = font->Face().ID;
  // Linear scan; the first matching atlas wins, and a hit refreshes its used stamp.
  for (const std::shared_ptr<glyphAtlas>& a : s.live) {
    if (a->ppem == ppem && a->faceID == face && a->covers(rs)) {
      a->used = ++s.counter;
      return a;
    }
  }
  const uint64_t hash = hashRunes(rs);
  if (refused(*font, ppem, rs, hash)) return nullptr;
  std::unique_ptr<glyphAtlas> built = buildGlyphAtlas(*font, ppem, rs);
  if (!built) {
    // Only size refusals are remembered; a build where nothing drew is retried on the next call.
    if (tooLarge) {
      s.refusals++;
      if (s.refused.size() >= kRefusalsKept) s.refused.erase(s.refused.begin());
      s.refused.push_back({face, ppem, hash, rs.size()});
    }
    return nullptr;
  }
  built->used = ++s.counter;
  std::shared_ptr<glyphAtlas> a(std::move(built));
  s.live.push_back(a);
  // Eviction runs after the push, so the new atlas, holding the largest used, is the one
  // evictOrder spares.
  evictGlyphAtlases();
  return a;
}

std::vector<int> evictOrder(std::span<const atlasEntry> es, int64_t budget) {
  std::vector<int> drop;
  if (es.empty()) return drop;
  int64_t total = 0;
  int newest = 0;
  for (size_t i = 0; i < es.size(); ++i) {
    total += es[i].bytes;
    // The strict comparison keeps the first of equal used values as the newest.
    if (es[i].used > es[size_t(newest)].used) newest = int(i);
  }
  if (total <= budget) return drop;
  std::vector<int> rest;
  for (int i = 0; i < int(es.size()); ++i)
    if (i != newest) rest.push_back(i);
  std::sort(rest.begin(), rest.end(), [&](int a, int b) { return es[size_t(a)].used < es[size_t(b)].used; });
  for (int i : rest) {
    // Example: three 12 MiB atlases used 1, 2 and 3 total 36 MiB; dropping index 0 leaves 24 MiB,
    // within 32, so the loop stops.
    if (total <= budget) break;
    total -= es[size_t(i)].bytes;
    drop.push_back(i);
  }
  return drop;
}

void evictGlyphAtlases() {
  atlasStore& s = store();
  std::vector<atlasEntry> es;
  es.reserve(s.live.size());
  for (const auto& a : s.live) es.push_back({a->bytes, a->used});
  const std::vector<int> drop = evictOrder(es, kGlyphAtlasBudget);
  if (drop.empty()) return;
  // Marking before compaction keeps the indexes from evictOrder valid, since erasing one at a time
  // would shift later ones.
  std::vector<bool> gone(s.live.size(), false);
  for (int i : drop) {
    // The texture is released even if a caller still holds the atlas; that holder's draw then
    // returns false.
    s.live[size_t(i)]->unload();
    gone[size_t(i)] = true;
  }
  size_t k = 0;
  for (size_t i = 0; i < s.live.size(); ++i)
    if (!gone[i]) s.live[k++] = std::move(s.live[i]);
  s.live.resize(k);
}

void UnloadGlyphAtlases() {
  atlasStore& s = store();
  for (const auto& a : s.live) a->unload();
  s.live.clear();
  s.refused.clear();
}

void ForgetGlyphAtlasRefusals() { store().refused.clear(); }

int GlyphAtlasCount() { return int(store().live.size()); }
int64_t GlyphAtlasBuilds() { return store().builds; }
int64_t GlyphAtlasRefusals() { return store().refusals; }

}  // namespace views
