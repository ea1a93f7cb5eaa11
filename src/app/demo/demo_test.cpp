// The demo drawings against a painter of our own: each table of discs is
// painted here cell by cell (with the mirror images worked out by hand) and
// compared with what the seeders leave in the document.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/demo/demo.h"
#include "app/test_app.h"

namespace app {
namespace {

using doc::Color;

// Packs 0xRRGGBB into an opaque Color: hex(0x3FBFD9) gives r=0x3F, g=0xBF, b=0xD9, a=255, and each
// uint8_t cast keeps only the low byte of its shift.
constexpr Color hex(uint32_t v) { return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255}; }

// A W x H grid painted the way the drawings are described: a cell and its
// images under the mirror rule in force.
struct Painter {
  // W and H are declared before cells, so they are already set when cells is sized from W * H.
  int W = 32, H = 32;
  std::vector<Color> cells = std::vector<Color>(size_t(W * H));
  // By default a cell has no images but itself, which is painting with no mirror rule;
  // MirrorUnderFourAxes swaps in the eight-fold orbit.
  std::function<std::vector<std::pair<int, int>>(int, int)> images = [](int x, int y) {
    return std::vector<std::pair<int, int>>{{x, y}};
  };

  // Images that fall off the grid are dropped, so discs near an edge are clipped rather than
  // wrapped; a later write replaces an earlier one, so the order of the calls matters.
  void cell(int x, int y, Color c) {
    for (auto [u, v] : images(x, y))
      if (u >= 0 && v >= 0 && u < W && v < H) cells[size_t(v * W + u)] = c;
  }
  // The test is inclusive (distance squared <= r * r): r = 0 paints only the centre, and r = 2
  // covers 13 cells (the centre, 4 at distance 1, 4 diagonals and 4 at distance 2).
  void disc(int cx, int cy, int r, Color c) {
    for (int y = cy - r; y <= cy + r; ++y)
      for (int x = cx - r; x <= cx + r; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) cell(x, y, c);
  }
  // Eight discs in order, each painted over the ones before: the light blue body, then the darker
  // underside, then the white highlights last so they stay on top; several tests use this as what
  // the cloud seeder leaves.
  void cloud() {
    disc(10, 19, 7, hex(0x3FBFD9));
    disc(16, 16, 5, hex(0x3FBFD9));
    disc(27, 21, 4, hex(0x3FBFD9));
    disc(12, 24, 4, hex(0x3A7BD5));
    disc(27, 24, 3, hex(0x3A7BD5));
    disc(9, 16, 3, hex(0xFFFFFF));
    disc(16, 13, 2, hex(0xFFFFFF));
    disc(26, 19, 2, hex(0xFFFFFF));
  }
};

// Cell by cell; the first few differences are named.
::testing::AssertionResult SameCells(const doc::Layer& l, const Painter& p) {
  // The sizes are compared first because the loop below reads the layer at the painter's row-major
  // index y * W + x.
  if (l.Pixels.size() != p.cells.size()) return ::testing::AssertionFailure() << "sizes differ";
  int bad = 0;
  // Built up as a failure and returned only when some cell differs.
  auto r = ::testing::AssertionFailure();
  for (int y = 0; y < p.H; ++y)
    for (int x = 0; x < p.W; ++x) {
      const Color a = l.Pixels[size_t(y * p.W + x)], b = p.cells[size_t(y * p.W + x)];
      if (a == b) continue;
      // Every difference is counted, but only the first five are written into the message.
      if (++bad <= 5)
        r << "(" << x << ", " << y << ") is " << int(a.r) << "," << int(a.g) << "," << int(a.b) << "," << int(a.a)
          << " want " << int(b.r) << "," << int(b.g) << "," << int(b.b) << "," << int(b.a) << "; ";
    }
  if (bad == 0) return ::testing::AssertionSuccess();
  return r << bad << " cells differ";
}

// A layer is blank when every pixel has zero alpha, whatever its colour channels hold.
bool Blank(const doc::Layer& l) {
  for (Color c : l.Pixels)
    if (c.a != 0) return false;
  return true;
}

class Demo : public WithApp {
 protected:
  // Reads a->Doc() on each call, so after adoptDocument the tests see the new document.
  doc::Document& d() { return a->Doc(); }
};

// An unknown name and the empty name both give the cloud; the brush size set before seeding must
// be back afterwards, and the whole drawing is a single undo step.
TEST_F(Demo, CloudAndAnyOtherName) {
  Painter p;
  p.cloud();
  for (const char* name : {"cloud", "bogus", ""}) {
    SCOPED_TRACE(name);
    // A fresh 32 x 32 document each round, so the pixels and history of the round before do not
    // carry over.
    a->adoptDocument(doc::New(32, 32));
    d().Tool.Size = 5;
    a->SeedDemo(name);
    EXPECT_TRUE(SameCells(*d().Layers[0], p));
    EXPECT_EQ(d().Layers.size(), 1u);
    EXPECT_EQ(d().Tool.Size, 5) << "the brush size comes back";
    EXPECT_EQ(d().HistoryUse().steps, 1);
  }
}

TEST_F(Demo, LayersAndTheirUndoSteps) {
  a->SeedDemo("layers");
  ASSERT_EQ(d().Layers.size(), 2u);
  const doc::Layer &face = *d().Layers[0], &nose = *d().Layers[1];
  EXPECT_EQ(face.Name, "face");
  EXPECT_EQ(face.Depth, 8);
  EXPECT_EQ(face.ZOffset, 0);
  EXPECT_EQ(nose.Name, "nose");
  EXPECT_EQ(nose.Depth, 8);
  EXPECT_EQ(nose.ZOffset, 8);
  EXPECT_EQ(d().Active, 0);
  Painter f, n;
  f.disc(16, 17, 11, hex(0xD9A87A));
  f.disc(11, 14, 2, hex(0x2B2A33));
  f.disc(21, 14, 2, hex(0x2B2A33));
  n.disc(16, 19, 3, hex(0xE85D3D));
  EXPECT_TRUE(SameCells(face, f));
  EXPECT_TRUE(SameCells(nose, n));

  // The three steps come off in reverse order: the nose painting, then the nose layer, then the
  // face painting.
  ASSERT_TRUE(d().Undo());
  ASSERT_EQ(d().Layers.size(), 2u);
  EXPECT_TRUE(Blank(*d().Layers[1])) << "first the nose painting";
  ASSERT_TRUE(d().Undo());
  EXPECT_EQ(d().Layers.size(), 1u) << "then the nose layer";
  EXPECT_TRUE(SameCells(*d().Layers[0], f));
  ASSERT_TRUE(d().Undo());
  EXPECT_TRUE(Blank(*d().Layers[0])) << "then the face painting";
}

TEST_F(Demo, MirrorUnderFourAxes) {
  a->SeedDemo("mirror");
  EXPECT_EQ(d().Sym.Count(), 4);
  EXPECT_EQ(d().Sym.AxisX2, 32);
  EXPECT_EQ(d().Sym.AxisY2, 32);
  // On 32 x 32 with the axes through the middle, a cell's images are its
  // reflections in x = 15.5, y = 15.5 and the two diagonals.
  auto orbit = [](int x, int y) {
    // The eight images of the square's symmetries: (20, 16) also lands on (11, 16), (20, 15), (11,
    // 15), (16, 20), (15, 20), (16, 11) and (15, 11).
    return std::vector<std::pair<int, int>>{{x, y},          {31 - x, y},      {x, 31 - y},      {31 - x, 31 - y},
                                            {y, x},          {31 - y, x},      {y, 31 - x},      {31 - y, 31 - x}};
  };
  Painter p;
  p.images = orbit;
  // Integer division bends the curve: for i up to 5, i * i / 26 is 0; i = 6 gives 1, and i = 12
  // gives 144 / 26 = 5, so the curve ends at (28, 21).
  for (int i = 0; i <= 12; ++i) p.cell(16 + i, 16 + i * i / 26, hex(0xAE81FF));
  // x runs from 18 to 25 and y steps down every third cell: y = 19 for j = 0..2, 20 for 3..5 and
  // 21 for 6..7.
  for (int j = 0; j <= 7; ++j) p.cell(16 + j + 2, 16 + j / 3 + 3, hex(0x66D9EF));
  // The discs come after the curves, so they cover both ends: (28, 21) lies within 2 of (27, 20),
  // and (16, 16) is the centre of the yellow disc.
  p.disc(27, 20, 2, hex(0x66D9EF));
  p.disc(16, 16, 2, hex(0xE6DB74));
  const doc::Layer& l = *d().Layers[0];
  EXPECT_TRUE(SameCells(l, p));
  // The curve away from the discs painted over its ends, and its images.
  for (auto [x, y] : orbit(21, 16)) EXPECT_EQ(l.Pixels[size_t(y * 32 + x)], hex(0xAE81FF)) << x << ", " << y;
  // A check that does not depend on the painter: every pixel must equal each of its eight images.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      for (auto [u, v] : orbit(x, y)) ASSERT_EQ(l.Pixels[size_t(y * 32 + x)], l.Pixels[size_t(v * 32 + u)]);
}

// Every variant builds the same four layers (trim the only hidden one); the variants differ only
// in the active layer, the solo on the first layer and the deck drag flag.
TEST_F(Demo, DeckAndItsVariants) {
  Painter base, trim, glow, spark;
  base.disc(16, 18, 10, hex(0x66D9EF));
  // Trim is two rows of 19 cells each, at y = 12 and y = 24, from x = 7 to 25.
  for (int x = 7; x <= 25; ++x) {
    trim.cell(x, 12, hex(0xA6E22E));
    trim.cell(x, 24, hex(0xA6E22E));
  }
  glow.disc(16, 16, 4, hex(0xE6DB74));
  for (auto [x, y] : {std::pair{10, 10}, {22, 10}, {16, 26}}) spark.disc(x, y, 2, hex(0xAE81FF));
  // Expected name, depth, z offset and cells for each layer index, from bottom to top.
  struct Want {
    const char* name;
    int depth, z;
    const Painter* cells;
  } want[] = {{"base", 6, -10, &base}, {"trim", 4, 0, &trim}, {"glow", 4, 0, &glow}, {"spark", 3, 12, &spark}};

  struct Case {
    const char* name;
    int active;
    bool solo, drag;
  } cases[] = {{"deck", 2, false, false}, {"deckdrag", 2, false, true}, {"deckback", 0, false, false},
               {"decksolo", 0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a->adoptDocument(doc::New(32, 32));
    // Cleared before each case, so the flag set by "deckdrag" cannot carry into the next case.
    a->ClearDeckDrag();
    a->SeedDemo(c.name);
    ASSERT_EQ(d().Layers.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      const doc::Layer& l = *d().Layers[i];
      EXPECT_EQ(l.Name, want[i].name);
      EXPECT_EQ(l.Depth, want[i].depth);
      EXPECT_EQ(l.ZOffset, want[i].z);
      EXPECT_TRUE(SameCells(l, *want[i].cells)) << want[i].name;
      EXPECT_EQ(l.Visible, i != 1) << "only trim is hidden";
    }
    EXPECT_EQ(d().Active, c.active);
    EXPECT_EQ(d().Layers[0]->Solo, c.solo);
    EXPECT_EQ(a->DeckDrag(), c.drag);
  }
  // Once more on the soloed document: the solo stays on, alone.
  a->SeedDemo("decksolo");
  // A second "decksolo" on a document already soloed leaves exactly one solo, not two.
  EXPECT_TRUE(d().Layers[0]->Solo);
  EXPECT_EQ(d().SoloCount(), 1);
}

TEST_F(Demo, TextureTwiceAddsThreeTexturesOnce) {
  a->SeedDemo("texture");
  // The stroke multiplied the cloud along its path and nowhere else.
  Painter cloud;
  cloud.cloud();
  const doc::Layer& l = *d().Layers[0];
  // (10, 20) lies inside the cloud's big disc, where the stroke must change the colour; (16, 13),
  // the centre of a white highlight, must keep it.
  EXPECT_NE(l.Pixels[size_t(20 * 32 + 10)], cloud.cells[size_t(20 * 32 + 10)]);
  EXPECT_EQ(l.Pixels[size_t(13 * 32 + 16)], cloud.cells[size_t(13 * 32 + 16)]);

  a->adoptDocument(doc::New(32, 32));
  a->SeedDemo("texture");
  // Seeded again on a fresh document, the library still holds three textures, so they are added
  // only once.
  ASSERT_EQ(a->Media().Count(), 3);
  EXPECT_EQ(a->Status(), "texture brush — Multiply over the cloud");
  const doc::Tool& t = d().Tool;
  EXPECT_EQ(t.Kind, doc::ToolKind::TextureBrush);
  EXPECT_EQ(t.Blend, doc::BlendMode::Multiply);
  EXPECT_FLOAT_EQ(t.Intensity, 0.75f);
  EXPECT_EQ(t.Size, 7);

  // Looks a texture up by its library name; returns null when no item has that name or the item
  // holds no texture.
  auto texture = [&](std::string_view name) -> std::shared_ptr<const doc::Texture> {
    for (const auto& it : a->Media().All())
      if (it->Name == name) {
        auto tex = a->Media().Texture(it->ID);
        return tex ? *tex : nullptr;
      }
    return nullptr;
  };
  auto grain = texture("demo-grain");
  ASSERT_TRUE(grain && grain->W == 16 && grain->H == 16);
  EXPECT_EQ(t.Texture, grain) << "the brush holds the grain";
  EXPECT_EQ(grain->Pixels[0], (Color{120, 120, 120, 255}));
  for (uint32_t y = 0; y < 16; ++y)
    for (uint32_t x = 0; x < 16; ++x) {
      // The grain is recomputed here with wrapping uint32 arithmetic; (h >> 16) % 136 is 0..135,
      // so v runs from 120 to 255. At (0, 0), h = 12345 and h >> 16 = 0, giving 120, which matches
      // the check above.
      uint32_t h = (x * 73856093u) ^ (y * 19349663u);
      h = h * 2654435761u + 12345u;
      const uint8_t v = uint8_t(120 + (h >> 16) % 136);
      ASSERT_EQ(grain->Pixels[y * 16 + x], (Color{v, v, v, 255})) << x << ", " << y;
    }
  auto weave = texture("demo-weave");
  auto dots = texture("demo-dots");
  ASSERT_TRUE(weave && weave->W == 8 && dots && dots->W == 12);
  // Diagonal stripes of period 4: (0, 0) and (1, 0) are dark and (2, 0) and (3, 0) are empty, so
  // 32 of the 64 cells are dark.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(weave->Pixels[size_t(y * 8 + x)], ((x + y) % 4 < 2 ? Color{40, 40, 60, 255} : Color{}));
  int shown = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      // Dots sit where x and y are both 1, 5 or 9, which makes 3 x 3 = 9 dots.
      const bool dot = x % 4 == 1 && y % 4 == 1;
      shown += dot;
      EXPECT_EQ(dots->Pixels[size_t(y * 12 + x)], (dot ? Color{255, 245, 200, 255} : Color{}));
    }
  EXPECT_EQ(shown, 9);
}

TEST_F(Demo, TextureTemporaryFolder) {
  // Made in the system's temporary folder and gone afterwards.
  const std::string tmp = dir.Join("tmp");
  // TMPDIR points at an empty folder, so any file the seeder leaves behind would show up in the
  // is_empty check.
  std::filesystem::create_directories(tmp);
  env.Set("TMPDIR", tmp);
  a->SeedDemo("texture");
  EXPECT_EQ(a->Media().Count(), 3);
  EXPECT_TRUE(std::filesystem::is_empty(tmp));

  // When it cannot be made: its error, the cloud, and nothing more.
  env.Set("TMPDIR", dir.Join("missing"));
  a->adoptDocument(doc::New(32, 32));
  const std::string before = a->Status();
  a->SeedDemo("texture");
  EXPECT_FALSE(a->Status().empty());
  EXPECT_NE(a->Status(), before);
  EXPECT_EQ(d().Tool.Kind, doc::ToolKind::Brush);
  Painter cloud;
  cloud.cloud();
  EXPECT_TRUE(SameCells(*d().Layers[0], cloud));
}

TEST_F(Demo, TextureOnAFullLibrary) {
  // 200 pictures: the library takes no more. The refusal is what the
  // status line says; the brush takes the first picture there is.
  rl::Image one{{9, 9, 9, 255}, 1, 1};
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(a->Media().AddImage("p" + std::to_string(i), &one, media::RoleBrush));
  ASSERT_EQ(a->Media().Count(), 200);
  a->SeedDemo("texture");
  EXPECT_EQ(a->Media().Count(), 200);
  EXPECT_EQ(a->Status(), "demo: the library is full (200 is the limit)");
  // With no room for the demo textures, the brush points at the first picture with the brush role.
  EXPECT_EQ(d().Tool.TextureID, a->Media().First(media::RoleBrush)->ID);
}

TEST_F(Demo, ClipFloatsTheCopyMoved) {
  a->SeedDemo("clip");
  ASSERT_EQ(d().Layers.size(), 2u);
  EXPECT_EQ(d().Layers[1]->Name, "copy");
  EXPECT_EQ(d().Layers[1]->Depth, 8);
  const doc::Float* f = d().Floating();
  ASSERT_NE(f, nullptr) << "left floating";
  EXPECT_EQ(d().FloatLayer(), 1);
  // The float stands at (10, 6), and the clipboard holds a copy 14 cells wide.
  EXPECT_EQ(d().FloatPos(), (doc::Point{10, 6}));
  ASSERT_NE(a->Clip(), nullptr);
  EXPECT_EQ(a->Clip()->W, 14);
  EXPECT_TRUE(d().Tool.Select);
  EXPECT_FALSE(d().Tool.Lasso);

  // A canvas too small to hold any of the rectangle: nothing to float.
  a->adoptDocument(doc::New(4, 4));
  a->SeedDemo("clip");
  EXPECT_EQ(d().Floating(), nullptr);
  EXPECT_EQ(d().Layers.size(), 2u);
}

TEST_F(Demo, ClipIsLandedBeforeTheSave) {
  ASSERT_TRUE(a->UseProject(dir.Join("p")));
  a->SeedDemo("clip");
  auto path = a->SaveProjectTo();
  ASSERT_TRUE(path) << path.error().What();
  EXPECT_EQ(d().Floating(), nullptr);
  Painter cloud, moved;
  cloud.cloud();
  // The 14 x 14 block of the cloud from (6, 12) moved by (+4, -6), so its corner lands on (10, 6)
  // as in ClipFloatsTheCopyMoved; only cells with alpha are copied, so transparent cells leave the
  // layer untouched.
  for (int y = 12; y < 26; ++y)
    for (int x = 6; x < 20; ++x)
      if (Color c = cloud.cells[size_t(y * 32 + x)]; c.a) moved.cell(x + 4, y - 6, c);
  EXPECT_TRUE(SameCells(*d().Layers[1], moved));
}

TEST_F(Demo, LassoOfThreeLobes) {
  a->SeedDemo("lasso");
  EXPECT_TRUE(d().Tool.Lasso);
  EXPECT_FALSE(d().Tool.Select);
  ASSERT_TRUE(d().Freehand());
  EXPECT_TRUE(d().Selected(16, 16));
  EXPECT_TRUE(d().Selected(28, 16)) << "a lobe reaches far to the right";
  EXPECT_FALSE(d().Selected(21, 24)) << "between two lobes";
  EXPECT_FALSE(d().Selected(0, 0));
}

TEST_F(Demo, PalettesFromTheWorkingFolder) {
  const std::string was = std::filesystem::current_path().string();
  // An empty working folder: no palette file is found, the status names the last file tried, and
  // the document keeps the cloud.
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  a->SeedDemo("palettes");
  EXPECT_TRUE(a->Status().starts_with("demo: ")) << a->Status();
  EXPECT_NE(a->Status().find("oji-64.ase"), std::string::npos) << "each file is tried, the last one said";
  Painter cloud;
  cloud.cloud();
  EXPECT_TRUE(SameCells(*d().Layers[0], cloud));

  // The source tree holds the palette files; the working folder is restored before the checks, so
  // a failing check cannot leave it changed.
  ASSERT_EQ(chdir(VORLIE_SOURCE_DIR), 0);
  a->SeedDemo("palettes");
  ASSERT_EQ(chdir(was.c_str()), 0);
  EXPECT_EQ(a->Palettes().Active().Name, "oji-64");
  EXPECT_EQ(a->Palettes().Active().Colors.size(), 64u);
  EXPECT_EQ(d().PaletteID, a->Palettes().ActiveID());
  EXPECT_EQ(d().Palette->Colors, a->Palettes().Active().Colors);
  EXPECT_EQ(a->Config().ActivePaletteID(), a->Palettes().ActiveID());
  for (const char* name : {"Dusk Ramp 8", "apollo", "golden-days", "Memory Block 36"}) {
    bool found = false;
    for (const auto& p : a->Palettes().All()) found = found || p->Name == name;
    EXPECT_TRUE(found) << name;
  }
  // The configuration file is not written even though the active palette changed.
  EXPECT_FALSE(std::filesystem::exists(dir.Join("cfg/vorlie/config.json"))) << "a scripted run";
}

TEST_F(Demo, RigFromTheIslands) {
  // Read before seeding, so the check at the end can show that the rig revision moved.
  const uint64_t rigRev = d().RigRev();
  a->SeedDemo("rig");
  const std::vector<doc::Island> islands = d().Islands();
  ASSERT_FALSE(islands.empty());
  ASSERT_NE(d().Rig, nullptr);
  const doc::Rig& rig = *d().Rig;
  ASSERT_EQ(rig.Parts.size(), islands.size());
  for (size_t i = 0; i < islands.size(); ++i) {
    EXPECT_EQ(rig.Parts[i].ID, int(i) + 1);
    EXPECT_EQ(rig.Parts[i].Name, islands[i].Name);
    ASSERT_EQ(rig.Parts[i].Refs.size(), 1u);
    EXPECT_EQ(rig.Parts[i].Refs[0].LayerID, islands[i].LayerID);
    EXPECT_EQ(rig.Parts[i].Refs[0].Anchor, islands[i].Cells.front());
    // Only the last island's part is bound to the bone; the others carry bone 0.
    EXPECT_EQ(rig.Parts[i].Bone, i + 1 == islands.size() ? rig.Bones[0].ID : 0);
  }
  ASSERT_EQ(rig.Bones.size(), 1u);
  const doc::Bone& b = rig.Bones[0];
  const doc::Island& last = islands.back();
  EXPECT_EQ(b.Name, "turn");
  EXPECT_EQ(b.Parent, 0);
  // The bone rests at the centre of the last island's bounding box, in floats: MinX 10 and MaxX 15
  // give 12.5.
  EXPECT_FLOAT_EQ(b.Rest.DX, (last.MinX + last.MaxX) / 2.0f);
  EXPECT_FLOAT_EQ(b.Rest.DY, (last.MinY + last.MaxY) / 2.0f);
  EXPECT_EQ(b.Rest.Angle, 0);
  EXPECT_EQ(b.Length, 6);
  EXPECT_EQ(b.Pose, (doc::Xform{0, 0, 25, 0}));
  EXPECT_GT(d().RigRev(), rigRev);
}

TEST_F(Demo, OtherCanvasSizesAreClipped) {
  // Every named demo except "palettes" on small, wide and 1 x 1 canvases: each must keep the
  // canvas width and leave no edit open.
  for (auto [w, h] : {std::pair{8, 8}, {64, 48}, {1, 1}}) {
    for (const char* name : {"cloud", "layers", "mirror", "clip", "lasso", "deck", "deckdrag", "deckback", "decksolo",
                             "texture", "rig"}) {
      SCOPED_TRACE(std::string(name) + " on " + std::to_string(w) + "x" + std::to_string(h));
      a->adoptDocument(doc::New(w, h));
      a->SeedDemo(name);
      EXPECT_EQ(d().W, w);
      EXPECT_FALSE(d().EditOpen());
    }
  }
}

}  // namespace
}  // namespace app
