// The project file. Hand-written files use PNGs made by ImageMagick; files we
// write are checked with jq, pngcheck and ImageMagick.
#include "project/file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <zlib.h>

#include "base/file.h"
#include "base/hash.h"
#include "base/test_hostile.h"
#include "doc/document.h"
#include "project/folder.h"
#include "alloc_count.h"
#include "testsupport.h"

namespace project {
namespace {

using Bytes = std::vector<uint8_t>;
using nlohmann::ordered_json;
using doc::Color;

using testsupport::ShellQuote;

// A failed read is recorded as a non-fatal failure naming the path, and the caller gets an empty
// string, so the comparisons that follow fail instead of the test stopping here.
std::string ReadText(const std::string& path) {
  auto t = base::ReadFileText(path);
  EXPECT_TRUE(t.has_value()) << path;
  return t ? *t : std::string();
}

// Bytes are written in binary mode exactly as given, so invalid UTF-8 and cut-off text reach the
// disk unchanged. Parent folders are made first, so nested names such as "robot/project.vorle"
// work. The ASSERTs return only from this helper, not from the calling test.
void WriteText(const std::string& path, const std::string& text) {
  ASSERT_TRUE(base::MakeDirs(base::DirName(path)).has_value());
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// Each test gets a fresh temporary folder, along with helpers that make PNG files with ImageMagick
// and read their header bytes and RGBA cells back.
class ProjectFile : public ::testing::Test {
 protected:
  // Every test writes inside this folder, so a folder that could not be made stops the test before
  // any file is touched.
  void SetUp() override { ASSERT_FALSE(tmp_.Path().empty()); }
  std::string Path(const std::string& name) const { return tmp_.Join(name); }

  // True only when every listed tool is found; the search ends at the first missing one.
  static bool Have(std::initializer_list<const char*> tools) {
    for (const char* t : tools) {
      if (!testsupport::HaveTool(t)) return false;
    }
    return true;
  }

  // Runs "convert <args> <name>" in the test folder and returns the file's
  // base64 text.
  std::string MakePng(const std::string& args, const std::string& name) {
    // The output file is whatever follows the ImageMagick format prefix: "PNG32:empty.png" gives
    // "empty.png". A name without ':' is used whole, because npos + 1 wraps around to 0.
    const std::string out = name.substr(name.find(':') + 1);
    // The command runs inside the test folder, so the relative output name lands beside the
    // project files the test writes.
    const std::string cmd = "cd " + ShellQuote(tmp_.Path()) + " && convert " + args + " " + name;
    EXPECT_EQ(testsupport::Run(cmd), 0) << cmd;
    auto bytes = base::ReadFile(Path(out));
    EXPECT_TRUE(bytes.has_value()) << out;
    return bytes ? base::Base64Encode(*bytes) : std::string();
  }

  // Bit depth and colour type from a PNG's header.
  std::pair<int, int> Ihdr(const std::string& name) {
    auto bytes = base::ReadFile(Path(name));
    // Bit depth and colour type sit at bytes 24 and 25. Before them come the 8-byte signature and
    // the IHDR chunk's 4-byte length, 4-byte type, 4-byte width and 4-byte height. Anything
    // shorter than 26 bytes yields {0, 0}, which no assertion accepts.
    if (!bytes || bytes->size() < 26) return {0, 0};
    return {(*bytes)[24], (*bytes)[25]};
  }

  // ImageMagick's 8-bit RGBA of a PNG as cells.
  std::vector<Color> MagickCells(const std::string& file) {
    const Bytes raw = testsupport::MagickRGBA(file);
    // Four bytes make one cell, in R, G, B, A order; the integer division would drop a trailing
    // partial cell.
    std::vector<Color> cells(raw.size() / 4);
    for (size_t i = 0; i < cells.size(); i++) {
      cells[i] = Color{raw[4 * i], raw[4 * i + 1], raw[4 * i + 2], raw[4 * i + 3]};
    }
    return cells;
  }

  testsupport::TempDir tmp_{"project_file_test"};
};

// A small document with something in every stored field.
std::unique_ptr<doc::Document> RichDocument() {
  // A 5x3 canvas gives 15 cells per grid, so index 14 is the last cell, (4, 2). Its alpha of 7
  // with colour under it checks that colour is kept under near-transparency.
  auto d = doc::New(5, 3);
  d->Title = "Robot Arm";
  d->Slug = "robot-arm";
  // With false, the slug "robot-arm" is kept as set instead of being derived from the title.
  d->SlugAuto = false;
  d->Shade = 0.3f;
  d->PixelsPerUnit = 12.5f;
  d->Pivot = doc::Pivot::TopLeft;
  d->Orientation = doc::Orientation::Stacked;
  d->AutoGrow = true;
  d->Sym.On = {true, false, false, true};
  d->Sym.AxisX2 = 5;
  d->Sym.AxisY2 = 1;
  d->Palette = std::make_shared<doc::Palette>();
  d->Palette->Name = "Mine";
  // The third colour has four distinct channels, so the saved "EF12ABCD" shows the channel order:
  // alpha, red, green, blue.
  d->Palette->Colors = {{255, 0, 0, 255}, {0, 0, 0, 128}, {0x12, 0xab, 0xcd, 0xef}};
  d->Primary = {255, 0, 0, 255};
  // A half-transparent secondary makes the saved "#00000080" show that alpha is appended after
  // "#RRGGBB" only when the colour is not opaque.
  d->Secondary = {0, 0, 0, 128};
  d->PinnedTags = {"metal", "blue"};
  d->PinnedItems = {"item-2"};
  // The names are inserted out of order; the set sorts them, and the file lists them as "m1",
  // "m2".
  d->UsedMedia = std::set<std::string>{"m2", "m1"};
  d->UsedPalettes = std::set<std::string>{"p1"};

  d->Layers[0]->Name = "base";
  d->Layers[0]->Pixels[0] = {1, 2, 3, 255};
  d->Layers[0]->Pixels[14] = {200, 100, 50, 7};
  doc::Layer& top = d->AddLayer("top", 3);
  top.Visible = false;
  top.Opacity = 0.5f;
  top.ZOffset = -2;
  top.Collapsed = true;
  top.Pixels[6] = {9, 9, 9, 255};
  // Side colours must cover all 15 cells before one is set. Cell 6 is (1, 1), the same cell as the
  // opaque pixel above, so this side colour sits under a filled pixel and is kept.
  top.SideColors.assign(15, Color{});
  top.SideColors[6] = {250, 0, 0, 255};
  // Active layer 0 is what the file stores as "activeLayer", even though "top" was added last.
  d->SetActive(0);

  auto rig = std::make_unique<doc::Rig>();
  doc::Bone b1;
  b1.ID = 1;
  b1.Name = "hip";
  // The Xform fields are dx, dy, angle and scale, as the saved JSON shows. The zero scale is left
  // out of the file, and a missing scale reads back as 0, so the round trip still holds.
  b1.Rest = {1.5f, 2, 90, 0};
  b1.Length = 3;
  doc::Bone b2;
  b2.ID = 2;
  b2.Parent = 1;
  b2.Rest = {0, 3, -45.25f, 2};
  b2.Pose = {0, 0, 10, 0};
  b2.Reach = 3;
  // An enabled limit is stored under "limit"; the turn-limit test covers the switched-off form.
  b2.Limit = {true, -45, 60};
  rig->Bones = {b1, b2};
  doc::Part p;
  p.ID = 1;
  p.Name = "shin";
  // Refs name layers by id, but the file stores layer indices: top becomes 1 and base becomes 0.
  // The ref to 999 matches no layer and is dropped on save.
  p.Refs = {{top.ID, 6}, {d->Layers[0]->ID, 0}, {999, 3}};  // 999: a layer that is gone
  p.Rest = {0.5f, 0, 0, 0};
  p.Bone = 2;
  rig->Parts = {p};
  d->Rig = std::move(rig);

  auto anim = std::make_unique<doc::Anim>();
  anim->Timing = {90, 3};
  anim->Active = 0;
  doc::Phrase ph;
  ph.Name = "walk";
  ph.Bars = 2;
  ph.Interp = doc::Interp::Stepped;
  // k1 gets no pose, so it is written as {"at":96} alone.
  doc::Key k0, k1;
  k0.At = 0;
  k0.Pose.Bones = {doc::BonePose{2, doc::Xform{0, 0, 15, 0}}};
  k1.At = 96;
  ph.Keys = {k0, k1};
  anim->Phrases = {ph};
  d->Anim = std::move(anim);
  return d;
}

TEST_F(ProjectFile, HandWrittenFileLoadsAsTheFormatSays) {
  if (!Have({"convert"})) GTEST_SKIP() << "ImageMagick is not installed";
  // 16-bit RGBA: half-transparent red with one opaque blue cell.
  const std::string rgba16 =
      MakePng("-size 4x3 'xc:#FF000080' -fill '#0000FF' -draw 'point 1,2' -depth 16", "PNG64:rgba16.png");
  // 8-bit grey + alpha: the first column empty, one white cell.
  const std::string greyAlpha = MakePng(
      "-size 4x3 xc:none -fill '#80808080' -draw 'rectangle 1,0 3,2' -fill white -draw 'point 3,2' "
      "-define png:color-type=4 -depth 8",
      "grey.png");
  // 8-bit RGB without alpha, used as side colours over the grey layer.
  const std::string rgb = MakePng("-size 4x3 'xc:#00FF00' -depth 8", "PNG24:rgb.png");
  // An indexed picture.
  const std::string indexed = MakePng("-size 4x3 'xc:#336699' -depth 8", "PNG8:indexed.png");
  // Each picture must really have the type it is meant to test: 16-bit RGBA is colour type 6, grey
  // plus alpha is 4, RGB is 2 and indexed is 3. Otherwise the loader's conversions to 8-bit RGBA
  // would go unexercised.
  ASSERT_EQ(Ihdr("rgba16.png"), std::make_pair(16, 6));
  ASSERT_EQ(Ihdr("grey.png"), std::make_pair(8, 4));
  ASSERT_EQ(Ihdr("rgb.png"), std::make_pair(8, 2));
  ASSERT_EQ(Ihdr("indexed.png").second, 3);

  // Alongside valid content, the file carries unknown keys (another program's "generator",
  // "future") that are ignored. It has no "version" key, and many of its values the loader must
  // repair or drop.
  const std::string text = R"({
  "generator": "Someone Else",
  "future": {"ignored": [1, 2, 3]},
  "title": "",
  "slug": "../../x",
  "slugAuto": true,
  "width": 4,
  "height": 3,
  "pivot": 1,
  "symmetry": {"horizontal": true, "axisX2": 0, "axisY2": 7},
  "autoGrow": true,
  "activeLayer": 99,
  "palette": {
    "name": "Spellings",
    "colors": ["FFFF0000", "80000000", "ff00ff00", "fF0000Ff", "#FFFF0000", "FF0000", "GGFF0000", "FFFF00001"],
    "primary": "#00ff00",
    "secondary": "not a colour"
  },
  "library": {"tags": ["a"], "usedMedia": ["m2", "", "m1"]},
  "rig": {
    "bones": [
      {"id": 1, "name": "root", "rest": {"dx": 2, "angle": 90}, "pose": {}, "length": 4},
      {"id": 2, "parent": 1, "rest": {}, "pose": {"angle": 5}, "limit": {"min": -45, "max": 45}}
    ],
    "parts": [
      {"id": 1, "refs": [{"layer": 5, "anchor": 3}, {"layer": 1, "anchor": 6}, {"layer": -1, "anchor": 0}],
       "rest": {"scale": 2}, "bone": 2}
    ]
  },
  "anim": {"bpm": 500, "active": 3, "phrases": [{"name": "idle", "keys": [{"at": 48, "pose": [{"bone": 2, "xform": {"angle": 30}}]}]}]},
  "layers": [
    {"name": "* * base", "visible": true, "opacity": 1, "depth": 2, "zOffset": 0, "pixels": ")" +
                           rgba16 + R"("},
    {"name": "grey", "visible": true, "opacity": 0.25, "depth": 4, "zOffset": 1, "pixels": ")" +
                           greyAlpha + R"(", "sideColors": ")" + rgb + R"("},
    {"name": "top", "visible": false, "opacity": 1, "depth": 1, "zOffset": -3, "collapsed": true, "pixels": ")" +
                           indexed + R"("}
  ]
}
)";
  const std::string file = Path("robot/project.vorle");
  // The file's own title is empty, so the loaded title comes from the folder's name, "robot".
  WriteText(file, text);
  auto loaded = Load(file);
  ASSERT_TRUE(loaded.has_value()) << loaded.error().What();
  doc::Document& d = **loaded;

  EXPECT_EQ(d.Title, "robot");  // no title: the folder's name
  EXPECT_EQ(d.Slug, "x");       // only what Slugify lets through
  EXPECT_TRUE(d.SlugAuto);
  EXPECT_EQ(d.W, 4);
  EXPECT_EQ(d.H, 3);
  EXPECT_EQ(d.Shade, 0);             // missing: zero
  // A missing shade reads as 0. A missing pixels per unit instead takes doc::New's value, checked
  // here as 16; a stored 0 does the same, as the table test shows.
  EXPECT_EQ(d.PixelsPerUnit, 16);    // missing: the new document's value
  EXPECT_EQ(d.Pivot, doc::Pivot::Centre);
  EXPECT_EQ(d.Orientation, doc::Orientation::Extruded);
  EXPECT_TRUE(d.AutoGrow);
  // "horizontal" sets index 1. The saved file shows index 0 as "vertical" and index 3 as
  // "antiDiagonal".
  EXPECT_EQ(d.Sym.On, (std::array<bool, 4>{false, true, false, false}));
  EXPECT_EQ(d.Sym.AxisX2, 0);
  EXPECT_EQ(d.Sym.AxisY2, 7);

  ASSERT_NE(d.Palette, nullptr);
  EXPECT_EQ(d.Palette->Name, "Spellings");
  // Of eight spellings, only eight hex digits with alpha first are taken, in any letter case:
  // "FFFF0000" is opaque red and "80000000" half-transparent black. A leading '#', six digits, a
  // non-hex letter or nine digits each get the entry dropped.
  EXPECT_EQ(d.Palette->Colors,
            (std::vector<Color>{{255, 0, 0, 255}, {0, 0, 0, 128}, {0, 255, 0, 255}, {0, 0, 255, 255}}));
  // Primary and secondary use "#RRGGBB" form, unlike the list, so "#00ff00" is opaque green.
  EXPECT_EQ(d.Primary, (Color{0, 255, 0, 255}));
  EXPECT_EQ(d.Secondary, (Color{0, 0, 0, 255}));  // unreadable: the default stays
  EXPECT_EQ(d.PinnedTags, std::vector<std::string>{"a"});
  EXPECT_TRUE(d.PinnedItems.empty());
  EXPECT_EQ(d.UsedMedia, (std::set<std::string>{"m1", "m2"}));
  // A missing "usedPalettes" leaves the optional unset, which is not the same as an empty set.
  EXPECT_FALSE(d.UsedPalettes.has_value());

  ASSERT_EQ(d.Layers.size(), 3u);
  // An active layer out of range falls back to the top layer, index 2 of three.
  EXPECT_EQ(d.Active, 2);  // 99 is out of range: the top layer
  // The stored name "* * base" is read as "base".
  EXPECT_EQ(d.Layers[0]->Name, "base");
  EXPECT_EQ(d.Layers[1]->Name, "grey");
  EXPECT_FLOAT_EQ(d.Layers[1]->Opacity, 0.25f);
  EXPECT_EQ(d.Layers[1]->Depth, 4);
  EXPECT_EQ(d.Layers[1]->ZOffset, 1);
  EXPECT_FALSE(d.Layers[2]->Visible);
  EXPECT_TRUE(d.Layers[2]->Collapsed);
  EXPECT_EQ(d.Layers[2]->Depth, 1);
  EXPECT_EQ(d.Layers[2]->ZOffset, -3);
  // Solo flags are not stored, so every loaded layer starts without one.
  for (const auto& l : d.Layers) EXPECT_FALSE(l->Solo);

  // Cells as ImageMagick reads the pictures (16-bit samples here are exact
  // multiples of 257, so any rounding gives the same bytes).
  EXPECT_EQ(d.Layers[0]->Pixels, MagickCells(Path("rgba16.png")));
  EXPECT_EQ(d.Layers[0]->Pixels[0], (Color{255, 0, 0, 128}));
  // Index 1 + 2 * 4 is cell (1, 2) on the 4-wide canvas: the opaque blue point.
  EXPECT_EQ(d.Layers[0]->Pixels[1 + 2 * 4], (Color{0, 0, 255, 255}));
  EXPECT_EQ(d.Layers[1]->Pixels, MagickCells(Path("grey.png")));
  EXPECT_EQ(d.Layers[1]->Pixels[1], (Color{128, 128, 128, 128}));
  EXPECT_EQ(d.Layers[1]->Pixels[3 + 2 * 4], (Color{255, 255, 255, 255}));
  EXPECT_EQ(d.Layers[1]->Pixels[0].a, 0);
  EXPECT_EQ(d.Layers[2]->Pixels, std::vector<Color>(12, Color{0x33, 0x66, 0x99, 255}));
  // Side colours under the empty first column are gone, the rest stay.
  ASSERT_EQ(d.Layers[1]->SideColors.size(), 12u);
  // Column 0 (index y * 4) lies under alpha-0 pixels, so its side colour is cleared. Column 1
  // keeps the green of the RGB picture.
  for (int y = 0; y < 3; y++) {
    EXPECT_EQ(d.Layers[1]->SideColors[size_t(y * 4)], Color{}) << y;
    EXPECT_EQ(d.Layers[1]->SideColors[size_t(y * 4 + 1)], (Color{0, 255, 0, 255})) << y;
  }

  ASSERT_NE(d.Rig, nullptr);
  ASSERT_EQ(d.Rig->Bones.size(), 2u);
  EXPECT_EQ(d.Rig->Bones[0].Name, "root");
  // dy and scale were missing from "rest", so both read as 0.
  EXPECT_EQ(d.Rig->Bones[0].Rest, (doc::Xform{2, 0, 90, 0}));  // a missing scale reads as 0
  EXPECT_EQ(d.Rig->Bones[0].Length, 4);
  EXPECT_FALSE(d.Rig->Bones[0].Limit.On);
  EXPECT_EQ(d.Rig->Bones[1].Parent, 1);
  EXPECT_EQ(d.Rig->Bones[1].Pose.Angle, 5);
  // A "limit" object switches the limit on with its two angles.
  EXPECT_EQ(d.Rig->Bones[1].Limit, (doc::Limit{true, -45, 45}));
  ASSERT_EQ(d.Rig->Parts.size(), 1u);
  // Layer 5 and -1 do not exist in a three-layer file; layer 1 is the grey one.
  EXPECT_EQ(d.Rig->Parts[0].Refs, (std::vector<doc::PartRef>{{d.Layers[1]->ID, 6}}));
  EXPECT_EQ(d.Rig->Parts[0].Rest.Scale, 2);
  EXPECT_EQ(d.Rig->Parts[0].Bone, 2);

  ASSERT_NE(d.Anim, nullptr);
  // 500 bpm falls back to 120, and a missing beats per bar reads as 4.
  EXPECT_EQ(d.Anim->Timing, (doc::Timing{120, 4}));  // 500 bpm and no beats per bar
  // The anim's active phrase is kept as stored, 3, even though the file has only one phrase.
  EXPECT_EQ(d.Anim->Active, 3);                       // as stored
  ASSERT_EQ(d.Anim->Phrases.size(), 1u);
  EXPECT_EQ(d.Anim->Phrases[0].Name, "idle");
  ASSERT_EQ(d.Anim->Phrases[0].Keys.size(), 1u);
  EXPECT_EQ(d.Anim->Phrases[0].Keys[0].At, 48);
  EXPECT_EQ(d.Anim->Phrases[0].Keys[0].Pose.Bones, (std::vector<doc::BonePose>{{2, {0, 0, 30, 0}}}));

  // The whole canvas is marked changed and the revisions raised.
  EXPECT_EQ(d.TakeDirty(), doc::Rect::Of(0, 0, 4, 3));
  EXPECT_GT(d.Rev(), 0u);
  EXPECT_GT(d.ShapeRev(), 0u);
}

// Small files for the tables below: one layer of a fully transparent w x h
// picture, and the given members patched over.
class SmallFiles : public ProjectFile {
 protected:
  // Each call writes a fully transparent picture, forced to 8-bit RGBA by the PNG32 prefix, to the
  // same file name "empty.png".
  std::string EmptyPng(int w, int h) {
    return MakePng("-size " + std::to_string(w) + "x" + std::to_string(h) + " xc:none", "PNG32:empty.png");
  }
  ordered_json Base() {
    // Version 1 and a 2x2 canvas: a valid file that each case patches.
    ordered_json j = {{"version", 1}, {"title", "t"}, {"width", 2}, {"height", 2}};
    j["layers"] = ordered_json::array();
    // Three layers give indices 0..2 for the active-layer cases and for messages that name "layer
    // 2".
    for (int i = 0; i < 3; i++)
      j["layers"].push_back({{"name", "l" + std::to_string(i)}, {"visible", true}, {"opacity", 1}, {"pixels", png_}});
    return j;
  }
  base::Result<std::unique_ptr<doc::Document>> LoadJson(const ordered_json& j, const std::string& name = "p.vorle") {
    // The file is written as Save writes its own: a two-space indent and a final newline.
    WriteText(Path(name), j.dump(2) + "\n");
    return Load(Path(name));
  }
  // The base file needs ImageMagick to make its PNG, so every test of this fixture is skipped
  // without it. Skipping in SetUp also skips the test body.
  void SetUp() override {
    ProjectFile::SetUp();
    if (!Have({"convert"})) GTEST_SKIP() << "ImageMagick is not installed";
    png_ = EmptyPng(2, 2);
  }
  std::string png_;
};

TEST_F(SmallFiles, OutOfRangeValuesReadAsTheFormatSays) {
  struct Case {
    const char* what;
    ordered_json patch;
    std::function<void(const doc::Document&)> check;
  };
  // Each case patches Base() and checks a few fields. An active layer of -1 falls back to the top
  // layer, while 1 is kept. Bpm 500 or 10 becomes 120 and 90 stays; beats per bar -2 becomes 4. A
  // rig with no bones or parts is no rig. A palette left with no readable colour becomes the
  // fallback palette, name and all. An empty or all-dots slug is derived from the title.
  const std::vector<Case> cases = {
      {"active -1", {{"activeLayer", -1}}, [](const doc::Document& d) { EXPECT_EQ(d.Active, 2); }},
      {"active 1", {{"activeLayer", 1}}, [](const doc::Document& d) { EXPECT_EQ(d.Active, 1); }},
      {"active missing", {}, [](const doc::Document& d) { EXPECT_EQ(d.Active, 0); }},
      {"bpm 500", {{"anim", {{"bpm", 500}, {"beatsPerBar", 3}}}},
       [](const doc::Document& d) { EXPECT_EQ(d.Anim->Timing, (doc::Timing{120, 3})); }},
      {"bpm 10", {{"anim", {{"bpm", 10}, {"beatsPerBar", -2}}}},
       [](const doc::Document& d) { EXPECT_EQ(d.Anim->Timing, (doc::Timing{120, 4})); }},
      {"bpm 90", {{"anim", {{"bpm", 90}}}}, [](const doc::Document& d) { EXPECT_EQ(d.Anim->Timing, (doc::Timing{90, 4})); }},
      {"no anim", {}, [](const doc::Document& d) { EXPECT_EQ(d.Anim, nullptr); }},
      {"axes both 0", {{"symmetry", {{"vertical", true}, {"axisX2", 0}, {"axisY2", 0}}}},
       [](const doc::Document& d) {
         // When both axes are 0 they are taken as unset and replaced by the default axes of a 2x2
         // canvas. The on switches keep what the file said.
         EXPECT_EQ(d.Sym, (doc::Symmetry{{true, false, false, false}, doc::DefaultSymmetry(2, 2).AxisX2,
                                          doc::DefaultSymmetry(2, 2).AxisY2}));
       }},
      {"pixels per unit 0", {{"pixelsPerUnit", 0}, {"shade", 0.25}},
       [](const doc::Document& d) {
         // A pixels per unit of 0 takes the new document's value, while the shade 0.25 beside it
         // is read as given.
         EXPECT_EQ(d.PixelsPerUnit, doc::New(2, 2)->PixelsPerUnit);
         EXPECT_EQ(d.Shade, 0.25f);
       }},
      {"rig without bones or parts", {{"rig", ordered_json::object()}}, [](const doc::Document& d) { EXPECT_EQ(d.Rig, nullptr); }},
      {"empty colours", {{"palette", {{"name", "gone"}, {"colors", ordered_json::array()}}}},
       [](const doc::Document& d) {
         EXPECT_EQ(d.Palette->Colors, doc::FallbackPalette().Colors);
         EXPECT_EQ(d.Palette->Name, doc::FallbackPalette().Name);
       }},
      {"no readable colour", {{"palette", {{"name", "gone"}, {"colors", {"#FF0000", "12345"}}}}},
       [](const doc::Document& d) { EXPECT_EQ(d.Palette->Colors, doc::FallbackPalette().Colors); }},
      {"title, empty slug", {{"title", "My Robot!"}, {"slug", ""}},
       [](const doc::Document& d) { EXPECT_EQ(d.Slug, doc::Slugify("My Robot!")); }},
      {"slug of nothing but dots", {{"title", "Arm"}, {"slug", "../.."}},
       [](const doc::Document& d) { EXPECT_EQ(d.Slug, "arm"); }},
      {"unknown pivot", {{"pivot", 7}, {"orientation", 1}},
       [](const doc::Document& d) {
         // An unknown pivot, 7, reads as BottomCentre; orientation 1 reads as Stacked.
         EXPECT_EQ(d.Pivot, doc::Pivot::BottomCentre);
         EXPECT_EQ(d.Orientation, doc::Orientation::Stacked);
       }},
      {"integral float", {{"width", 2.0}}, [](const doc::Document& d) { EXPECT_EQ(d.W, 2); }},
      {"no version", {}, [](const doc::Document& d) { EXPECT_EQ(d.Layers.size(), 3u); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ordered_json j = Base();
    // A patch can only set keys, so the one case that removes a key is recognised by its name.
    if (std::string(c.what) == "no version") j.erase("version");
    // Each patch key replaces the whole top-level value in Base().
    for (auto& [k, v] : c.patch.items()) j[k] = v;
    auto d = LoadJson(j);
    ASSERT_TRUE(d.has_value()) << d.error().What();
    c.check(**d);
  }
}

TEST_F(SmallFiles, ValuesTheEditorCannotHoldAreBroughtWithinBoundsWithANote) {
  // Mirror axes stay within ±2^20 half cells, depths within ±2^20 and
  // offsets within ±2^26, so that a slab (twice the offset, give or take the
  // depth) never overflows.
  const int kAxis = 1 << 20, kDepth = 1 << 20, kOffset = 1 << 26;
  struct Case {
    const char* what;
    std::function<void(ordered_json&)> edit;
    std::function<void(const doc::Document&)> check;
    std::vector<std::string> notices;
  };
  // Values exactly at the bounds load unchanged and give no notice. Values beyond them are brought
  // to the nearest bound. Each kind of clamp adds one notice however many values it touched: the
  // depth-and-offset case changes three values but gives two notices.
  const std::vector<Case> cases = {
      {"all within bounds",
       [&](ordered_json& j) {
         j["symmetry"] = {{"axisX2", kAxis}, {"axisY2", -kAxis}};
         j["layers"][0]["depth"] = -kDepth;
         j["layers"][1]["zOffset"] = kOffset;
       },
       [&](const doc::Document& d) {
         EXPECT_EQ(d.Sym.AxisX2, kAxis);
         EXPECT_EQ(d.Sym.AxisY2, -kAxis);
         EXPECT_EQ(d.Layers[0]->Depth, -kDepth);
         EXPECT_EQ(d.Layers[1]->ZOffset, kOffset);
       },
       {}},
      {"axes far out", [](ordered_json& j) { j["symmetry"] = {{"axisX2", INT_MAX}, {"axisY2", -5}}; },
       [&](const doc::Document& d) {
         EXPECT_EQ(d.Sym.AxisX2, kAxis);
         EXPECT_EQ(d.Sym.AxisY2, -5);
       },
       {"p.vorle: mirror axis positions (in half cells) beyond ±1048576 were brought within it"}},
      {"depth and offsets far out",
       [](ordered_json& j) {
         j["layers"][1]["depth"] = INT_MAX;
         j["layers"][1]["zOffset"] = INT_MIN;
         j["layers"][2]["zOffset"] = INT_MAX;
       },
       [&](const doc::Document& d) {
         EXPECT_EQ(d.Layers[1]->Depth, kDepth);
         EXPECT_EQ(d.Layers[1]->ZOffset, -kOffset);
         EXPECT_EQ(d.Layers[2]->ZOffset, kOffset);
         // With depth 2^20 and offset -2^26, the slab runs from -2^27 - 2^20 to -2^27 + 2^20, well
         // inside int range. Doubling an unclamped INT_MIN would not fit.
         EXPECT_EQ(d.Layers[1]->Slab(), (std::pair<int, int>{-2 * kOffset - kDepth, -2 * kOffset + kDepth}));
       },
       {"p.vorle: layer depths beyond ±1048576 were brought within it",
        "p.vorle: layer offsets beyond ±67108864 were brought within it"}},
      {"phrase lengths far out",
       [](ordered_json& j) {
         j["anim"] = {{"bpm", 90},
                      {"beatsPerBar", INT_MAX},
                      {"phrases", {{{"name", "a"}, {"bars", INT_MAX}}, {{"name", "b"}, {"bars", -5}}}}};
       },
       [&](const doc::Document& d) {
         ASSERT_TRUE(d.Anim);
         EXPECT_EQ(d.Anim->Timing.BeatsPerBar, 1 << 20);
         EXPECT_EQ(d.Anim->Phrases[0].Bars, 1 << 20);
         EXPECT_EQ(d.Anim->Phrases[1].Bars, -5) << "read as 2 bars, as it was";
         // 2^20 bars of 2^20 beats make 2^40 beats, and the expected length is that times 96. Both
         // factors had to be clamped for this product to be the one checked.
         EXPECT_EQ(d.Anim->Phrases[0].Length(d.Anim->Timing), (doc::Tick(1) << 40) * 96);
       },
       {"p.vorle: beats per bar beyond ±1048576 were brought within it",
        "p.vorle: phrase lengths in bars beyond ±1048576 were brought within it"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ordered_json j = Base();
    c.edit(j);
    WriteText(Path("p.vorle"), j.dump(2) + "\n");
    std::vector<std::string> notices;
    auto d = Load(Path("p.vorle"), &notices);
    ASSERT_TRUE(d.has_value()) << d.error().What();
    c.check(**d);
    // Notices come in a fixed order: axes first, then depths, then offsets.
    EXPECT_EQ(notices, c.notices);
  }
}

TEST_F(SmallFiles, LayersThatDoNotSayReadAsVisibleAndOpaqueWithANote) {
  ordered_json j = Base();
  j["layers"][0].erase("visible");
  j["layers"][1].erase("opacity");
  // The third layer states both keys, so it is read as written and gives no notice.
  j["layers"][2] = {{"name", "kept"}, {"visible", false}, {"opacity", 0.25}, {"pixels", png_}};
  WriteText(Path("p.vorle"), j.dump(2) + "\n");
  std::vector<std::string> notices;
  auto d = Load(Path("p.vorle"), &notices);
  ASSERT_TRUE(d.has_value()) << d.error().What();
  const auto& layers = (*d)->Layers;
  EXPECT_TRUE(layers[0]->Visible);
  EXPECT_EQ(layers[0]->Opacity, 1.0f);
  EXPECT_TRUE(layers[1]->Visible);
  EXPECT_EQ(layers[1]->Opacity, 1.0f);
  EXPECT_FALSE(layers[2]->Visible) << "a file that states them is read as it says";
  EXPECT_EQ(layers[2]->Opacity, 0.25f);
  // A layer missing either key gives one notice with its index and name. Layer 0 lacks "visible"
  // and layer 1 lacks "opacity", yet the wording is the same for both.
  const std::string tail = " did not say whether it is visible or how opaque; it reads as visible and fully opaque";
  EXPECT_EQ(notices, (std::vector<std::string>{"p.vorle: layer 0 (\"l0\")" + tail, "p.vorle: layer 1 (\"l1\")" + tail}));
  // Saved again, the layers say so and load without a note.
  ASSERT_TRUE(Save(Path("p.vorle"), **d).has_value());
  notices.clear();
  ASSERT_TRUE(Load(Path("p.vorle"), &notices).has_value());
  EXPECT_TRUE(notices.empty());
}

TEST_F(SmallFiles, LibraryReferencesThatAreNotFileNamesAreLeftOut) {
  ordered_json j = Base();
  // Only plain file names are kept. A name with '/', an absolute path, ".." and a name holding a
  // NUL byte are each left out. That makes five entries across the three lists, counted in one
  // notice.
  j["library"] = {{"items", {"sky", "../../../Pictures/holiday", "a/b"}},
                  {"usedMedia", {"/etc/passwd", "brick", std::string("n\0ul", 4)}},
                  {"usedPalettes", {"..", "pico-8"}}};
  WriteText(Path("p.vorle"), j.dump(2) + "\n");
  std::vector<std::string> notices;
  auto d = Load(Path("p.vorle"), &notices);
  ASSERT_TRUE(d.has_value()) << d.error().What();
  EXPECT_EQ((*d)->PinnedItems, std::vector<std::string>{"sky"});
  EXPECT_EQ((*d)->UsedMedia, (std::set<std::string>{"brick"}));
  EXPECT_EQ((*d)->UsedPalettes, (std::set<std::string>{"pico-8"}));
  EXPECT_EQ(notices, std::vector<std::string>{"p.vorle: 5 library references that are not plain file names were left out"});
}

TEST_F(ProjectFile, SpecialAndOversizedProjectFilesAreRefusedAtOnce) {
  // Make returns four files: one a byte beyond kMaxFileBytes, and the rest each refused as not a
  // regular file.
  const auto files = testhostile::Make(tmp_.Path(), "project", ".vorle", kMaxFileBytes + 1);
  ASSERT_EQ(files.size(), 4u);
  const testhostile::Watchdog dog("project::Load on hostile files");
  for (const auto& f : files) {
    auto d = Load(f.path);
    ASSERT_FALSE(d.has_value()) << f.what;
    // kMaxFileBytes + 1 is 512 · 2^20 + 1 = 536870913; the message gives both that size and the
    // limit.
    EXPECT_EQ(d.error().What(), f.path + (std::string_view(f.what) == "an oversized file"
                                              ? " is too large to read (536870913 bytes, at most 512 MiB)"
                                              : " is not a regular file"));
  }
}

TEST_F(SmallFiles, RefusalsNameTheFileAndTheFault) {
  const std::string tiny = EmptyPng(1, 1);
  struct Case {
    const char* what;
    std::function<void(ordered_json&)> edit;
    std::string want;
    base::ErrKind kind;
  };
  // Each message starts with the file's base name. Where a decoder supplies the reason, as after
  // "bad PNG: ", only the prefix is fixed. The version is checked before any other field, so a
  // newer file with a text width still reads as Newer, not Invalid. A fractional id is refused
  // while 2.0 passes elsewhere, and 1e39 exceeds the float range.
  const std::vector<Case> cases = {
      {"newer", [](ordered_json& j) { j["version"] = 2; },
       "p.vorle: format version 2 is newer than this build supports (1)", base::ErrKind::Newer},
      {"newer with other types", [](ordered_json& j) { j = {{"version", 3}, {"width", "wide"}}; },
       "p.vorle: format version 3 is newer than this build supports (1)", base::ErrKind::Newer},
      {"zero height", [](ordered_json& j) { j["height"] = 0; }, "p.vorle: canvas is 2x0", base::ErrKind::Invalid},
      {"negative width", [](ordered_json& j) { j["width"] = -3; }, "p.vorle: canvas is -3x2", base::ErrKind::Invalid},
      {"too wide", [](ordered_json& j) { j["width"] = 257; }, "p.vorle: canvas is 257x2, larger than 256x256",
       base::ErrKind::Invalid},
      {"no layers", [](ordered_json& j) { j["layers"] = ordered_json::array(); }, "p.vorle: no layers",
       base::ErrKind::Invalid},
      {"missing layers", [](ordered_json& j) { j.erase("layers"); }, "p.vorle: no layers", base::ErrKind::Invalid},
      {"bad base64", [](ordered_json& j) { j["layers"][1]["pixels"] = "iVBOR*w0KGgo="; },
       "p.vorle: layer 1 (\"l1\"): bad base64: not standard base64 text", base::ErrKind::Invalid},
      {"not a PNG", [](ordered_json& j) { j["layers"][0]["pixels"] = "aGVsbG8gd29ybGQ="; },
       "p.vorle: layer 0 (\"l0\"): bad PNG: ", base::ErrKind::Invalid},
      {"wrong size", [&](ordered_json& j) { j["layers"][2]["pixels"] = tiny; },
       "p.vorle: layer 2 (\"l2\"): layer image is 1x1, want 2x2", base::ErrKind::Invalid},
      {"wrong size side colours", [&](ordered_json& j) { j["layers"][0]["sideColors"] = tiny; },
       "p.vorle: layer 0 (\"l0\") side colours: layer image is 1x1, want 2x2", base::ErrKind::Invalid},
      {"wrong type", [](ordered_json& j) { j["layers"][1]["opacity"] = "half"; },
       "p.vorle: \"layers[1].opacity\" should be a number, not a text", base::ErrKind::Invalid},
      {"fractional integer", [](ordered_json& j) { j["rig"] = {{"bones", {{{"id", 1.5}}}}}; },
       "p.vorle: \"rig.bones[0].id\" should be a whole number, not a number", base::ErrKind::Invalid},
      {"float out of range", [](ordered_json& j) { j["shade"] = 1e39; }, "p.vorle: \"shade\" is out of range",
       base::ErrKind::Invalid},
      {"not an object", [](ordered_json& j) { j = ordered_json::array({1, 2}); },
       "p.vorle: the file should hold a JSON object, not a list", base::ErrKind::Invalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ordered_json j = Base();
    c.edit(j);
    auto d = LoadJson(j);
    ASSERT_FALSE(d.has_value());
    // Only the first c.want.size() characters are compared, so the decoder's own reason may follow
    // the fixed prefix.
    EXPECT_EQ(d.error().What().substr(0, c.want.size()), c.want);
    EXPECT_EQ(d.error().kind, c.kind);
  }
}

TEST_F(SmallFiles, TruncatedJsonAndMissingFilesAreRefused) {
  // The first 40 characters of the JSON: an object that is opened and never closed.
  WriteText(Path("cut.vorle"), Base().dump(2).substr(0, 40));
  auto d = Load(Path("cut.vorle"));
  ASSERT_FALSE(d.has_value());
  EXPECT_EQ(d.error().What().rfind("cut.vorle: ", 0), 0u) << d.error().What();
  EXPECT_EQ(d.error().kind, base::ErrKind::Invalid);

  // A missing file gives NotFound rather than Invalid, so a caller can tell a missing project from
  // a broken one.
  auto missing = Load(Path("nothing/project.vorle"));
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().kind, base::ErrKind::NotFound);
}

TEST_F(SmallFiles, BrokenFilesAreRefusedInOurWords) {
  const std::string whole = Base().dump(2) + "\n";
  // The transparent test PNG as raw bytes: a real picture offered in place of a project file.
  const Bytes png = base::Base64Decode(png_).value();
  // Binary data without a NUL byte: not UTF-8 either, and no repair makes
  // it a project.
  const std::string noise = "\x89\xff{\"title\": \xfe\xfe]\n";
  struct Case {
    const char* what;
    std::string bytes;
    std::string want;  // the whole message, or a prefix ending in ": "
  };
  // Empty and whitespace-only files share one message. A PNG is refused as not text. Bytes that
  // are not text, and text cut in half, are refused by the JSON parser with a position. A list or
  // a single string is refused by its type.
  const std::vector<Case> cases = {
      {"empty", "", "project.vorle: the file is empty"},
      {"only white space", " \n\t\n", "project.vorle: the file is empty"},
      {"a picture", std::string(png.begin(), png.end()), "project.vorle: not a text file"},
      {"bytes that are not text", noise, "project.vorle: not valid JSON at line 1, column "},
      {"cut in half", whole.substr(0, whole.size() / 2), "project.vorle: not valid JSON at line "},
      {"a list", "[1, 2]\n", "project.vorle: the file should hold a JSON object, not a list"},
      {"a text", "\"project\"\n", "project.vorle: the file should hold a JSON object, not a text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own folder, numbered by the case's index in the table.
    const std::string dir = Path(std::string("broken-") + std::to_string(&c - cases.data()));
    WriteText(dir + "/project.vorle", c.bytes);
    std::vector<std::string> notices;
    auto d = Open(dir, &notices);
    ASSERT_FALSE(d.has_value());
    EXPECT_EQ(d.error().kind, base::ErrKind::Invalid);
    const std::string& msg = d.error().What();
    // Wants ending in ": ", "line " or "column " are prefixes, since a position or reason follows
    // them; every other want must match the whole message.
    if (c.want.ends_with(": ") || c.want.ends_with("column ") || c.want.ends_with("line ")) {
      EXPECT_EQ(msg.rfind(c.want, 0), 0u) << msg;
    } else {
      EXPECT_EQ(msg, c.want);
    }
    // The parser library's exception text must never reach the user's message.
    EXPECT_EQ(msg.find("json.exception"), std::string::npos) << msg;
    EXPECT_TRUE(notices.empty());
    // Nothing on disk changes.
    EXPECT_EQ(testsupport::ListDir(dir), std::vector<std::string>{"project.vorle"});
    EXPECT_EQ(ReadText(dir + "/project.vorle"), c.bytes);
  }
}

TEST_F(SmallFiles, HugeCanvasIsRefusedBeforeAnythingOfItsSizeIsMade) {
  ordered_json j = Base();
  // 100000 x 100000 would be 10^10 cells, 40 GB of RGBA.
  j["width"] = 100000;
  j["height"] = 100000;
  WriteText(Path("huge.vorle"), j.dump());
  testsupport::AllocCounter count;
  auto d = Load(Path("huge.vorle"));
  const size_t largest = count.Largest();
  ASSERT_FALSE(d.has_value());
  EXPECT_EQ(d.error().What(), "huge.vorle: canvas is 100000x100000, larger than 256x256");
  // The size check must come before any grid is sized: no single allocation during the load may
  // reach 1 MiB.
  EXPECT_LT(largest, size_t(1) << 20);
}

TEST_F(SmallFiles, ManyLayersFromTinyPicturesAreRefusedBeforeAllocating) {
  // A 256 x 256 transparent PNG is a few hundred bytes; thousands of layers
  // of it would need gigabytes of cells.
  const std::string big = MakePng("-size 256x256 xc:none", "PNG32:big.png");
  ordered_json j = {{"width", 256}, {"height", 256}, {"layers", ordered_json::array()}};
  // 2^26 / (256 · 256) = 1024 layers fit exactly. 1025 layers make 67,174,400 cells, one layer
  // more than kMaxCells allows.
  const int64_t count = kMaxCells / (256 * 256) + 1;
  for (int64_t i = 0; i < count; i++) j["layers"].push_back({{"name", "l"}, {"pixels", big}});
  testsupport::AllocCounter allocs;
  auto d = LoadJson(j, "many.vorle");
  const size_t largest = allocs.Largest();
  ASSERT_FALSE(d.has_value());
  // The load is refused from the layer count and canvas size alone, before any layer's picture is
  // decoded.
  EXPECT_EQ(d.error().What(), "many.vorle: " + std::to_string(count) + " layers of 256x256 cells are more than a project may hold");
  // The largest allocations are the file's own text and its parsed form.
  EXPECT_LT(largest, size_t(64) << 20);
}

// A PNG of a w x h RGBA picture whose data holds one empty row: enough for
// its header to be read, far too little for its pixels.
std::string HeaderOnlyPng(uint32_t w, uint32_t h) {
  // v goes out as four bytes, most significant first, the byte order PNG uses for all its
  // integers.
  auto be32 = [](Bytes& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
  };
  // The eight-byte PNG file signature.
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  auto chunk = [&](const char* type, const Bytes& data) {
    // A chunk is its data length, then the type and data, then a CRC-32 over type and data only.
    // The length counts the data alone.
    be32(png, uint32_t(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    be32(png, uint32_t(crc32(0, body.data(), uInt(body.size()))));
  };
  Bytes ihdr;
  be32(ihdr, w);
  be32(ihdr, h);
  // Bit depth 8 and colour type 6 (RGBA), then compression, filter and interlace method all 0.
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  chunk("IHDR", ihdr);
  chunk("IDAT", {0x78, 0x9c, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01});
  chunk("IEND", {});
  return base::Base64Encode(png);
}

TEST_F(SmallFiles, LayerPictureFarLargerThanTheCanvasIsTheWrongSize) {
  // The header's size is compared with the canvas before anything else, so
  // even a size no picture may have gets the project's own message, and
  // nothing of that size is made.
  ordered_json j = Base();
  j["width"] = 4;
  j["height"] = 3;
  // A 60000x60000 RGBA picture would need 1.44e10 bytes of cells.
  j["layers"] = {{{"name", "sky"}, {"pixels", HeaderOnlyPng(60000, 60000)}}};
  testsupport::AllocCounter count;
  auto d = LoadJson(j, "big-layer.vorle");
  const size_t largest = count.Largest();
  ASSERT_FALSE(d.has_value());
  EXPECT_EQ(d.error().What(), "big-layer.vorle: layer 0 (\"sky\"): layer image is 60000x60000, want 4x3");
  EXPECT_EQ(d.error().kind, base::ErrKind::Invalid);
  // The header alone decides the result, so nothing near the picture's size is allocated.
  EXPECT_LT(largest, size_t(1) << 20);
}

TEST_F(SmallFiles, DamagedTextIsRepairedAndTheCellsKept) {
  if (!Have({"jq"})) GTEST_SKIP() << "jq is not installed";
  const std::string red = MakePng("-size 2x2 xc:red", "PNG32:red.png");
  ordered_json j = Base();
  j["title"] = "Robo@BAD@t";
  j["layers"][1]["name"] = "ar@BAD@m";
  j["layers"][1]["pixels"] = red;
  j["rig"] = {{"bones", {{{"id", 1}, {"name", "hip@CUT@"}}}}};
  j["anim"] = {{"phrases", {{{"name", "w@BAD@alk"}}}}};
  std::string text = j.dump(2) + "\n";
  // A byte that never starts a character, and a character cut short.
  for (auto [mark, bytes] : {std::pair{"@BAD@", "\xff"}, std::pair{"@CUT@", "\xc3"}}) {
    // Each five-character marker is replaced by its raw byte in the dumped text. The file then
    // holds invalid UTF-8 inside otherwise valid JSON.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) text.replace(at, 5, bytes);
  }
  WriteText(Path("damaged/project.vorle"), text);

  std::vector<std::string> notices;
  auto d = Open(Path("damaged"), &notices);
  ASSERT_TRUE(d.has_value()) << d.error().What();
  const std::string fffd = "\xef\xbf\xbd";
  // Each bad byte becomes one U+FFFD, which is three bytes in UTF-8.
  EXPECT_EQ((*d)->Title, "Robo" + fffd + "t");
  EXPECT_EQ((*d)->Layers[1]->Name, "ar" + fffd + "m");
  EXPECT_EQ((*d)->Rig->Bones[0].Name, "hip" + fffd);
  EXPECT_EQ((*d)->Anim->Phrases[0].Name, "w" + fffd + "alk");
  // The whole file gives one notice, however many of its texts were damaged.
  EXPECT_EQ(notices, std::vector<std::string>{"project.vorle: some text was not valid UTF-8; the damaged characters now "
                                              "read as " + fffd});
  ASSERT_EQ((*d)->Layers.size(), 3u);
  // The cells load unchanged: layer 1 is red and layer 0 transparent.
  EXPECT_EQ((*d)->Layers[1]->Pixels, std::vector<Color>(4, Color{255, 0, 0, 255}));
  EXPECT_EQ((*d)->Layers[0]->Pixels, std::vector<Color>(4, Color{}));

  // Saved again, the file is valid UTF-8 JSON holding the repaired texts.
  ASSERT_TRUE(SaveTo(Path("damaged"), **d).has_value());
  const std::string file = Path("damaged/project.vorle");
  std::string out;
  ASSERT_EQ(testsupport::Run("jq -c '[.title, .layers[1].name, .rig.bones[0].name, .anim.phrases[0].name]' " +
                                 ShellQuote(file),
                             &out),
            0);
  // jq can read the saved file and print the repaired texts, which shows the file is valid JSON
  // again.
  EXPECT_EQ(out, "[\"Robo" + fffd + "t\",\"ar" + fffd + "m\",\"hip" + fffd + "\",\"w" + fffd + "alk\"]\n");
  if (testsupport::HaveTool("iconv")) {
    // Converting UTF-8 to UTF-8 fails on any invalid sequence, so a zero exit shows the whole file
    // is valid UTF-8.
    EXPECT_EQ(testsupport::Run("iconv -f UTF-8 -t UTF-8 " + ShellQuote(file) + " >/dev/null"), 0);
  }
  // A file read without repairs gives no notice.
  notices.clear();
  ASSERT_TRUE(Open(Path("damaged"), &notices).has_value());
  // The repaired file loads without repairs, so no notice is given.
  EXPECT_TRUE(notices.empty());
}

TEST_F(ProjectFile, SavedFilePassesJqAndPngcheck) {
  if (!Have({"jq", "pngcheck", "convert", "identify"})) GTEST_SKIP() << "jq, pngcheck or ImageMagick is missing";
  auto d = RichDocument();
  // The path has no extension, so ".vorle" is appended and the full path returned.
  auto written = Save(Path("out/project"), *d);
  ASSERT_TRUE(written.has_value()) << written.error().What();
  const std::string file = Path("out/project.vorle");
  EXPECT_EQ(*written, file);  // no extension: ".vorle" appended
  const std::string text = ReadText(file);

  // Exactly what jq prints with a two-space indent: formatting, indent and a
  // single final newline.
  std::string pretty;
  ASSERT_EQ(testsupport::Run("jq --indent 2 . " + ShellQuote(file), &pretty), 0);
  // The file equals jq's own two-space output byte for byte, so spacing, number form and the
  // single final newline all match it.
  EXPECT_EQ(text, pretty);

  auto jq = [&](const std::string& filter) {
    std::string out;
    EXPECT_EQ(testsupport::Run("jq -c " + ShellQuote(filter) + " " + ShellQuote(file), &out), 0) << filter;
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  };
  // Keys come in the writer's fixed order. The rich document fills every optional key, so all
  // nineteen appear.
  EXPECT_EQ(jq("keys_unsorted"),
            R"(["version","generator","title","slug","slugAuto","width","height","shade","pixelsPerUnit","pivot",)"
            R"("symmetry","orientation","autoGrow","activeLayer","palette","library","rig","anim","layers"])");
  EXPECT_EQ(jq("[.version, .generator, .title, .slug, .slugAuto, .width, .height, .shade, .pixelsPerUnit, .pivot]"),
            R"([1,"Vorlie","Robot Arm","robot-arm",false,5,3,0.3,12.5,2])");
  // Only the axes switched on appear, by name; the ones switched off are left out.
  EXPECT_EQ(jq(".symmetry"), R"({"vertical":true,"antiDiagonal":true,"axisX2":5,"axisY2":1})");
  EXPECT_EQ(jq("[.orientation, .autoGrow, .activeLayer]"), "[1,true,0]");
  // List colours are upper-case AARRGGBB. Primary and secondary are "#RRGGBB", with the alpha pair
  // added only when not opaque.
  EXPECT_EQ(jq(".palette"),
            R"({"name":"Mine","colors":["FFFF0000","80000000","EF12ABCD"],"primary":"#FF0000","secondary":"#00000080"})");
  EXPECT_EQ(jq(".library"), R"({"tags":["metal","blue"],"items":["item-2"],"usedMedia":["m1","m2"],"usedPalettes":["p1"]})");
  // Transform fields that are zero are left out, so an all-zero pose is {}. A bone without a
  // parent has no "parent" key.
  EXPECT_EQ(jq(".rig.bones"),
            R"([{"id":1,"name":"hip","rest":{"dx":1.5,"dy":2,"angle":90},"pose":{},"length":3},)"
            R"({"id":2,"parent":1,"rest":{"dy":3,"angle":-45.25,"scale":2},"pose":{"angle":10},"reach":3,)"
            R"("limit":{"min":-45,"max":60}}])");
  // The reference to the deleted layer is dropped; the others store indices.
  EXPECT_EQ(jq(".rig.parts"),
            R"([{"id":1,"name":"shin","refs":[{"layer":1,"anchor":6},{"layer":0,"anchor":0}],"rest":{"dx":0.5},"bone":2}])");
  // Stepped interpolation is stored as 1. A key whose pose has no bones is written without "pose".
  EXPECT_EQ(jq(".anim"),
            R"({"bpm":90,"beatsPerBar":3,"phrases":[{"name":"walk","bars":2,"interp":1,"keys":[{"at":0,"pose":)"
            R"([{"bone":2,"xform":{"angle":15}}]},{"at":96}]}]})");
  // The pixel grids are removed from this comparison. "collapsed" appears only on the collapsed
  // layer.
  EXPECT_EQ(jq("[.layers[] | del(.pixels, .sideColors)]"),
            R"([{"name":"base","visible":true,"opacity":1,"depth":2,"zOffset":0},)"
            R"({"name":"top","visible":false,"opacity":0.5,"depth":3,"zOffset":-2,"collapsed":true}])");
  // Only the top layer, whose side colours were set, has a "sideColors" key.
  EXPECT_EQ(jq("[.layers[] | has(\"sideColors\")]"), "[false,true]");

  // Each grid is a valid PNG of the canvas size holding the cells as they are.
  struct Grid {
    const char* filter;
    const std::vector<Color>* cells;
  };
  const Grid grids[] = {{".layers[0].pixels", &d->Layers[0]->Pixels},
                        {".layers[1].pixels", &d->Layers[1]->Pixels},
                        {".layers[1].sideColors", &d->Layers[1]->SideColors}};
  for (const Grid& g : grids) {
    SCOPED_TRACE(g.filter);
    const std::string png = Path("grid.png");
    // jq -j prints the raw string without quotes or newline, and base64 -d turns it back into the
    // PNG file.
    ASSERT_EQ(testsupport::Run("jq -j " + ShellQuote(g.filter) + " " + ShellQuote(file) + " | base64 -d > " + ShellQuote(png)), 0);
    // A valid PNG whose rows are stored unfiltered (see kGridPNG).
    EXPECT_EQ(testsupport::PngRowFilters(png), std::vector<int>(3, 0));
    std::string size;
    ASSERT_EQ(testsupport::Run("identify -format '%w %h' " + ShellQuote(png), &size), 0);
    EXPECT_EQ(size, "5 3");
    // ImageMagick's reading equals the cells, including the alpha-128 and alpha-7 cells with
    // colour under them. The grids are therefore straight, not premultiplied.
    EXPECT_EQ(MagickCells(png), *g.cells);
  }
}

TEST_F(ProjectFile, SaveAndLoadKeepTheDocument) {
  auto d = RichDocument();
  ASSERT_TRUE(Save(Path("p.vorle"), *d).has_value());
  auto back = Load(Path("p.vorle"));
  ASSERT_TRUE(back.has_value()) << back.error().What();
  const doc::Document& e = **back;
  EXPECT_EQ(e.Title, d->Title);
  EXPECT_EQ(e.Slug, d->Slug);
  EXPECT_EQ(e.SlugAuto, d->SlugAuto);
  EXPECT_EQ(e.W, d->W);
  EXPECT_EQ(e.H, d->H);
  EXPECT_EQ(e.Shade, d->Shade);
  EXPECT_EQ(e.PixelsPerUnit, d->PixelsPerUnit);
  EXPECT_EQ(e.Pivot, d->Pivot);
  EXPECT_EQ(e.Orientation, d->Orientation);
  EXPECT_EQ(e.AutoGrow, d->AutoGrow);
  EXPECT_EQ(e.Sym, d->Sym);
  EXPECT_EQ(e.Palette->Name, d->Palette->Name);
  EXPECT_EQ(e.Palette->Colors, d->Palette->Colors);
  EXPECT_EQ(e.Primary, d->Primary);
  EXPECT_EQ(e.Secondary, d->Secondary);
  EXPECT_EQ(e.PinnedTags, d->PinnedTags);
  EXPECT_EQ(e.PinnedItems, d->PinnedItems);
  EXPECT_EQ(e.UsedMedia, d->UsedMedia);
  EXPECT_EQ(e.UsedPalettes, d->UsedPalettes);
  EXPECT_EQ(e.Active, d->Active);
  ASSERT_EQ(e.Layers.size(), d->Layers.size());
  for (size_t i = 0; i < e.Layers.size(); i++) {
    SCOPED_TRACE(i);
    const doc::Layer &a = *e.Layers[i], &b = *d->Layers[i];
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.Visible, b.Visible);
    EXPECT_EQ(a.Opacity, b.Opacity);
    EXPECT_EQ(a.Depth, b.Depth);
    EXPECT_EQ(a.ZOffset, b.ZOffset);
    EXPECT_EQ(a.Collapsed, b.Collapsed);
    EXPECT_EQ(a.Pixels, b.Pixels);
    EXPECT_EQ(a.SideColors, b.SideColors);
  }
  // Rig: the same except the reference to the deleted layer, with the new
  // layer ids.
  doc::Rig want = d->Rig->Clone();
  want.Parts[0].Refs = {{e.Layers[1]->ID, 6}, {e.Layers[0]->ID, 0}};
  ASSERT_NE(e.Rig, nullptr);
  EXPECT_EQ(e.Rig->Bones, want.Bones);
  EXPECT_EQ(e.Rig->Parts, want.Parts);
  ASSERT_NE(e.Anim, nullptr);
  EXPECT_EQ(e.Anim->Timing, d->Anim->Timing);
  EXPECT_EQ(e.Anim->Active, d->Anim->Active);
  EXPECT_EQ(e.Anim->Phrases, d->Anim->Phrases);

  // Saving what was loaded gives the same bytes.
  auto again = Encode(e);
  ASSERT_TRUE(again.has_value());
  // Encoding the loaded document gives the saved bytes again, so a load followed by a save changes
  // nothing.
  EXPECT_EQ(*again, ReadText(Path("p.vorle")));
}

TEST_F(ProjectFile, OmittedKeysFollowTheDocument) {
  auto d = doc::New(2, 2);
  auto text = Encode(*d);
  ASSERT_TRUE(text.has_value());
  auto j = nlohmann::ordered_json::parse(*text);
  // A new document writes none of these keys, and its layer has neither "collapsed" nor
  // "sideColors".
  for (const char* key : {"orientation", "autoGrow", "library", "rig", "anim"}) EXPECT_FALSE(j.contains(key)) << key;
  EXPECT_FALSE(j["layers"][0].contains("collapsed"));
  EXPECT_FALSE(j["layers"][0].contains("sideColors"));

  // No phrases at 120 bpm in 4 (whatever is stored): no "anim".
  d->Anim = std::make_unique<doc::Anim>();
  d->Anim->Timing = {500, 0};
  EXPECT_FALSE(nlohmann::ordered_json::parse(*Encode(*d)).contains("anim"));
  // No phrases at 90 bpm: "bpm" and nothing else.
  d->Anim->Timing = {90, 0};
  // Only bpm differs from 120 in 4, so beats per bar 0 is not written and "anim" holds just "bpm".
  EXPECT_EQ(nlohmann::ordered_json::parse(*Encode(*d))["anim"].dump(), R"({"bpm":90})");

  // An empty palette is written as an empty list and loads as the fallback.
  d->Palette->Colors.clear();
  // The writer stores the empty list as it is; only the loader puts the fallback palette in its
  // place.
  ASSERT_TRUE(Save(Path("e.vorle"), *d).has_value());
  EXPECT_EQ(nlohmann::ordered_json::parse(ReadText(Path("e.vorle")))["palette"]["colors"].dump(), "[]");
  auto back = Load(Path("e.vorle"));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ((*back)->Palette->Colors, doc::FallbackPalette().Colors);
}

// A bone's turn limit keeps its angles while it is switched off, across a
// save and a reopen; a bone that never had one is written as before, and a
// file without the angles reads as no limit.
TEST_F(ProjectFile, ATurnLimitSwitchedOffKeepsItsAngles) {
  struct Case {
    const char* name;
    doc::Limit limit;
    const char* stored;  // the bone's limit keys as jq shows them
  };
  // A limit switched off keeps its angles under "limitOff". A limit off with both angles 0 writes
  // neither key, and reads back as {false, 0, 0}.
  const Case cases[] = {
      {"on", {true, -30, 50}, R"({"limit":{"min":-30,"max":50}})"},
      {"switched off", {false, -30, 50}, R"({"limitOff":{"min":-30,"max":50}})"},
      {"never set", {false, 0, 0}, R"({})"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    auto d = doc::New(2, 2);
    d->Rig = std::make_unique<doc::Rig>();
    doc::Bone b;
    b.ID = 1;
    b.Limit = tc.limit;
    d->Rig->Bones = {b};
    ASSERT_TRUE(Save(Path("bone.vorle"), *d).has_value());
    // The stored form is checked only where jq exists, but the round trip is checked every time.
    if (Have({"jq"})) {
      std::string out;
      ASSERT_EQ(testsupport::Run("jq -c '.rig.bones[0] | with_entries(select(.key | startswith(\"limit\")))' " +
                                     ShellQuote(Path("bone.vorle")),
                                 &out),
                0);
      EXPECT_EQ(out, std::string(tc.stored) + "\n");
    }
    auto back = Load(Path("bone.vorle"));
    ASSERT_TRUE(back.has_value()) << back.error().What();
    ASSERT_NE((*back)->Rig, nullptr);
    EXPECT_EQ((*back)->Rig->Bones[0].Limit, tc.limit);
  }
}

TEST_F(ProjectFile, FailedSaveLeavesThePreviousFileAsItWas) {
  auto good = RichDocument();
  const std::string file = Path("keep/project.vorle");
  ASSERT_TRUE(Save(file, *good).has_value());
  const std::string before = ReadText(file);

  // A layer whose cell list does not fit the canvas: nothing is written.
  auto bad = RichDocument();
  // 14 cells for a 15-cell canvas: Encode refuses before any file is opened.
  bad->Layers[1]->Pixels.pop_back();
  auto r = Save(file, *bad);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().What(), "encoding layer \"top\": grid holds 14 cells for a 5x3 canvas");
  bad = RichDocument();
  bad->Layers[1]->SideColors.resize(3);
  r = Save(file, *bad);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().What(), "encoding layer \"top\" side colours: grid holds 3 cells for a 5x3 canvas");
  EXPECT_EQ(ReadText(file), before);

  // The write itself fails halfway (the file size limit is smaller than the
  // new file): the old file is untouched and no temporary file is left.
  auto big = doc::New(256, 256);
  uint32_t seed = 1;
  for (Color& c : big->Layers[0]->Pixels) {
    seed = seed * 1664525u + 1013904223u;
    c = Color{uint8_t(seed >> 24), uint8_t(seed >> 16), uint8_t(seed >> 8), 255};
  }
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of the signal ending the
  // test process.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Ten bytes more than the old file: enough to start the new file, far too little to finish it.
  small.rlim_cur = before.size() + 10;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  r = Save(file, *big);
  // The limit and handler are restored before any assertion, so a failure here cannot leave later
  // tests unable to write.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  ASSERT_FALSE(r.has_value());
  // Said of the project file, never of the temporary file beside it; the
  // system's reason stays.
  EXPECT_EQ(r.error().What(), "writing " + file + ": " + std::strerror(EFBIG));
  EXPECT_EQ(r.error().sys, EFBIG);
  EXPECT_EQ(ReadText(file), before);
  // Only the project file remains, so the temporary file of the failed write was removed.
  EXPECT_EQ(testsupport::ListDir(Path("keep")), std::vector<std::string>{"project.vorle"});

  // The folder part of the path is a file: it is left as it was.
  WriteText(Path("plain"), "not a folder\n");
  // The parent folder cannot be made because "plain" is a file, and the save must not touch that
  // file.
  r = Save(Path("plain/project.vorle"), *good);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(ReadText(Path("plain")), "not a folder\n");

  // The target is a folder: refused, and the folder keeps its content.
  WriteText(Path("dir/project.vorle/inside"), "x");
  // Renaming over a folder fails; the system's EISDIR is reported for the target path, and nothing
  // inside the folder changes.
  r = Save(Path("dir/project.vorle"), *good);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().What(), "writing " + Path("dir/project.vorle") + ": " + std::strerror(EISDIR));
  EXPECT_EQ(ReadText(Path("dir/project.vorle/inside")), "x");
  EXPECT_EQ(testsupport::ListDir(Path("dir")), std::vector<std::string>{"project.vorle"});
}

TEST_F(ProjectFile, LeftoversOfSavesCutShortAreRemovedByTheNextOpenOrSave) {
  auto d = RichDocument();
  // What is left after each: only an old temporary file of the project
  // file itself goes.
  struct File {
    const char* name;
    bool old;
    bool removed;
  };
  // Only the first entry meets every condition: a leading dot, this project file's name, ".tmp-",
  // eight hex digits and an old time. A recent file of the same form may belong to a save in
  // progress, so it stays.
  const File files[] = {
      {".project.vorle.tmp-0a1b2c3d", true, true},
      {".project.vorle.tmp-9f8e7d6c", false, false},  // a save in progress
      {".project.vorle.tmp-0a1b2c3z", true, false},   // not eight hex digits
      {"project.vorle.tmp-0a1b2c3d", true, false},    // no leading dot
      {".config.json.tmp-0a1b2c3d", true, false},     // another file's
      {"notes.txt", true, false},
  };
  for (const char* how : {"open", "save"}) {
    SCOPED_TRACE(how);
    const std::string dir = Path(std::string("left-") + how);
    // SaveTo first makes the folder with a valid project file, which the stale files are then
    // written beside.
    ASSERT_TRUE(SaveTo(dir, *d).has_value());
    // utimes sets both access and modification time an hour back, which makes those files old.
    const time_t hourAgo = time(nullptr) - 3600;
    const struct timeval then[2] = {{hourAgo, 0}, {hourAgo, 0}};
    for (const File& f : files) {
      WriteText(dir + "/" + f.name, "half a file");
      if (f.old) {
        ASSERT_EQ(::utimes((dir + "/" + f.name).c_str(), then), 0);
      }
    }
    // Open and SaveTo both clear the stale temporaries, so each is checked in a folder of its own.
    if (std::string(how) == "open") {
      ASSERT_TRUE(Open(dir).has_value());
    } else {
      ASSERT_TRUE(SaveTo(dir, *d).has_value());
    }
    std::vector<std::string> want{"project.vorle"};
    for (const File& f : files) {
      if (!f.removed) want.push_back(f.name);
    }
    std::sort(want.begin(), want.end());
    EXPECT_EQ(testsupport::ListDir(dir), want);
  }
}

TEST(ProjectGrid, EncodeAndDecodeAreExactForEveryByte) {
  // Every alpha, including 0 with colour under it, survives unchanged.
  std::vector<Color> cells(16 * 16);
  // i runs over 0..255, so alpha takes each byte value once. At i = 0 the cell is {255, 0, 0, 0}:
  // red under full transparency, which must survive.
  for (size_t i = 0; i < cells.size(); i++) cells[i] = Color{uint8_t(255 - i), uint8_t(i * 3), uint8_t(i / 2), uint8_t(i)};
  auto text = EncodeGrid(cells, 16, 16);
  ASSERT_TRUE(text.has_value());
  std::vector<Color> back;
  ASSERT_TRUE(DecodeGrid(*text, 16, 16, back).has_value());
  EXPECT_EQ(back, cells);
  // A grid of another size is refused from its header.
  auto st = DecodeGrid(*text, 16, 8, back);
  ASSERT_FALSE(st.has_value());
  EXPECT_EQ(st.error().What(), "layer image is 16x16, want 16x8");
}

}  // namespace
}  // namespace project

namespace project {
namespace {

// Islands are named afresh in each run; a reopened rig's parts keep the
// names they were given. After a load the islands a part was cut from carry
// the part's name, so the layer list and the Bones pane agree.
TEST_F(ProjectFile, ALoadNamesIslandsAfterTheirParts) {
  auto d = doc::New(8, 2);
  // Cells 0, 3 and 6 of the first row are separated by empty cells, so they form three one-cell
  // islands.
  for (int x : {0, 3, 6}) d->Layers[0]->Pixels[size_t(x)] = {200, 40, 40, 255};
  d->Rig = std::make_unique<doc::Rig>();
  const int id = d->Layers[0]->ID;
  d->Rig->AddPart("part_5", {{id, 3}});
  d->Rig->AddPart("tail", {{id, 6}});
  d->Rig->AddPart("both", {{id, 0}, {id, 6}});  // of two islands: names none
  // The Result converts to true only when the save succeeded.
  ASSERT_TRUE(Save(Path("p.vorle"), *d));
  auto back = Load(Path("p.vorle"));
  ASSERT_TRUE(back.has_value()) << back.error().What();
  std::vector<std::string> names;
  for (const doc::Island& is : (*back)->Islands()) names.push_back(is.Name);
  // The island at x = 0 is named by no single-island part, so it keeps its fresh name, part_1. The
  // islands at 3 and 6 take "part_5" and "tail", where fresh naming would have given part_2 and
  // part_3.
  EXPECT_EQ(names, (std::vector<std::string>{"part_1", "part_5", "tail"}));
}

}  // namespace
}  // namespace project
