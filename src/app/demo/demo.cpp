// The demo artwork of -demo: small prepared drawings painted into the open
// document through ordinary document operations, each step an undo step,
// so that a feature can be shown, screenshotted or recorded without input.
#include <stdlib.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <system_error>

#include "app/app.h"
#include "app/demo/demo.h"
#include "app/failure.h"
#include "base/file.h"
#include "i18n/i18n.h"
#include "rl/core/image.h"

namespace app {

namespace {

// Fills the open document with small prepared drawings chosen by name. Strokes and structural
// changes are each opened with a Begin call and closed with Commit, so each becomes one undo step.
// SeedDemo picks the seeder, and several seeders paint the cloud first and then add a layer, a
// selection, palettes, a texture stroke or a rig. Helper types keep a one-cell brush while
// painting and remove a temporary folder on the way out. rgb unpacks a 0xRRGGBB value into an
// opaque colour.
constexpr doc::Color rgb(uint32_t hex) {
  return {uint8_t(hex >> 16), uint8_t(hex >> 8), uint8_t(hex), 255};
}

// The painting seeders paint single cells; the brush size the user had
// comes back when they end.
class oneCellBrush {
 public:
  // The old size is saved before it is set to 1, so the destructor restores it even when a seeder
  // returns early.
  explicit oneCellBrush(doc::Document& d) : d_(d), size_(d.Tool.Size) { d.Tool.Size = 1; }
  ~oneCellBrush() { d_.Tool.Size = size_; }
  oneCellBrush(const oneCellBrush&) = delete;
  oneCellBrush& operator=(const oneCellBrush&) = delete;

 private:
  doc::Document& d_;
  int size_;
};

// A folder of the system's temporary folder, removed with everything in it
// when the seeder leaves.
class tempFolder {
 public:
  // mkdtemp replaces the XXXXXX inside the buffer itself. path_ is set only on success, so a
  // failed make leaves nothing for the destructor to remove.
  base::Status make() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "vorlie-demo-XXXXXX").string();
    if (ec) return base::Fail("making a temporary folder: " + ec.message());
    if (!mkdtemp(pattern.data())) return base::Fail(base::ErrnoError("making a temporary folder", errno));
    path_ = pattern;
    return {};
  }
  // A removal error goes into ec and is ignored.
  ~tempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A filled disc: centre x and y, radius r, and a 0xRRGGBB colour for rgb.
struct discRow {
  int x, y, r;
  uint32_t colour;
};

// seedCloud paints these in this order, all inside one stroke.
constexpr discRow kCloud[] = {
    {10, 19, 7, 0x3FBFD9}, {16, 16, 5, 0x3FBFD9}, {27, 21, 4, 0x3FBFD9}, {12, 24, 4, 0x3A7BD5},
    {27, 24, 3, 0x3A7BD5}, {9, 16, 3, 0xFFFFFF},  {16, 13, 2, 0xFFFFFF}, {26, 19, 2, 0xFFFFFF},
};

// Paths are joined under "palette-examples" by seedPalettes.
constexpr const char* kPaletteExamples[] = {"slso8.gpl", "apollo.pal", "golden-days.hex", "memory-block-36.txt",
                                            "oji-64.ase"};

// The generated brush textures of the texture demo, n × n RGBA.
rl::Image demoGrain() {
  rl::Image im{std::vector<uint8_t>(16 * 16 * 4), 16, 16};
  for (uint32_t y = 0; y < 16; ++y) {
    for (uint32_t x = 0; x < 16; ++x) {
      // Hashing the coordinates makes the grain the same on every run. v falls in 120..255,
      // because (h >> 16) % 136 is 0..135.
      uint32_t h = (x * 73856093u) ^ (y * 19349663u);
      h = h * 2654435761u + 12345u;
      const uint8_t v = uint8_t(120 + (h >> 16) % 136);
      // The pixels are row-major RGBA: cell (x, y) starts at byte (y*16 + x)*4, so (2, 1) starts
      // at byte 72.
      uint8_t* p = &im.data[(y * 16 + x) * 4];
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  }
  return im;
}

rl::Image demoWeave() {
  rl::Image im{std::vector<uint8_t>(8 * 8 * 4), 8, 8};
  // Cells where (x + y) % 4 < 2 form diagonal bands two cells wide, for example (0, 0) and (1, 0)
  // but not (2, 0). The rest stay zero, so their alpha is 0.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if ((x + y) % 4 < 2) std::memcpy(&im.data[size_t(y * 8 + x) * 4], "\x28\x28\x3c\xff", 4);
  return im;
}

rl::Image demoDots() {
  rl::Image im{std::vector<uint8_t>(12 * 12 * 4), 12, 12};
  // One dot per 4×4 block, at x and y of 1, 5 and 9; every other cell stays zero.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x)
      if (x % 4 == 1 && y % 4 == 1) std::memcpy(&im.data[size_t(y * 12 + x) * 4], "\xff\xf5\xc8\xff", 4);
  return im;
}

// Opens a stroke on layer 0, made active, with its name and slab set.
void strokeOnFirstLayer(doc::Document& d, const char* name, int depth, int z) {
  // Layer 0 is made active first, so the stroke opened next is on it; its name, depth and offset
  // are then set while the stroke is open.
  d.SetActive(0);
  d.BeginStroke();
  doc::Layer& l = *d.Layers[0];
  l.Name = name;
  l.Depth = depth;
  l.ZOffset = z;
}

}  // namespace

// Paints each cell whose squared distance from the centre is at most r*r; with r = 2 that is 13
// cells. It opens no stroke, and every caller here has one open first.
void disc(doc::Document& d, int cx, int cy, int r, doc::Color c) {
  for (int y = cy - r; y <= cy + r; ++y)
    for (int x = cx - r; x <= cx + r; ++x)
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) d.Paint(x, y, c);
}

namespace {
// The names SeedDemo knows, in the order DemoNames returns them.
constexpr std::string_view kDemos[] = {"cloud",    "layers", "mirror", "clip",     "texture",  "lasso",
                                       "palettes", "rig",    "deck",   "deckdrag", "deckback", "decksolo"};
}  // namespace

std::span<const std::string_view> App::DemoNames() { return kDemos; }

void App::SeedDemo(std::string_view name) {
  if (name == "layers") return seedLayers();
  if (name == "mirror") return seedMirror();
  if (name == "clip") return seedClip();
  if (name == "lasso") return seedLasso();
  if (name == "palettes") return seedPalettes();
  if (name == "texture") return seedTexture();
  if (name == "rig") return seedRig();
  // The four deck names share seedDeck and then differ. deckdrag asks the next deck pane to start
  // a drag, deckback makes layer 0 active, and decksolo also solos it.
  if (name == "deck" || name == "deckdrag" || name == "deckback" || name == "decksolo") {
    seedDeck();
    if (name == "deckdrag") deckDrag_ = true;
    if (name == "deckback" || name == "decksolo") doc_->SetActive(0);
    if (name == "decksolo") doc_->SetSolo(0);  // refused (no change) when already on
    return;
  }
  seedCloud();  // "cloud", and any name it does not know
}

// All the discs go into one stroke, so the whole cloud is a single undo step.
void App::seedCloud() {
  oneCellBrush one(*doc_);
  doc_->BeginStroke();
  for (const discRow& s : kCloud) disc(*doc_, s.x, s.y, s.r, rgb(s.colour));
  doc_->Commit();
}

// Three undo steps: the face stroke on layer 0, adding the nose layer, and the nose stroke. Layer
// 0 is active again at the end.
void App::seedLayers() {
  oneCellBrush one(*doc_);
  strokeOnFirstLayer(*doc_, "face", 8, 0);
  disc(*doc_, 16, 17, 11, rgb(0xD9A87A));
  disc(*doc_, 11, 14, 2, rgb(0x2B2A33));
  disc(*doc_, 21, 14, 2, rgb(0x2B2A33));
  doc_->Commit();

  doc_->BeginStructural();
  // AddLayer returns the new layer, so its offset is set inside the same structural step.
  doc_->AddLayer("nose", 8).ZOffset = 8;
  doc_->Commit();

  doc_->BeginStroke();  // on the new layer, which adding made active
  disc(*doc_, 16, 19, 3, rgb(0xE85D3D));
  doc_->Commit();
  doc_->SetActive(0);
}

void App::seedMirror() {
  oneCellBrush one(*doc_);
  // All four flags of Sym.On are set and the axes are centred on the canvas before painting.
  doc_->Sym.On = {true, true, true, true};
  doc_->Sym.Centre(doc_->W, doc_->H);
  const int cx = doc_->W / 2, cy = doc_->H / 2;
  doc_->BeginStroke();
  // Integer division shapes the curve: at i = 12 the row is cy + 144/26, which is cy + 5.
  for (int i = 0; i <= 12; ++i) doc_->Paint(cx + i, cy + i * i / 26, rgb(0xAE81FF));
  for (int j = 0; j <= 7; ++j) doc_->Paint(cx + j + 2, cy + j / 3 + 3, rgb(0x66D9EF));
  disc(*doc_, cx + 11, cy + 4, 2, rgb(0x66D9EF));
  disc(*doc_, cx, cy, 2, rgb(0xE6DB74));
  doc_->Commit();
}

void App::seedClip() {
  seedCloud();
  // The rectangle covers part of the cloud. The earlier clipboard is kept so a new copy can be
  // told apart from it.
  doc_->Select(doc::Rect::Of(6, 12, 20, 26));
  const std::shared_ptr<doc::Clip> before = clip_;
  copySelection();
  doc_->BeginStructural();
  doc_->AddLayer("copy", 8);
  doc_->Commit();
  // On a canvas where the rectangle holds nothing there is nothing to float
  // (a copy buffer left from before is not this demo's).
  if (!clip_ || clip_ == before) return;
  doc_->SetSelectMode(true);
  if (doc_->BeginPaste(clip_)) doc_->MoveFloat(4, -6);
}

void App::seedLasso() {
  seedCloud();
  doc_->SetLassoMode(true);
  // A three-lobed loop of 48 points whose radius swings with cos(3t) between 0.65 and 1.35 times
  // 0.32·W. On a 32-wide canvas that is about 6.7 to 13.8 cells, and each point is truncated by
  // int().
  const double cx = doc_->W / 2.0, cy = doc_->H / 2.0;
  std::vector<doc::Point> path;
  path.reserve(48);
  for (int i = 0; i < 48; ++i) {
    const double t = 2 * std::numbers::pi * i / 48;
    const double r = 0.32 * doc_->W * (1 + 0.35 * std::cos(3 * t));
    path.push_back({int(cx + r * std::cos(t)), int(cy + r * std::sin(t))});
  }
  doc_->SelectPath(path);
}

void App::seedPalettes() {
  seedCloud();
  for (const char* file : kPaletteExamples) {
    // A failed import does not stop the loop; each failure rewrites the status, so the last one
    // shows.
    if (auto added = palettes_->Import(base::JoinPath("palette-examples", file)); !added)
      status_ = i18n::Tf("demo: %s", userError(added.error()));
  }
  useActivePalette();
  // The palette pane's Manage tab showing the active palette joins with the
  // palette pane.
  saveActivePalette();
}

void App::seedDeck() {
  oneCellBrush one(*doc_);
  // The base layer sits at offset -10. The three layers after it are each added in a structural
  // step of their own and then painted in a stroke left open for the caller.
  strokeOnFirstLayer(*doc_, "base", 6, -10);
  disc(*doc_, 16, 18, 10, rgb(0x66D9EF));
  doc_->Commit();

  // Ends with a stroke open on the new layer, which is active after adding; each use is followed
  // by painting and then Commit.
  auto addLayer = [&](const char* name, int depth, int z) {
    doc_->BeginStructural();
    doc_->AddLayer(name, depth).ZOffset = z;
    doc_->Commit();
    doc_->BeginStroke();
  };
  addLayer("trim", 4, 0);
  for (int x = 7; x <= 25; ++x) {
    doc_->Paint(x, 12, rgb(0xA6E22E));
    doc_->Paint(x, 24, rgb(0xA6E22E));
  }
  doc_->Commit();
  addLayer("glow", 4, 0);
  disc(*doc_, 16, 16, 4, rgb(0xE6DB74));
  doc_->Commit();
  addLayer("spark", 3, 12);
  for (auto [x, y] : {std::pair{10, 10}, {22, 10}, {16, 26}}) disc(*doc_, x, y, 2, rgb(0xAE81FF));
  doc_->Commit();

  // Layer 1 is hidden and layer 2 made active; the size check keeps the hide from running with
  // fewer than two layers.
  if (doc_->Layers.size() > 1) doc_->SetLayerVisible(1, false);
  doc_->SetActive(2);
  doc_->Touch();
}

void App::seedTexture() {
  seedCloud();
  // The folder and the images written to it are removed when seedTexture returns, after each path
  // has been handed to media_->Add.
  tempFolder tmp;
  if (auto st = tmp.make(); !st) {
    status_ = i18n::Tf("demo: %s", userError(st.error()));
    return;
  }
  const std::pair<const char*, rl::Image> textures[] = {
      {"demo-grain", demoGrain()}, {"demo-weave", demoWeave()}, {"demo-dots", demoDots()}};
  auto named = [&](std::string_view n) -> media::Item* {
    for (const auto& it : media_->All())
      if (it->Name == n) return it.get();
    return nullptr;
  };
  std::string addFailed;
  for (const auto& [name, picture] : textures) {
    // A texture already in the library under that name is not added again, so seeding twice adds
    // no duplicates.
    if (named(name)) continue;
    const std::string path = base::JoinPath(tmp.path(), std::string(name) + ".png");
    if (!rl::ExportImage(picture, path)) continue;  // not written: skipped
    if (auto added = media_->Add(path, media::RoleBrush); !added) addFailed = userError(added.error());
  }
  doc::Tool& tool = doc_->Tool;
  tool.Kind = doc::ToolKind::TextureBrush;
  // Falls back to the library's first brush when the grain is missing, and picks nothing when
  // there is no brush at all.
  const media::Item* pick = named("demo-grain");
  if (!pick) pick = media_->First(media::RoleBrush);
  if (pick) pickMedia(pick->ID);
  tool.Blend = doc::BlendMode::Multiply;
  tool.Intensity = 0.75f;
  tool.Size = 7;
  doc_->BeginStroke();
  // One stroke from (6, 20) to (30, 22) at size 7, blended with Multiply at 0.75 intensity.
  doc_->StrokeAt(6, 20, doc::Color{});
  doc_->StrokeTo(6, 20, 30, 22, doc::Color{});
  doc_->Commit();
  // A library that refused a texture (full, say) is what the status says,
  // not that all went well.
  status_ = addFailed.empty() ? i18n::Tf("texture brush — %s over the cloud", doc::String(tool.Blend))
                              : i18n::Tf("demo: %s", addFailed);
}

void App::seedRig() {
  seedCloud();
  // Each island becomes a part, and only the last part is bound to the bone. The bone rests at the
  // centre of that island's bounds, so MinX 10 and MaxX 14 give x = 12. With nothing painted there
  // are no islands and no rig is set.
  const std::vector<doc::Island> islands = doc_->Islands();
  if (islands.empty()) return;
  auto rig = std::make_unique<doc::Rig>();
  int last = 0;
  for (const doc::Island& is : islands) last = rig->AddPart(is.Name, {doc::PartRef{is.LayerID, is.Cells.front()}});
  const doc::Island& end = islands.back();
  const doc::Xform rest{float((end.MinX + end.MaxX) / 2.0), float((end.MinY + end.MaxY) / 2.0), 0, 0};
  const int bone = rig->AddBone(0, "turn", rest, 6);
  rig->BindPart(last, bone);
  rig->Bone(bone)->Pose = doc::Xform{0, 0, 25, 0};
  // The document takes the rig, and TouchRig marks the change.
  doc_->Rig = std::move(rig);
  doc_->TouchRig();
}

}  // namespace app
