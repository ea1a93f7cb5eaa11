/*
 * Tests Document::Islands and RenameIsland, first through small hand-drawn cases on a 12 × 6
 * document, then by matching a flood-fill reference step by step on random masks. Each call of
 * Islands() is one naming step: it labels every layer and updates the document's per-layer memory,
 * so the order of edits, renames and calls decides the expected names. The reference keeps its own
 * owner grid, names and counter per layer ID and recomputes every layer each time, so the test
 * must give it the same renames in the same order as the document.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>
#include <numeric>
#include <random>

#include "doc/document.h"

namespace doc {
namespace {

constexpr Color kInk{10, 20, 30, 255};

// The fixture edits layer 0 unless told otherwise; names() runs a full naming step on every call,
// so calling it is itself part of each test.
struct Islands : testing::Test {
  std::unique_ptr<Document> d = New(12, 6);
  void put(int x, int y, bool on = true, int layer = 0) {
    d->Layers[size_t(layer)]->Pixels[size_t(d->Index(x, y))] = on ? kInk : Color{};
  }
  void row(int x0, int x1, int y, bool on = true) {
    for (int x = x0; x <= x1; x++) put(x, y, on);
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const Island& is : d->Islands()) out.push_back(is.Name);
    return out;
  }
};

// Row order follows each region's first cell: cell 8 on row 0 comes before the run on row 2. (5,
// 4) and (6, 5) touch only at a corner, so 4-connectivity keeps them as two islands, four in all.
TEST_F(Islands, FirstComputationNamesInRowOrder) {
  EXPECT_TRUE(d->Islands().empty());
  put(8, 0);
  row(0, 3, 2);
  put(5, 4);
  put(6, 5);  // touches (5, 4) only at a corner
  auto got = d->Islands();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].Name, "part_1");
  EXPECT_EQ(got[0].Cells, (std::vector<int>{8}));
  EXPECT_EQ(got[1].Name, "part_2");
  EXPECT_EQ(got[1].MinX, 0);
  EXPECT_EQ(got[1].MaxX, 3);
  EXPECT_EQ(got[1].MinY, 2);
  EXPECT_EQ(got[1].MaxY, 2);
  EXPECT_TRUE(got[1].Has(d->Index(2, 2)));
  EXPECT_FALSE(got[1].Has(d->Index(4, 2)));
  EXPECT_EQ(got[2].Name, "part_3");
  EXPECT_EQ(got[3].Name, "part_4");
  EXPECT_EQ(got[3].LayerID, 1);
}

// The bridge joins 4 cells of part_1 and 2 of part_2 into one region, which takes part_1 by the
// larger vote. Removing it splits that region again: both pieces vote for the same slot, the
// 4-cell piece wins it, and the 2-cell piece gets the next number, part_4, because the counter
// already stands at 3.
TEST_F(Islands, MergeAndSplitKeepTheBiggerName) {
  row(0, 3, 1);   // part_1, 4 cells
  row(6, 7, 1);   // part_2, 2 cells
  row(10, 11, 4); // part_3
  EXPECT_EQ(names(), (std::vector<std::string>{"part_1", "part_2", "part_3"}));
  row(4, 5, 1);  // bridge
  EXPECT_EQ(names(), (std::vector<std::string>{"part_1", "part_3"}));
  row(4, 5, 1, false);
  EXPECT_EQ(names(), (std::vector<std::string>{"part_1", "part_4", "part_3"}));
}

// After the second row is added, the 6-cell region still holds the 3 cells owned by "head" and
// keeps that name. Once every island is gone the counter stays at 1, so the next island is part_2.
TEST_F(Islands, RenamesStickAndNumbersNeverRepeat) {
  row(0, 2, 0);
  ASSERT_EQ(names(), (std::vector<std::string>{"part_1"}));
  d->RenameIsland(1, d->Index(1, 0), "head");
  d->RenameIsland(1, d->Index(5, 5), "ignored");  // an empty cell
  d->RenameIsland(9, 0, "ignored");               // no such track
  row(0, 2, 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"head"}));
  row(0, 2, 0, false);
  row(0, 2, 1, false);
  EXPECT_TRUE(names().empty());
  put(9, 5);
  EXPECT_EQ(names(), (std::vector<std::string>{"part_2"}));
}

// Each layer counts on its own, so both first islands are part_1. Centring the 12 × 6 canvas in 20
// × 10 shifts cells by 4 columns and 2 rows, which moves (3, 3) to (7, 5).
TEST_F(Islands, LayersCountSeparatelyAndNamesSurviveResize) {
  d->AddLayer("b", 2);
  put(0, 0);
  put(3, 3, true, 1);
  auto got = d->Islands();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].Name, "part_1");
  EXPECT_EQ(got[1].Name, "part_1");
  EXPECT_EQ(got[1].Layer, 1);

  d->RenameIsland(d->Layers[1]->ID, d->Index(3, 3), "tail");
  ASSERT_TRUE(d->ResizeAnchored(20, 10, Anchor::Centre));
  got = d->Islands();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].Name, "tail");
  EXPECT_EQ(got[1].MinX, 7);
  EXPECT_EQ(got[1].MinY, 5);
}

// The first way islands were found, kept as the reference: a flood fill from
// every unlabelled painted cell in index order, cell lists by a second scan,
// bounds from the cells, names by the same vote, every layer every time.
struct referenceIslands {
  struct track {
    std::vector<int32_t> owner;
    std::vector<std::string> names;
    int seq = 0;
  };
  std::map<int, track> tracks;

  // Same vote as the document's, by per-cell counting: the ordered map visits slots in ascending
  // order and only a strictly larger count replaces the current best, so the lowest slot wins a
  // tie.
  static std::vector<std::string> inherit(const std::vector<std::vector<int>>& regions, const track* prev,
                                          int& counter) {
    std::vector<std::string> names(regions.size());
    if (prev) {
      std::vector<std::pair<int, int>> votes(regions.size(), {-1, 0});  // slot, count
      for (size_t r = 0; r < regions.size(); r++) {
        std::map<int, int> tally;
        for (int cell : regions[r]) {
          if (size_t(cell) >= prev->owner.size()) continue;
          int slot = prev->owner[size_t(cell)];
          if (slot >= 0 && size_t(slot) < prev->names.size()) tally[slot]++;
        }
        for (auto [slot, t] : tally)
          if (t > votes[r].second) votes[r] = {slot, t};  // ascending slots: the lowest wins ties
      }
      std::vector<size_t> order(regions.size());
      std::iota(order.begin(), order.end(), 0);
      std::stable_sort(order.begin(), order.end(),
                       [&](size_t a, size_t b) { return votes[a].second > votes[b].second; });
      std::vector<bool> taken(prev->names.size());
      for (size_t r : order) {
        auto [slot, count] = votes[r];
        if (slot < 0 || count <= 0 || taken[size_t(slot)]) continue;
        taken[size_t(slot)] = true;
        names[r] = prev->names[size_t(slot)];
      }
    }
    for (auto& name : names)
      if (name.empty()) name = fmt::format("part_{}", ++counter);
    return names;
  }

  // The flood fill starts at each unlabelled painted cell in index order, so regions are numbered
  // by their first cells, the same order the runs give.
  std::vector<Island> compute(const Document& d) {
    std::vector<Island> out;
    const int w = d.W, h = d.H;
    const size_t n = size_t(w) * size_t(h);
    for (size_t li = 0; li < d.Layers.size(); li++) {
      const Layer& L = *d.Layers[li];
      std::vector<int32_t> label(n, -1);
      int regions = 0;
      if (L.Pixels.size() == n) {
        std::vector<int> stack;
        for (size_t start = 0; start < n; start++) {
          if (label[start] >= 0 || L.Pixels[start].a == 0) continue;
          const int id = regions++;
          label[start] = id;
          stack.push_back(int(start));
          while (!stack.empty()) {
            const int c = stack.back();
            stack.pop_back();
            const int x = c % w, y = c / w;
            auto visit = [&](int k) {
              if (label[size_t(k)] < 0 && L.Pixels[size_t(k)].a > 0) label[size_t(k)] = id, stack.push_back(k);
            };
            if (x > 0) visit(c - 1);
            if (x < w - 1) visit(c + 1);
            if (y > 0) visit(c - w);
            if (y < h - 1) visit(c + w);
          }
        }
      }
      // A second scan in index order yields ascending cell lists with no sort.
      std::vector<std::vector<int>> cells(static_cast<size_t>(regions));
      for (size_t i = 0; i < n; i++)
        if (label[i] >= 0) cells[size_t(label[i])].push_back(int(i));
      auto found = tracks.find(L.ID);
      const track* prev = found != tracks.end() ? &found->second : nullptr;
      int counter = prev ? prev->seq : 0;
      std::vector<std::string> names = inherit(cells, prev, counter);
      // The label grid is stored as the owner grid every time, even for layers whose cells did not
      // change.
      tracks[L.ID] = track{label, names, counter};
      for (int r = 0; r < regions; r++) {
        // The bounds start at MinX = w, MinY = h and both maxima at 0. Every region has at least
        // one cell, so the loop replaces these start values.
        Island is{L.ID, int(li), names[size_t(r)], cells[size_t(r)], w, h, 0, 0};
        for (int c : is.Cells) {
          is.MinX = std::min(is.MinX, c % w), is.MaxX = std::max(is.MaxX, c % w);
          is.MinY = std::min(is.MinY, c / w), is.MaxY = std::max(is.MaxY, c / w);
        }
        out.push_back(std::move(is));
      }
    }
    return out;
  }

  // Only the stored name changes; the next compute() rebuilds every island from it.
  void rename(int layerID, int cell, const std::string& name) {
    auto it = tracks.find(layerID);
    if (it == tracks.end() || cell < 0 || size_t(cell) >= it->second.owner.size()) return;
    int slot = it->second.owner[size_t(cell)];
    if (slot >= 0 && size_t(slot) < it->second.names.size()) it->second.names[size_t(slot)] = name;
  }
};

void expectSame(const std::vector<Island>& got, const std::vector<Island>& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t k = 0; k < got.size(); k++) {
    const Island &g = got[k], &w = want[k];
    EXPECT_EQ(g.LayerID, w.LayerID) << what << " island " << k;
    EXPECT_EQ(g.Layer, w.Layer) << what << " island " << k;
    EXPECT_EQ(g.Name, w.Name) << what << " island " << k;
    EXPECT_EQ(g.Cells, w.Cells) << what << " island " << k;
    EXPECT_EQ((std::array<int, 4>{g.MinX, g.MinY, g.MaxX, g.MaxY}), (std::array<int, 4>{w.MinX, w.MinY, w.MaxX, w.MaxY}))
        << what << " island " << k;
  }
}

// Random masks of several kinds, laid on layers one after another with the
// names voted from step to step; some steps leave a layer alone, rename an
// island. Every step must match the reference.
TEST(IslandsByRuns, MatchTheFloodFillOnRandomMasks) {
  using maskFn = std::function<bool(int, int)>;
  struct kind {
    const char* name;
    std::function<maskFn(std::mt19937&, int, int)> make;
  };
  const std::vector<kind> kinds = {
      {"noise", [](std::mt19937& r, int, int) {
         // Density runs from 10 to 89 percent.
         int p = int(r() % 80) + 10;
         auto seed = r();
         // Each cell draws from a generator seeded by the mask seed and its coordinates, so the
         // mask takes nothing more from rng once it is made.
         return maskFn([p, seed](int x, int y) { return std::minstd_rand(seed + uint32_t(x * 7919 + y * 104729))() % 100 < uint32_t(p); });
       }},
      {"blobs", [](std::mt19937& r, int w, int h) {
         std::vector<std::array<int, 3>> discs;
         // One to six discs, each with a radius from 0 to 5.
         for (int k = int(r() % 6); k >= 0; k--) discs.push_back({int(r() % uint32_t(w)), int(r() % uint32_t(h)), int(r() % 6)});
         return maskFn([discs](int x, int y) {
           for (auto [cx, cy, rad] : discs)
             if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= rad * rad) return true;
           return false;
         });
       }},
      {"single cells", [](std::mt19937& r, int, int) {
         auto seed = r();
         return maskFn([seed](int x, int y) { return std::minstd_rand(seed + uint32_t(x * 31 + y * 1009))() % 23 == 0; });
       }},
      {"full", [](std::mt19937&, int, int) { return maskFn([](int, int) { return true; }); }},
      {"empty", [](std::mt19937&, int, int) { return maskFn([](int, int) { return false; }); }},
      {"diagonals", [](std::mt19937& r, int, int) {
         int step = int(r() % 3) + 2;
         // Adding 64 keeps x − y non-negative for every height in sizes, so the remainder is never
         // negative.
         return maskFn([step](int x, int y) { return (x + y) % step == 0 || (x - y + 64) % (step + 1) == 0; });
       }},
      {"checker", [](std::mt19937&, int, int) { return maskFn([](int x, int y) { return (x + y) % 2 == 0; }); }},
      {"combs", [](std::mt19937& r, int, int) {
         int gap = int(r() % 4) + 2;
         return maskFn([gap](int x, int y) { return y == 0 || x % gap == 0 || (y % 5 == 4 && x % 3 != 1); });
       }},
  };
  // Grids one cell wide or tall cover rows with a single run and grids with a single row.
  const std::vector<std::array<int, 2>> sizes = {{1, 1}, {1, 9}, {13, 1}, {7, 5}, {24, 17}, {64, 48}};
  for (uint32_t seed = 1; seed <= 12; seed++) {
    std::mt19937 rng(seed);
    // Seeds cycle through the six sizes, each size used twice.
    const auto [w0, h0] = sizes[seed % sizes.size()];
    auto d = New(w0, h0);
    d->AddLayer("b", 2);
    d->AddLayer("c", 2);
    referenceIslands ref;
    for (int step = 0; step < 24; step++) {
      std::string what = fmt::format("seed {} step {}", seed, step);
      for (size_t li = 0; li < d->Layers.size(); li++) {
        // A layer left alone lets the document reuse its last result while the reference
        // recomputes it, so both paths are compared.
        if (rng() % 3 == 0) continue;  // this layer keeps its cells
        const kind& k = kinds[rng() % kinds.size()];
        maskFn on = k.make(rng, d->W, d->H);
        what += fmt::format(", layer {} {}", li, k.name);
        // Mostly a change of the layer's cells, sometimes a fresh mask.
        const bool fresh = rng() % 4 == 0;
        for (int y = 0; y < d->H; y++)
          for (int x = 0; x < d->W; x++) {
            Color& c = d->Layers[li]->Pixels[size_t(d->Index(x, y))];
            if (fresh) {
              c = on(x, y) ? kInk : Color{};
            } else if (on(x, y) && rng() % 8 == 0) {
              c = c.a ? Color{} : kInk;
            }
          }
      }
      // The chosen cell may be empty, in which case both sides ignore the rename.
      if (rng() % 5 == 0) {
        const int layer = int(rng() % d->Layers.size()), cell = int(rng() % uint32_t(d->W * d->H));
        // An empty name leaves that slot without a name, so the next vote hands the island a new
        // number, and the document cannot skip the relabelling.
        const std::string name = rng() % 4 == 0 ? "" : fmt::format("n{}", step);
        d->RenameIsland(d->Layers[size_t(layer)]->ID, cell, name);
        ref.rename(d->Layers[size_t(layer)]->ID, cell, name);
        what += fmt::format(", rename \"{}\"", name);
      }
      expectSame(d->Islands(), ref.compute(*d), what);
      // Stop at the first failing step, since a wrong name would make every later step fail as
      // well.
      if (testing::Test::HasFailure()) return;
    }
  }
}

// Each row is one run and each run overlaps the run above it, so all 256 runs join into one
// region.
TEST(IslandsLarge, WholeCanvasIsOneIsland) {
  auto d = New(256, 256);
  for (auto& c : d->Layers[0]->Pixels) c = kInk;
  auto got = d->Islands();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Cells.size(), 65536u);
  EXPECT_EQ(got[0].MaxX, 255);
  // The cells have not changed and every name is set, so the second call returns the stored
  // islands; the name must stay part_1 and no new number is used.
  got = d->Islands();  // the label arrays alternate
  EXPECT_EQ(got[0].Name, "part_1");
}

}  // namespace
}  // namespace doc
