// The image editor: its state and edits, the viewport's geometry and input,
// the panel's rules and texts, renders checked against ImageMagick, and the
// dialog driven headless (failed view, keys, name field, summary, errors).
#include "views/imageedit/imageedit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "i18n/i18n.h"
#include "keys/keys.h"
#include "rl/core/image.h"
#include "rl/rl3d.h"
#include "testsupport.h"
#include "ui/modal.h"
#include "ui/test_idle.h"
#include "ui/test_util.h"
#include "ui/test_window.h"

namespace views {
namespace {

// A W x H picture whose every pixel differs, fully opaque.
rl::Image distinct(int w, int h) {
  // Pixels are stored row-major as four bytes each in RGBA order, so the buffer holds w * h * 4
  // bytes.
  rl::Image img;
  img.width = w;
  img.height = h;
  img.data.resize(size_t(w) * h * 4);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      // For pixel (2, 3) this gives R 10, G 21, B 39 and A 255. The uint8_t casts wrap large
      // coordinates, so wide pictures repeat red values.
      uint8_t* p = &img.data[(size_t(y) * w + x) * 4];
      p[0] = uint8_t(x * 5);
      p[1] = uint8_t(y * 7);
      p[2] = uint8_t((x * 3 + y * 11) & 0xff);
      p[3] = 255;
    }
  return img;
}

// Builds a Source for a picture that never existed on disk. The path and name only feed names and
// messages.
imgedit::Source sourceOf(rl::Image img, std::string name = "pic") {
  imgedit::Source s;
  s.Path = "/nowhere/" + name + ".png";
  s.Name = name;
  s.Format = "png";
  // W and H are read before the move below empties img, so this order matters.
  s.W = img.width;
  s.H = img.height;
  s.Img = std::move(img);
  return s;
}

// An editor opened on a blank picture of that size, without textures.
ImageEditor editorOn(int w, int h, int maxSide = 0) {
  // A maxSide of 0 leaves the request's limit unset, which the first test shows resolves to 8192.
  ImageEditor e;
  ImageRequest r;
  r.MaxSide = maxSide;
  rl::Image img;
  img.width = w;
  img.height = h;
  // Every byte is 255, so the picture is opaque white.
  img.data.assign(size_t(w) * h * 4, 255);
  e.begin(r, sourceOf(std::move(img)));
  return e;
}

// Compares each of the four fields on its own against an absolute tolerance, which suits the
// doubles the crop arithmetic produces.
bool near(const imgedit::Rect& a, const imgedit::Rect& b, double eps = 1e-9) {
  return std::abs(a.X - b.X) < eps && std::abs(a.Y - b.Y) < eps && std::abs(a.W - b.W) < eps &&
         std::abs(a.H - b.H) < eps;
}

// A limit of zero, below zero or above 8192 falls back to 8192. Values inside 1..8192 are kept as
// given.
TEST(ImageEditorState, TheLimitIsTheRequestsWithin1To8192) {
  const struct {
    int maxSide;
    int want;
  } cases[] = {{0, 8192}, {-1, 8192}, {9000, 8192}, {8192, 8192}, {1, 1}, {512, 512}};
  for (const auto& c : cases) EXPECT_EQ(editorOn(10, 10, c.maxSide).maxSide(), c.want) << c.maxSide;
  // A crop that follows scales down to the limit.
  ImageEditor e = editorOn(2000, 1000, 512);
  // 2000 x 1000 under a 512 limit scales both sides by the same factor: 512 / 2000 * 1000 gives
  // 256.
  EXPECT_EQ(e.tr.OutW, 512);
  EXPECT_EQ(e.tr.OutH, 256);
  // A crop far larger than the picture is clamped to the whole 2000 x 1000 frame.
  e.setCrop({-50, -50, 99999, 99999});
  EXPECT_TRUE(near(e.tr.Crop, {0, 0, 2000, 1000}));
  // A sliver of 0.5 x 0.1 is widened to at least 2 pixels each way.
  e.setCrop({10, 10, 0.5, 0.1});
  EXPECT_GE(e.tr.Crop.W, 2);
  EXPECT_GE(e.tr.Crop.H, 2);
}

TEST(ImageEditorState, QuarterTurnsCarryTheCropAndFourComeBack) {
  ImageEditor e = editorOn(300, 200);
  // One quarter turn swaps the frame's sides, so the whole-picture crop of 300 x 200 becomes 200 x
  // 300.
  e.rotateQuarter(1);
  EXPECT_TRUE(near(e.tr.Crop, {0, 0, 200, 300}));
  EXPECT_EQ(e.tr.Angle, 90);
  EXPECT_EQ(e.tr.OutW, 200);
  EXPECT_EQ(e.tr.OutH, 300);
  // A crop off the centre frames the same pixels all the way round, both ways.
  for (int dir : {1, -1}) {
    ImageEditor f = editorOn(300, 200);
    f.setCrop({10, 20, 100, 50});
    const imgedit::Rect first = f.tr.Crop;
    // Four turns in one direction must return the crop to exactly its first value, with no
    // rounding drift.
    for (int i = 0; i < 4; i++) f.rotateQuarter(dir);
    EXPECT_EQ(f.quarter, 0);
    EXPECT_EQ(f.tr.Crop, first) << dir;
  }
  ImageEditor g = editorOn(300, 200);
  g.setCrop({10, 20, 100, 50});
  g.rotateQuarter(1);
  // Turning by +90 maps the crop's top-left to x = 200 - (20 + 50) = 130 and y = 10, and swaps its
  // width and height.
  EXPECT_TRUE(near(g.tr.Crop, {200 - 70, 10, 50, 100}));
  g.rotateQuarter(-1);
  EXPECT_TRUE(near(g.tr.Crop, {10, 20, 100, 50}));
}

TEST(ImageEditorState, ALockedRatioTurnsAndLightsOnlyAnExactEntry) {
  ImageEditor e = editorOn(300, 200);
  // Index 4 is the 16:9 entry, as the inline comment says.
  e.pickAspect(4);  // 16:9
  e.rotateQuarter(1);
  // After the turn the lock is 9:16, which is not in the list, so no entry is lit.
  EXPECT_EQ(e.aspectIdx, -1);
  EXPECT_EQ(e.aspectNote(), "locked to 9:16");
  e.rotateQuarter(1);
  // A second turn brings back 16:9, which lights entry 4 again.
  EXPECT_EQ(e.aspectIdx, 4);
  // A portrait source of that shape lights Source instead.
  ImageEditor p = editorOn(900, 1600);
  p.pickAspect(4);
  p.rotateQuarter(1);
  // A 900 x 1600 source is itself 9:16, so after the turn the lock equals the Source entry, index
  // 5.
  EXPECT_EQ(p.aspectIdx, 5);
}

// A reset clears the turn, the flip, the aspect lock, zoom and pan, and restores the whole-picture
// crop. Smooth, the size lock and the typed name survive it.
TEST(ImageEditorState, ResetKeepsSmoothKeepShapeAndTheName) {
  ImageEditor e = editorOn(300, 200);
  e.tr.Smooth = true;
  e.sizeLock = false;
  e.name = "kept";
  e.rotateQuarter(1);
  e.setFine(12);
  e.tr.FlipH = true;
  e.pickAspect(1);
  e.zoom = 3;
  e.pan = {5, 5};
  e.setOutSize(40, 40, true);
  e.resetTransform();
  EXPECT_EQ(e.quarter, 0);
  EXPECT_EQ(e.fine, 0);
  EXPECT_EQ(e.tr.Angle, 0);
  EXPECT_FALSE(e.tr.FlipH);
  EXPECT_EQ(e.aspect, 0);
  EXPECT_EQ(e.aspectIdx, 0);
  EXPECT_TRUE(e.followCrop);
  EXPECT_EQ(e.zoom, 1);
  EXPECT_TRUE(near(e.tr.Crop, {0, 0, 300, 200}));
  EXPECT_TRUE(e.tr.Smooth);
  EXPECT_FALSE(e.sizeLock);
  EXPECT_EQ(e.name, "kept");
  // The reset leaves a note, and the next crop edit clears that note.
  EXPECT_EQ(e.note, "back to the whole picture");
  e.setCrop({0, 0, 10, 10});
  EXPECT_EQ(e.note, "");
}

// frameSize is the frame after the fine turn. The crop keeps its 100 px width and its centre stays
// at the middle of that frame.
TEST(ImageEditorState, TheFineAngleKeepsTheCropsSizeAndRelativeCentre) {
  ImageEditor e = editorOn(200, 100);
  e.setCrop({50, 25, 100, 50});
  e.setFine(30);
  const auto [rw, rh] = e.frameSize();
  EXPECT_NEAR(e.tr.Crop.W, 100, 1e-9);
  EXPECT_NEAR(e.tr.Crop.CenterX() / rw, 0.5, 1e-9);
  EXPECT_NEAR(e.tr.Crop.CenterY() / rh, 0.5, 1e-9);
  // Setting the same angle again, or a NaN, must not bump rev. rev is what the preview compares
  // against.
  const uint64_t rev = e.rev;
  e.setFine(30);
  e.setFine(std::nan(""));
  EXPECT_EQ(e.rev, rev);
}

// ---- the viewport's geometry ----

TEST(ImageEditorView, APictureFitsInsideTheMarginsAndStrip) {
  // With this 1000 x 700 area, a scale of 6.32 means the tighter bound is the height, 632 px. The
  // centre y of 340 is the middle of the area above the strip.
  const editView v = editViewFor({0, 0, 1000, 700}, 100, 100, 1, {});
  EXPECT_NEAR(v.scale, 6.32f, 1e-5);
  EXPECT_EQ(std::lround(v.scale * 100), 632);
  EXPECT_NEAR(v.origin.x, 500 - 316, 1e-3);
  EXPECT_NEAR(v.origin.y, 340 - 316, 1e-3);
  // point and imageAt are inverses, so a round trip returns (30, 40).
  const rl::Vector2 back = v.imageAt(v.point(30, 40));
  EXPECT_NEAR(back.x, 30, 1e-4);
  EXPECT_NEAR(back.y, 40, 1e-4);
  // In an area too small to leave room inside the margins, the fit stays at 1.
  EXPECT_EQ(editViewFor({0, 0, 40, 40}, 100, 100, 1, {}).scale, 1);
  EXPECT_EQ(editView{}.imageAt({5, 5}).x, 0);
}

// Handle numbers seen here: 1 body, 2 top-left, 3 top, 4 top-right, 5 right, 6 bottom-right, 7
// bottom, 8 bottom-left, 9 left, 0 none.
TEST(ImageEditorView, HandlesUnderThePointer) {
  const rl::Rectangle c{100, 100, 200, 100};
  const struct {
    float x, y;
    int want;
  } cases[] = {
      {100, 100, 2}, {300, 100, 4}, {100, 200, 8}, {300, 200, 6}, {200, 95, 3}, {200, 205, 7},
      {95, 150, 9},  {305, 150, 5}, {200, 150, 1}, {80, 150, 0},  {200, 300, 0},
  };
  // Points up to the hit distance outside the crop still grab an edge or corner. Points at (80,
  // 150) or (200, 300) lie beyond it and return 0.
  for (const auto& k : cases) EXPECT_EQ(int(cropHandleAt(c, {k.x, k.y}, kEditHit)), k.want) << k.x << "," << k.y;
  // On a crop 10 pixels wide the middle picks the left edge, never the
  // right; on a short one the top.
  EXPECT_EQ(int(cropHandleAt({100, 100, 10, 100}, {105, 150}, kEditHit)), 9);
  EXPECT_EQ(int(cropHandleAt({100, 100, 100, 10}, {150, 105}, kEditHit)), 3);
  // Opposite corners share a diagonal cursor, and the body gets the four-way cursor.
  EXPECT_EQ(cropCursor(1), rl::MOUSE_CURSOR_RESIZE_ALL);
  EXPECT_EQ(cropCursor(6), rl::MOUSE_CURSOR_RESIZE_NWSE);
  EXPECT_EQ(cropCursor(8), rl::MOUSE_CURSOR_RESIZE_NESW);
  EXPECT_EQ(cropCursor(0), rl::MOUSE_CURSOR_DEFAULT);
}

TEST(ImageEditorView, GripsAreCentredOnCornersAndEdges) {
  // A 90 x 300 crop gives corner grips of 10 x 10 centred on each corner.
  const auto g = cropGrips({0, 0, 90, 300});
  EXPECT_TRUE(ui::testing::SameRect(g[0].r, {-5, -5, 10, 10}));
  // Bars are a third of the side, held in 12..40.
  EXPECT_TRUE(ui::testing::SameRect(g[4].r, {45 - 15, -2, 30, 4}));
  EXPECT_TRUE(ui::testing::SameRect(g[6].r, {-2, 150 - 20, 4, 40}));
}

TEST(ImageEditorView, TheWheelZoomsAboutThePointerWithinItsRange) {
  ImageEditor e = editorOn(100, 100);
  const rl::Rectangle r{0, 0, 1000, 700};
  const rl::Vector2 p{600, 300};
  // anchorOf is the image point under the pointer for the editor's current zoom and pan.
  const auto anchorOf = [&] {
    const auto [fw, fh] = e.frameSize();
    return editViewFor(r, fw, fh, e.zoom, e.pan).imageAt(p);
  };
  const rl::Vector2 before = anchorOf();
  // One notch multiplies zoom by 1.2, and pan is adjusted so the point under the pointer stays
  // put.
  e.zoomAt(p, 1, false, r);
  EXPECT_NEAR(e.zoom, 1.2f, 1e-6);
  const rl::Vector2 after = anchorOf();
  EXPECT_NEAR(after.x, before.x, 1e-3);
  EXPECT_NEAR(after.y, before.y, 1e-3);
  // Returning to zoom 1 also resets pan to zero.
  e.zoomAt(p, -1, false, r);
  EXPECT_EQ(e.zoom, 1);
  EXPECT_EQ(e.pan.x, 0);
  EXPECT_EQ(e.pan.y, 0);
  // Zoom never goes below 1, and huge amounts stop at kEditZoomMax. A NaN amount is ignored.
  e.zoomAt(p, -5, false, r);
  EXPECT_EQ(e.zoom, 1);
  e.zoomAt(p, 1000, false, r);
  EXPECT_EQ(e.zoom, kEditZoomMax);
  e.zoomAt(p, std::nanf(""), false, r);
  EXPECT_EQ(e.zoom, kEditZoomMax);
  // A precise wheel counts an eighth of a notch per unit.
  ImageEditor f = editorOn(100, 100);
  // 8 precise units times 0.125 is one notch, so again 1.2.
  f.zoomAt(p, 8, true, r);
  EXPECT_NEAR(f.zoom, 1.2f, 1e-6);
}

// ---- the panel's rules ----

TEST(ImageEditorPanel, PickingAShapeKeepsTheAreaInsideTheFrame) {
  // The 900 x 900 crop has area 810000. At 16:9 the same area is 1200 x 675, kept centred at 1000.
  ImageEditor big = editorOn(2000, 2000);
  big.setCrop({550, 550, 900, 900});
  big.pickAspect(4);
  EXPECT_NEAR(big.tr.Crop.W, 1200, 1e-6);
  EXPECT_NEAR(big.tr.Crop.H, 675, 1e-6);
  EXPECT_NEAR(big.tr.Crop.CenterX(), 1000, 1e-6);
  // Picking the free shape leaves the crop as it is.
  big.pickAspect(0);
  EXPECT_NEAR(big.tr.Crop.W, 1200, 1e-6);
  EXPECT_EQ(big.aspectNote(), "any shape");
  // In a 900 x 900 frame a 16:9 crop is limited to 900 wide, so its height is 900 * 9 / 16 =
  // 506.25.
  ImageEditor tight = editorOn(900, 900);
  tight.pickAspect(4);
  EXPECT_NEAR(tight.tr.Crop.W, 900, 1e-6);
  EXPECT_NEAR(tight.tr.Crop.H, 506.25, 1e-6);
  // Neither pick afterwards changes the revision.
  const uint64_t rev = tight.rev;
  tight.pickAspect(6);
  tight.pickAspect(-1);
  EXPECT_EQ(tight.rev, rev);
}

TEST(ImageEditorPanel, KeepShapeScalesTheOtherSide) {
  ImageEditor e = editorOn(300, 200);
  // With the lock on, the height follows the crop's shape: 150 * 200 / 300 = 100. Typing a size
  // stops following the crop.
  e.setOutSize(150, 0, true);
  EXPECT_FALSE(e.followCrop);
  EXPECT_EQ(e.tr.OutW, 150);
  EXPECT_EQ(e.tr.OutH, 100);
  // Given only a height of 101, the width becomes 101 * 1.5 = 151.5, rounded to 152.
  e.setOutSize(0, 101, false);
  EXPECT_EQ(e.tr.OutW, 152);
  EXPECT_EQ(e.tr.OutH, 101);
  // Without the lock each side is its own; past the limit the pair shrinks.
  ImageEditor f = editorOn(300, 200, 64);
  f.sizeLock = false;
  // Unlocked, 128 x 32 exceeds the limit of 64, so both sides are halved to 64 x 16.
  f.setOutSize(128, 32, true);
  EXPECT_EQ(f.tr.OutW, 64);
  EXPECT_EQ(f.tr.OutH, 16);
  // A side at or below zero becomes 1.
  f.setOutSize(-5, 0, true);
  EXPECT_EQ(f.tr.OutW, 1);
  EXPECT_EQ(f.tr.OutH, 1);
  // Following again snaps to the crop, capped.
  f.followCrop = true;
  // Following the 300 x 200 crop under a limit of 64 gives 64 x 200 * 64 / 300 = 42.67, rounded to
  // 43.
  f.syncOutput();
  EXPECT_EQ(f.tr.OutW, 64);
  EXPECT_EQ(f.tr.OutH, 43);
}

TEST(ImageEditorPanel, NotesSayScaleAngleAndRatio) {
  const struct {
    double cropW;
    int outW;
    std::string want;
  } scales[] = {{50, 100, "magnified 2.0x"}, {400, 100, "reduced to 25%"}, {100, 100, "1:1 pixels"}};
  // The note compares the output width with the crop width: 100 / 50 is magnified 2.0x, 100 / 400
  // is reduced to 25%, and equal widths are 1:1.
  for (const auto& s : scales) {
    ImageEditor e = editorOn(1000, 1000);
    e.tr.Crop = {0, 0, s.cropW, s.cropW / 2};
    e.tr.OutW = s.outW;
    EXPECT_EQ(e.scaleNote(), s.want);
  }
  const struct {
    int quarter;
    double fine;
    std::string want;
  } angles[] = {{0, 0, "upright"}, {1, 0, "1 turn"}, {0, -3, "-3.0 deg"}, {1, 12.5, "1 turn +12.5 deg"}};
  for (const auto& a : angles) {
    ImageEditor e;
    e.quarter = a.quarter;
    e.fine = a.fine;
    EXPECT_EQ(e.angleNote(), a.want);
  }
  const struct {
    double r;
    std::string want;
  } ratios[] = {{1.5, "3:2"}, {0.5625, "9:16"}, {1.7, "17:10"}, {0.49, "0.49:1"}, {1, "1:1"}, {0, "any"}, {-1, "any"}};
  for (const auto& q : ratios) EXPECT_EQ(ratioLabel(q.r), q.want) << q.r;
  EXPECT_EQ(followNote(true, 512), "the crop's own pixels, up to 512");
  EXPECT_EQ(samplingNote(true), "blended");
  EXPECT_EQ(aspectTip(2), "lock the frame to 3:2");
}

TEST(ImageEditorPanel, TrimFindsPixelsAboveAlpha8) {
  // Alpha 9 counts as opaque and alpha 8 does not, so the threshold is strictly above 8.
  for (int alpha : {9, 8}) {
    rl::Image img;
    img.width = 10;
    img.height = 10;
    img.data.assign(400, 0);
    // The byte index is (row 6 * width 10 + column 3) * 4 + 3, the alpha of pixel (3, 6).
    img.data[(6 * 10 + 3) * 4 + 3] = uint8_t(alpha);
    ImageEditor e;
    e.begin({}, sourceOf(std::move(img)));
    e.trimCrop();
    if (alpha == 9) {
      EXPECT_EQ(e.note, "trimmed to the opaque pixels");
      // One opaque pixel gives a 2 x 2 crop anchored at that pixel.
      EXPECT_EQ(e.tr.Crop.Round(), (imgedit::PixelRect{3, 6, 2, 2}));
    } else {
      EXPECT_EQ(e.note, "there is nothing opaque here to trim to");
      // With nothing to trim to, the crop stays the whole picture and the note says so.
      EXPECT_EQ(e.tr.Crop.Round(), (imgedit::PixelRect{0, 0, 10, 10}));
    }
  }
}

TEST(ImageEditorPanel, FillTheFrameMeetsTheTurnedPicture) {
  // After a 20 degree turn, filling shrinks the crop inside the turned picture. It keeps the
  // picture's 2:1 shape and stays centred.
  ImageEditor e = editorOn(200, 100);
  e.setFine(20);
  e.fillCrop();
  const auto [rw, rh] = e.frameSize();
  EXPECT_LT(e.tr.Crop.W, rw);
  EXPECT_NEAR(e.tr.Crop.Aspect(), 2, 1e-6);
  EXPECT_NEAR(e.tr.Crop.CenterX(), rw / 2, 1e-6);
}

// ---- renders, checked against ImageMagick ----

class ImageEditorRender : public ::testing::Test {
 protected:
  void SetUp() override {
    // The render tests need the convert tool and are skipped when it is absent.
    if (!testsupport::HaveTool("convert")) GTEST_SKIP() << "ImageMagick is not installed";
    path = dir.Path() + "/pic.png";
    // 7 x 5, every pixel different, written by ImageMagick.
    ASSERT_EQ(testsupport::Run({"convert", "-size", "7x5", "xc:", "-channel", "R", "-fx", "i/6", "-channel", "G",
                                "-fx", "j/4", "-channel", "B", "-fx", "(i+j)/10", "+channel", "-alpha", "set",
                                "-depth", "8", "PNG32:" + path}),
              0);
  }
  // The editor's render as ImageMagick reads the same pixels.
  void expectLike(ImageEditor& e, const std::string& magick) {
    // The editor's finished image must be accepted and must match, byte for byte, ImageMagick's
    // RGBA of the same file after the same operations.
    ImageResult res;
    e.finish(res);
    ASSERT_TRUE(res.Accepted) << e.note;
    const std::vector<uint8_t> want = testsupport::MagickRGBA(path, magick);
    EXPECT_EQ(res.Img->data, want) << magick;
  }
  testsupport::TempDir dir;
  std::string path;
};

TEST_F(ImageEditorRender, TurnsFlipsAndCropsMatchImageMagick) {
  const struct {
    const char* what;
    void (*edit)(ImageEditor&);
    std::string magick;
  } cases[] = {
      {"as it is", [](ImageEditor&) {}, ""},
      {"R", [](ImageEditor& e) { e.rotateQuarter(1); }, "-rotate 90"},
      {"Shift+R", [](ImageEditor& e) { e.rotateQuarter(-1); }, "-rotate 270"},
      {"R R", [](ImageEditor& e) { e.rotateQuarter(1), e.rotateQuarter(1); }, "-rotate 180"},
      {"H", [](ImageEditor& e) { e.tr.FlipH = true; }, "-flop"},
      {"V", [](ImageEditor& e) { e.tr.FlipV = true; }, "-flip"},
      {"crop", [](ImageEditor& e) { e.setCrop({1, 2, 4, 3}); }, "-crop 4x3+1+2 +repage"},
      {"R then crop", [](ImageEditor& e) { e.rotateQuarter(1), e.setCrop({1, 1, 3, 4}); },
       "-rotate 90 -crop 3x4+1+1 +repage"},
  };
  // Each case reloads the file into a fresh editor, so edits never carry over between cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ImageEditor e;
    auto s = imgedit::Load(path);
    ASSERT_TRUE(s.has_value());
    e.begin({}, std::move(*s));
    c.edit(e);
    expectLike(e, c.magick);
  }
}

// A GIF written from the PNG loads, reports its format as gif, and renders the same as ImageMagick
// after a quarter turn.
TEST_F(ImageEditorRender, AGifOpensAndRendersItsOwnPixels) {
  const std::string gif = dir.Path() + "/pic.gif";
  ASSERT_EQ(testsupport::Run({"convert", path, gif}), 0);
  auto s = imgedit::Load(gif);
  ASSERT_TRUE(s.has_value()) << s.error().What();
  EXPECT_EQ(s->Format, "gif");
  ImageEditor e;
  e.begin({}, std::move(*s));
  e.rotateQuarter(1);
  ImageResult res;
  e.finish(res);
  ASSERT_TRUE(res.Accepted);
  EXPECT_EQ(res.Img->data, testsupport::MagickRGBA(gif, "-rotate 90"));
}

// ---- the dialog, headless ----

class ImageEditorDialog : public ui::testing::KeyedUiTest {
 protected:
  // Releasing the editor and clearing the texture size override before the base teardown keeps a
  // lowered GPU limit from reaching later tests.
  void TearDown() override {
    e.release();
    rl::SetMaxTextureSizeOverride(0);
    UiTest::TearDown();
  }
  // Runs one headless frame with the given input and returns whatever Draw reported for it.
  ImageResult step(const input::Frame& in) {
    ImageResult r;
    Frame(in, [&] { r = e.Draw(ctx, screen); });
    return r;
  }
  // A key is both pressed and held this frame, with the pointer parked at (5, 5).
  static input::Frame Key(keys::Key k, bool shift = false) {
    input::Frame f = At(5, 5);
    f.Pressed.Add(k);
    f.Down.Add(k);
    if (shift) f.Mods |= keys::ModShift;
    return f;
  }
  // The picture written as a PNG into the temporary folder, opened.
  void openOn(const rl::Image& img, ImageRequest r = {}) {
    r.Path = dir.Path() + "/pic.png";
    ASSERT_TRUE(rl::ExportImage(img, r.Path).has_value());
    e.Open(r);
  }
  // The viewport's rectangle and the crop on screen, as the dialog lays
  // them out this frame.
  rl::Rectangle viewport() const {
    // This rebuilds the dialog's layout from the same spec. It must stay in step with Draw, or the
    // screen coordinates used by the drag tests land in the wrong place.
    ui::ModalSpec spec;
    spec.Title = e.req.Title;
    spec.Note = e.req.Hint;
    spec.W = kEditModalW;
    spec.H = kEditModalH;
    spec.FracW = 0.78f;
    spec.FracH = 0.86f;
    const rl::Rectangle body = ui::modalHeadIn(ui::modalPanel(screen, spec), spec).body;
    const rl::Rectangle content = ui::ModalRow(ui::ModalRow(body, theme::WidgetH).first, theme::WidgetH).first;
    // The panel and one pad are taken off the right of the content, and the rest is the viewport.
    return {content.x, content.y, content.width - kEditPanelW - theme::Pad, content.height};
  }
  rl::Rectangle cropOnScreen() const {
    const auto [fw, fh] = e.frameSize();
    return editViewFor(viewport(), fw, fh, e.zoom, e.pan).rect(e.tr.Crop);
  }
  const rl::Rectangle screen{0, 0, 1280, 770};
  testsupport::TempDir dir;
  ImageEditor e;
};

TEST_F(ImageEditorDialog, AFileThatIsNoPictureShowsItsErrorAndOneClose) {
  const std::string bad = dir.Path() + "/not-a-picture.png";
  std::ofstream(bad) << "hello, this is text";
  ImageRequest r;
  r.Path = bad;
  e.Open(r);
  // A failed load still opens the dialog, but with no source and an error message.
  ASSERT_TRUE(e.IsOpen());
  EXPECT_FALSE(e.src.has_value());
  EXPECT_EQ(e.err, "not-a-picture.png is not an image this build can read");
  // Clearing the recorded calls leaves only this frame's drawing to inspect.
  rl::ClearRecordedCalls();
  ImageResult res = step(At(5, 5));
  EXPECT_FALSE(res.Done);
  bool sawErr = false, sawClose = false, sawCancel = false;
  for (const rl::Call& c : CallsOf(rl::CallKind::Text)) {
    sawErr |= c.text == e.err && c.color == theme::Pink;
    sawClose |= c.text == "Close";
    sawCancel |= c.text == "Cancel";
  }
  EXPECT_TRUE(sawErr);
  EXPECT_TRUE(sawClose);
  EXPECT_FALSE(sawCancel);
  // Escape closes the failed view without accepting.
  res = step(Key(keys::KeyEscape));
  EXPECT_TRUE(res.Done);
  EXPECT_FALSE(res.Accepted);
  // The missing file says so, with the system's reason.
  r.Path = dir.Path() + "/gone.png";
  e.Open(r);
  EXPECT_EQ(e.err, "cannot read gone.png: No such file or directory");
  // The shell's words, where it gives them, are what the view shows.
  r.Word = [](const base::Error& err) { return "[" + err.What() + "]"; };
  e.Open(r);
  EXPECT_EQ(e.err, "[cannot read gone.png: No such file or directory]");
  rl::ClearRecordedCalls();
  step(At(5, 5));
  bool sawWorded = false;
  for (const rl::Call& c : CallsOf(rl::CallKind::Text)) sawWorded |= c.text == e.err && c.color == theme::Pink;
  EXPECT_TRUE(sawWorded);
}

TEST_F(ImageEditorDialog, KeysTurnFlipAcceptAndCancel) {
  openOn(distinct(30, 20));
  step(At(5, 5));
  // KeyA + 17 is R, which turns. With Shift it turns back. KeyA + 7 is H and KeyA + 21 is V.
  step(Key(keys::Key(keys::KeyA + 17)));
  EXPECT_EQ(e.quarter, 1);
  step(Key(keys::Key(keys::KeyA + 17), true));
  EXPECT_EQ(e.quarter, 0);
  step(Key(keys::Key(keys::KeyA + 7)));
  EXPECT_TRUE(e.tr.FlipH);
  step(Key(keys::Key(keys::KeyA + 21)));
  EXPECT_TRUE(e.tr.FlipV);
  e.zoom = 3;
  step(Key(keys::Key0));
  EXPECT_EQ(e.zoom, 1);
  // Enter accepts a full-size render, named after the source file's stem.
  ImageResult res = step(Key(keys::KeyEnter));
  ASSERT_TRUE(res.Done);
  ASSERT_TRUE(res.Accepted);
  EXPECT_EQ(res.Img->width, 30);
  EXPECT_EQ(res.Name, "pic");
  res = step(Key(keys::KeyEscape));
  EXPECT_TRUE(res.Done);
  EXPECT_FALSE(res.Accepted);
}

TEST_F(ImageEditorDialog, WhileTheNameIsEditedKeysTypeIntoIt) {
  openOn(distinct(30, 20));
  step(At(5, 5));
  // While the name field is being edited, the letter and digit keys type into it instead of
  // editing the picture.
  ctx.StartEdit("imgeditor.name", "");
  for (char32_t ch : {U'R', U'H', U'V', U'0'}) {
    input::Frame f = Key(ch == U'0' ? keys::Key0 : ch == U'R' ? keys::Key(keys::KeyA + 17) : ch == U'H' ? keys::Key(keys::KeyA + 7) : keys::Key(keys::KeyA + 21));
    f.Chars = {ch};
    step(f);
  }
  EXPECT_EQ(e.quarter, 0);
  EXPECT_FALSE(e.tr.FlipH);
  EXPECT_FALSE(e.tr.FlipV);
  EXPECT_EQ(e.name, "RHV0");
  // Enter only ends the edit, and the typed name stays.
  EXPECT_FALSE(step(Key(keys::KeyEnter)).Done);
  EXPECT_FALSE(ctx.EditingAny());
  EXPECT_EQ(e.name, "RHV0");
  ctx.StartEdit("imgeditor.name", "x");
  // Escape ends the edit too, and the dialog stays open.
  EXPECT_FALSE(step(Key(keys::KeyEscape)).Done);
  EXPECT_TRUE(e.IsOpen());
}

TEST_F(ImageEditorDialog, TheSummarySaysTheCapOrSmoothing) {
  ImageEditor big = editorOn(2000, 1000, 512);
  big.req.CapNote = "brush textures top out at 512 px";
  // A capped render ends with the request's cap note, even when smoothing is on.
  EXPECT_EQ(big.summary(), "-> 512 x 256 px  from a 2000 x 1000 crop  ·  brush textures top out at 512 px");
  big.tr.Smooth = true;
  EXPECT_EQ(big.summary(), "-> 512 x 256 px  from a 2000 x 1000 crop  ·  brush textures top out at 512 px");
  big.req.CapNote.clear();
  // Without a cap note, the reduced render has no suffix even though Smooth is set. The small 1:1
  // render, below, does say smoothed.
  EXPECT_EQ(big.summary(), "-> 512 x 256 px  from a 2000 x 1000 crop");
  ImageEditor small = editorOn(30, 20, 512);
  small.tr.Smooth = true;
  EXPECT_EQ(small.summary(), "-> 30 x 20 px  from a 30 x 20 crop  ·  smoothed");
  // Names: trimmed, else the source's, else "image".
  small.name = "  \tleaf ";
  EXPECT_EQ(small.outputName(), "leaf");
  small.name = " ";
  EXPECT_EQ(small.outputName(), "pic");
  EXPECT_EQ(ImageEditor{}.outputName(), "image");
}

TEST_F(ImageEditorDialog, ARenderErrorKeepsTheDialogOpenWithTheNote) {
  openOn(distinct(30, 20));
  step(At(5, 5));
  // A zero-sized crop makes the render fail when Enter is pressed.
  e.tr.Crop = {0, 0, 0, 0};
  rl::ClearRecordedCalls();
  ImageResult res = step(Key(keys::KeyEnter));
  // The failure keeps the dialog open. The error becomes the note, drawn in yellow on the next
  // frame.
  EXPECT_FALSE(res.Done);
  EXPECT_TRUE(e.IsOpen());
  EXPECT_EQ(e.note, "imgedit: the crop encloses nothing");
  step(At(5, 5));
  bool yellow = false;
  for (const rl::Call& c : CallsOf(rl::CallKind::Text)) yellow |= c.text == e.note && c.color == theme::Yellow;
  EXPECT_TRUE(yellow);
}

TEST_F(ImageEditorDialog, DraggingTheCropByHand) {
  openOn(distinct(100, 100));
  step(At(5, 5));
  // A corner dragged with 1:1 stays square.
  e.pickAspect(1);
  e.setCrop({20, 20, 40, 40});
  rl::Rectangle c = cropOnScreen();
  // The press lands on the bottom-right corner on screen. The drag then moves it 90 right and 30
  // down, and the 1:1 lock keeps the crop square.
  step(Press(c.x + c.width, c.y + c.height));
  step(Hold(c.x + c.width + 90, c.y + c.height + 30));
  step(Release(c.x + c.width + 90, c.y + c.height + 30));
  EXPECT_NEAR(e.tr.Crop.W, e.tr.Crop.H, 1e-6);
  EXPECT_GT(e.tr.Crop.W, 40);
  // The body dragged past the frame stops at its edge and comes back whole.
  e.pickAspect(0);
  e.setCrop({20, 20, 30, 10});
  c = cropOnScreen();
  const float mx = c.x + c.width / 2, my = c.y + c.height / 2;
  step(Press(mx, my));
  // Dragging the body far to the left stops the crop at the frame's left edge without shrinking
  // it.
  step(Hold(mx - 2000, my));
  EXPECT_NEAR(e.tr.Crop.X, 0, 1e-6);
  EXPECT_NEAR(e.tr.Crop.W, 30, 1e-6);
  // Moves are measured from where the drag started, so returning the pointer there restores the
  // original crop.
  step(Hold(mx, my));
  step(Release(mx, my));
  EXPECT_TRUE(near(e.tr.Crop, {20, 20, 30, 10}, 1e-4));
  // A left press outside the crop starts nothing; a right drag pans.
  const rl::Rectangle v = viewport();
  const imgedit::Rect before = e.tr.Crop;
  // A left press outside the crop neither moves the crop nor pans.
  step(Press(v.x + 30, v.y + 30));
  step(Hold(v.x + 80, v.y + 60));
  step(Release(v.x + 80, v.y + 60));
  EXPECT_EQ(e.tr.Crop, before);
  EXPECT_EQ(e.pan.x, 0);
  // Button 3 starts a pan. The frame's Delta of (40, 10) is added to pan and the crop is
  // untouched.
  step(Press(v.x + 30, v.y + 30, 3));
  input::Frame f = Hold(v.x + 70, v.y + 40, 3);
  f.Delta = {40, 10};
  step(f);
  step(Release(v.x + 70, v.y + 40, 3));
  EXPECT_EQ(e.pan.x, 40);
  EXPECT_EQ(e.pan.y, 10);
  EXPECT_EQ(e.tr.Crop, before);
}

TEST_F(ImageEditorDialog, APictureBeyondTheGPUsLimitShowsReducedAndAcceptsWhole) {
  // With a 256 px limit, the uploaded texture is a reduced copy of the 1000 x 200 picture.
  rl::SetMaxTextureSizeOverride(256);
  openOn(distinct(1000, 200));
  ASSERT_NE(e.tex.id, 0u);
  EXPECT_LE(e.tex.width, 256);
  EXPECT_LE(e.tex.height, 256);
  rl::ClearRecordedCalls();
  step(At(5, 5));
  // The reduced copy is drawn at the source's size on screen.
  const auto [fw, fh] = e.frameSize();
  const float scale = editViewFor(viewport(), fw, fh, 1, {}).scale;
  bool drawn = false;
  // The texture must be drawn 1000 source pixels wide at the view's scale, not at its own reduced
  // width.
  for (const rl::Call& c : CallsOf(rl::CallKind::Texture))
    if (c.texture == e.tex.id) drawn = std::abs(c.rec.width - 1000 * scale) < 0.01f;
  EXPECT_TRUE(drawn);
  // The accepted render uses the full source pixels, not the reduced texture.
  const ImageResult res = step(Key(keys::KeyEnter));
  ASSERT_TRUE(res.Accepted);
  EXPECT_EQ(res.Img->width, 1000);
  EXPECT_EQ(res.Img->height, 200);
  EXPECT_EQ(res.Img->data, distinct(1000, 200).data);
}

TEST_F(ImageEditorDialog, ThePreviewIsRenderedOnlyWhenTheResultChanged) {
  openOn(distinct(600, 300));
  step(At(5, 5));
  ASSERT_NE(e.preview.id, 0u);
  // The 600 x 300 result previews at 264 x 132, keeping its 2:1 shape.
  EXPECT_EQ(e.prevW, 264);
  EXPECT_EQ(e.prevH, 132);
  // Smooth above 132 pixels a side, hard pixels up to it.
  EXPECT_EQ(previewSampling(264, 132), rl::TEXTURE_FILTER_BILINEAR);
  EXPECT_EQ(previewSampling(132, 132), rl::TEXTURE_FILTER_POINT);
  EXPECT_EQ(previewSampling(10, 133), rl::TEXTURE_FILTER_BILINEAR);
  const unsigned int id = e.preview.id;
  step(At(5, 5));
  // After a frame the preview's revision matches the editor's, so an unchanged result is not
  // rendered again.
  EXPECT_EQ(e.prevRev, e.rev);
  // Same size: the texture is updated in place; another size makes a new one.
  e.setCrop({10, 10, 580, 290});
  step(At(5, 5));
  // A crop of the same shape keeps the 264 x 132 preview, so the same texture id is reused.
  EXPECT_EQ(e.preview.id, id);
  e.setCrop({0, 0, 100, 100});
  step(At(5, 5));
  EXPECT_EQ(e.prevW, 100);
  // Closing frees both the preview and the picture texture.
  e.Close();
  EXPECT_FALSE(e.IsOpen());
  EXPECT_EQ(e.preview.id, 0u);
  EXPECT_EQ(e.tex.id, 0u);
}

// An open editor allocates nothing in an idle frame once warmed up, with
// the pointer resting over nothing, the crop, the panel's controls and the
// buttons (tooltips up), and on the failed view. In a real window: the
// headless layer records every call, which allocates by itself.
class ImageEditorIdle : public ui::testing::WindowTest<1280, 800> {};

// The six points rest over empty space, the crop, panel controls and the buttons, as the class
// comment lists.
TEST_F(ImageEditorIdle, AnIdleFrameAllocatesNothing) {
  testsupport::TempDir dir;
  ImageRequest r;
  r.Path = dir.Path() + "/pic.png";
  r.Title = "PREPARE A BRUSH TEXTURE";
  r.Hint = "crop, straighten and size it";
  r.MaxSide = 512;
  r.CapNote = "brush textures top out at 512 px";
  ASSERT_TRUE(rl::ExportImage(distinct(600, 400), r.Path).has_value());
  ImageEditor e;
  e.Open(r);
  ASSERT_TRUE(e.src.has_value());
  ui::Context ctx;
  const auto body = [&] { e.Draw(ctx, {0, 0, 1280, 770}); };
  EXPECT_GT(ui::testing::IdleAt(ctx, body,
                                {{-100, -100}, {450, 380}, {1040, 330}, {1000, 480}, {1060, 690}, {300, 655}},
                                std::chrono::milliseconds(700)),
            0);
  // Opening a missing file switches to the failed view, which is then checked idle with the
  // pointer over its button.
  r.Path = dir.Path() + "/missing.png";
  e.Open(r);
  ASSERT_FALSE(e.src.has_value());
  ui::testing::IdleAt(ctx, body, {{-100, -100}, {1160, 690}});
  e.Close();
}

}  // namespace
}  // namespace views
