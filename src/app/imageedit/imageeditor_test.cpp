// Pictures coming in through the application: the pickers' jobs, the
// editor opened for them, the job kept while the editor is open, and what
// an accepted picture becomes — a brush texture in the library and the
// brush, or a floating paste centred on the canvas.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "app/app.h"
#include "app/picker/picker.h"
#include "app/test_app.h"
#include "base/file.h"
#include "i18n/i18n.h"
#include "rl/core/image.h"
#include "testsupport.h"
#include "theme/theme.h"
#include "ui/buttons.h"
#include "ui/filelist.h"

namespace app {
namespace {

using namespace std::chrono_literals;

// Builds a w×h image of one colour with four bytes per pixel in r, g, b, a order; a 40×20 picture
// holds 3200 bytes, and a zero side leaves the data empty.
rl::Image solid(int w, int h, rl::Color c) {
  rl::Image img;
  img.width = w;
  img.height = h;
  img.data.resize(size_t(w) * h * 4);
  for (size_t i = 0; i < img.data.size(); i += 4) {
    img.data[i] = c.r;
    img.data[i + 1] = c.g;
    img.data[i + 2] = c.b;
    img.data[i + 3] = c.a;
  }
  return img;
}

// Every test here runs on the built-in "default" layout, which is set only after the base setup
// has made the app.
class Pictures : public WithApp {
 protected:
  void SetUp() override {
    WithApp::SetUp();
    a->UseBuiltinLayout("default");
  }
  // A failed export only marks the test failed, and the path is still returned, so later steps
  // fail on their own.
  std::string write(const std::string& name, const rl::Image& img) {
    const std::string p = dir.Join(name);
    EXPECT_TRUE(rl::ExportImage(img, p).has_value());
    return p;
  }
  // An accepted result as the editor hands it over.
  static views::ImageResult accepted(rl::Image img, std::string name) {
    // processImageEditor passes a result to the job's handler only when it is both done and
    // accepted, so both flags are set here.
    views::ImageResult r;
    r.Done = r.Accepted = true;
    r.Img = std::move(img);
    r.Name = std::move(name);
    return r;
  }
  void enter() { Chord(*a, {rl::KEY_ENTER}); }
};

// One table row per opener. The texture opener is called through a member pointer. The two placing
// openers have a null pointer and go through openImageImport instead.
TEST_F(Pictures, EachOpenerSetsItsJobAndTheAnswerOpensTheEditorForIt) {
  const std::string pic = write("pic.png", solid(40, 20, {200, 10, 10, 255}));
  const struct {
    void (App::*open)();
    pickerJob job;
    const char* title;
    const char* editor;
    int maxSide;
  } cases[] = {
      {&App::ShowTextureImport, pickerJob::AddTexture, "ADD A TEXTURE", "PREPARE A BRUSH TEXTURE", 512},
      {nullptr, pickerJob::PlaceImage, "PLACE A PICTURE", "PREPARE A PICTURE", 32},
      {nullptr, pickerJob::PlaceImageAsLayer, "PLACE A PICTURE AS A LAYER", "PREPARE A PICTURE", 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    if (c.open) {
      (a.get()->*c.open)();
    } else {
      // The bool is true only for the as-layer job, which is how openImageImport chooses its title
      // and job.
      a->openImageImport(c.job == pickerJob::PlaceImageAsLayer);
    }
    ASSERT_TRUE(a->DirPickerOpen());
    EXPECT_EQ(a->PickerJob(), c.job);
    EXPECT_EQ(a->FolderPicker().Title(), c.title);
    EXPECT_EQ(a->FolderPicker().Mode(), views::PickFile);
    a->dispatchPick(pic);
    // The job must outlive the picker closing, because the editor it opened reads the job when it
    // finishes.
    a->FolderPicker().Close();
    ASSERT_TRUE(a->ImageEditorOpen());
    const views::ImageRequest& r = a->ImgEdit().req;
    EXPECT_EQ(r.Title, c.editor);
    EXPECT_EQ(r.MaxSide, c.maxSide);
    EXPECT_EQ(r.Path, pic);
    EXPECT_EQ(a->PickerJob(), c.job);
    // Cancelled: nothing but the job changes.
    const uint64_t rev = a->Doc().Rev();
    Chord(*a, {rl::KEY_ESCAPE});
    EXPECT_FALSE(a->ImageEditorOpen());
    EXPECT_EQ(a->PickerJob(), pickerJob::OpenProject);
    EXPECT_EQ(a->Doc().Rev(), rev);
    EXPECT_EQ(a->Media().Count(), 0);
  }
  // The last round opened a placing editor, whose cap note is built from the canvas size.
  EXPECT_EQ(a->ImgEdit().req.CapNote, "this canvas is 32x32 px");
}

// A file that does not open is said in the user's language, whichever
// opener brought it, the system's reason too.
TEST_F(Pictures, APictureThatDoesNotOpenIsSaidInTheUsersLanguage) {
  // The file exists and is named as a picture but does not decode, unlike gone.png, which is never
  // written.
  std::ofstream(dir.Join("notes.png")) << "just words\n";
  // Polish is set so that the messages are compared in their translated form. It is set back to
  // English at the end so later tests read English text.
  i18n::Set("pl");
  const struct {
    void (App::*open)(const std::string&);
    const char* file;
    const char* says;
  } cases[] = {
      {&App::ShowImageEditor, "notes.png", "notes.png nie jest obrazem, który ta kompilacja umie odczytać"},
      {&App::ShowPlaceImage, "notes.png", "notes.png nie jest obrazem, który ta kompilacja umie odczytać"},
      {&App::ShowPlaceImage, "gone.png", "nie można odczytać gone.png: nie ma takiego pliku ani folderu"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    (a.get()->*c.open)(dir.Join(c.file));
    ASSERT_TRUE(a->ImageEditorOpen());
    // The editor still opens on a failed read, with no source image and the message in err, and
    // Escape closes it.
    EXPECT_FALSE(a->ImgEdit().src.has_value());
    EXPECT_EQ(a->ImgEdit().err, c.says);
    Chord(*a, {rl::KEY_ESCAPE});
    EXPECT_FALSE(a->ImageEditorOpen());
  }
  i18n::Set("en");
}

TEST_F(Pictures, TheCanvasAsksForAPictureOnThisLayerOrANewOne) {
  for (const bool asLayer : {false, true}) {
    views::CanvasAction act;
    act.PlaceImage = !asLayer;
    act.PlaceImageAsLayer = asLayer;
    // Exactly one of the two flags is set each round, and the job that opens must match it. The
    // picker is closed between rounds.
    a->applyCanvas(act);
    ASSERT_TRUE(a->DirPickerOpen());
    EXPECT_EQ(a->PickerJob(), asLayer ? pickerJob::PlaceImageAsLayer : pickerJob::PlaceImage);
    a->FolderPicker().Close();
  }
}

// Drives the real picker by pointer and keys rather than through dispatchPick.
TEST_F(Pictures, ThePickerKeepsTheJobWhileTheEditorItOpenedIsOpen) {
  const std::string folder = dir.Join("pics");
  ASSERT_TRUE(base::MakeDirs(folder));
  EXPECT_TRUE(rl::ExportImage(solid(8, 8, {1, 2, 3, 255}), folder + "/only.png").has_value());
  a->openTextureImport();
  a->FolderPicker().GoTo(folder);
  a->frame();
  // The picture's row.
  const views::DirPicker& p = a->FolderPicker();
  // The list's place is computed again, as it would be laid out in a 1280 by 800 window less the
  // title bar. It starts past the sidebar and the divider.
  const views::pickerLayout l = p.layoutIn(p.modalBody({0, 0, 1280, 800 - theme::TitleBarH}));
  const float x = l.body.x + p.SidebarW() + theme::DividerSize;
  const rl::Rectangle inner = ui::FieldInner({x, l.body.y, l.body.width - (x - l.body.x), l.body.height});
  int row = 0;
  const auto rows = p.listRows();
  while (row < int(rows.size()) && rows[size_t(row)].Key != "f/only.png") row++;
  ASSERT_LT(row, int(rows.size()));
  // The point is 80 px into the row and halfway down it: header height plus (row + 0.5) row
  // heights.
  const rl::Vector2 at{inner.x + 80, inner.y + ui::kFileHeadH + (float(row) + 0.5f) * ui::FileRowH()};
  // Selected by a click, opened with Enter.
  frameAt(at, true);
  enter();
  ASSERT_FALSE(a->DirPickerOpen());
  ASSERT_TRUE(a->ImageEditorOpen());
  EXPECT_EQ(a->PickerJob(), pickerJob::AddTexture);
  // The second Enter accepts the editor. The status names the texture without its extension.
  enter();
  EXPECT_FALSE(a->ImageEditorOpen());
  EXPECT_EQ(a->PickerJob(), pickerJob::OpenProject);
  ASSERT_EQ(a->Media().Count(), 1);
  EXPECT_EQ(a->Status(), "added only — 8x8 px");
  // A picker answer that opens no editor returns the job to 0.
  a->openTextureImport();
  a->FolderPicker().GoTo(folder);
  a->frame();
  // Escape on the picker, with no file chosen, still returns the job to OpenProject.
  Chord(*a, {rl::KEY_ESCAPE});
  EXPECT_FALSE(a->DirPickerOpen());
  EXPECT_EQ(a->PickerJob(), pickerJob::OpenProject);
}

TEST_F(Pictures, TheSystemDialogsAnswerOpensTheEditorToo) {
  const std::string pic = write("sys.png", solid(8, 8, {9, 9, 9, 255}));
  // The stub ignores the request and the stop token and answers with the picture's path. The
  // frames loop until the run is over, since the answer is taken up during a frame.
  a->SetNativeRunner([pic](const fsbrowse::NativeRequest&, std::stop_token) { return pic; });
  a->openImageImport(true);
  a->startNativePick();
  testsupport::WaitUntil([&] {
    a->frame();
    return !a->NativePickRunning();
  });
  ASSERT_TRUE(a->ImageEditorOpen()) << "the dialog's answer was not taken within 30 s";
  EXPECT_FALSE(a->DirPickerOpen());
  EXPECT_EQ(a->PickerJob(), pickerJob::PlaceImageAsLayer);
  enter();
  // Accepting on the as-layer job adds one layer and leaves the picture floating on it.
  ASSERT_TRUE(a->Doc().Floating());
  EXPECT_EQ(a->Doc().Layers.size(), 2u);
}

TEST_F(Pictures, APlacedPictureFloatsCentredOnItsLayer) {
  const struct {
    int canvasW, canvasH, w, h;
    bool asLayer, fullBlit;
    int wantX, wantY;
    std::string status;
  } cases[] = {
      {32, 32, 5, 5, false, false, 13, 13, "dot — 5x5 onto layer_1 — drag it into place, then Enter"},
      {31, 31, 6, 5, false, true, 12, 13, "dot — 6x5 onto layer_1 (overwrite) — drag it into place, then Enter"},
      {32, 32, 5, 5, true, false, 13, 13, "dot — 5x5 onto layer_3 — drag it into place, then Enter"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    a->adoptDocument(doc::New(c.canvasW, c.canvasH));
    doc::Document& d = a->Doc();
    // A fixed name makes the status predictable. The second layer's depth of 4 differs from layer
    // 0's, so the depth check shows the new layer copies the active layer.
    d.Layers[0]->Name = "layer_1";
    d.AddLayer("second", 4);
    d.SetActive(0);
    d.Tool.FullBlit = c.fullBlit;
    const size_t layers = d.Layers.size();
    views::ImageResult r = accepted(solid(c.w, c.h, {250, 0, 0, 255}), "dot");
    // With two layers, placeImage names the new one layer_{2+1}, which gives layer_3.
    a->placeImage(r, c.asLayer);
    ASSERT_TRUE(d.Floating());
    EXPECT_EQ(d.Floating()->Clip->Origin.X, c.wantX);
    EXPECT_EQ(d.Floating()->Clip->Origin.Y, c.wantY);
    EXPECT_EQ(a->Status(), c.status);
    if (c.asLayer) {
      ASSERT_EQ(d.Layers.size(), layers + 1);
      EXPECT_EQ(d.Layers.back()->Name, "layer_3");
      EXPECT_EQ(d.Layers.back()->Depth, d.Layers[0]->Depth);
      // The paste floats on the appended layer, whose index equals the old layer count.
      EXPECT_EQ(d.FloatLayer(), int(layers));
      // Cancelled, the paste goes but the new layer stays, its own step.
      a->cancelFloat();
      EXPECT_EQ(d.Layers.size(), layers + 1);
      a->Doc().Undo();
      EXPECT_EQ(d.Layers.size(), layers);
    } else {
      EXPECT_EQ(d.Layers.size(), layers);
      EXPECT_EQ(d.FloatLayer(), 0);
    }
  }
}

TEST_F(Pictures, APasteInFlightLandsBeforeThePictureFloats) {
  a->adoptDocument(doc::New(32, 32));
  views::ImageResult first = accepted(solid(4, 4, {0, 200, 0, 255}), "green");
  // A 4×4 picture on a 32×32 canvas floats at origin 14, so pixel (14, 14) is its top-left corner
  // once dropped.
  a->placeImage(first, false);
  ASSERT_TRUE(a->Doc().Floating());
  const int steps = a->Doc().HistoryUse().steps;
  views::ImageResult second = accepted(solid(2, 2, {0, 0, 200, 255}), "blue");
  // Placing again first drops the floating paste, which costs exactly one history step.
  a->placeImage(second, false);
  EXPECT_EQ(a->Doc().HistoryUse().steps, steps + 1);
  EXPECT_EQ(a->Doc().Layers[0]->Pixels[size_t(a->Doc().Index(14, 14))].g, 200);
  // An image with no pixels gives no clip, or an empty one, and nothing is placed.
  views::ImageResult empty = accepted(rl::Image{}, "none");
  a->placeImage(empty, false);
  EXPECT_EQ(a->Status(), "there was nothing in that picture to place");
}

TEST_F(Pictures, ATextureIsFiledAndPutInTheBrush) {
  // 512 px is exactly at the limit and is accepted. A side of 513 further down is refused.
  views::ImageResult r = accepted(solid(512, 512, {10, 20, 30, 255}), "bark.png");
  a->addTextureImage(r);
  ASSERT_EQ(a->Media().Count(), 1);
  const media::Item& it = *a->Media().All()[0];
  EXPECT_EQ(it.Name, "bark");
  EXPECT_EQ(it.Role, media::RoleBrush);
  EXPECT_EQ(a->Status(), "added bark — 512x512 px");
  EXPECT_EQ(a->Doc().Tool.Kind, doc::ToolKind::TextureBrush);
  EXPECT_EQ(a->Doc().Tool.TextureID, it.ID);
  EXPECT_TRUE(std::filesystem::exists(a->Media().PathFor(it.ID)));
  // Removing the texture in hand empties the brush.
  a->removeTexture(it.ID);
  EXPECT_FALSE(a->Doc().Tool.Texture);
  // Removing the texture that the brush holds clears both the texture and its ID.
  EXPECT_EQ(a->Doc().Tool.TextureID, "");
  // Past the library's limit: its words without the package's name, and
  // nothing written.
  views::ImageResult big = accepted(solid(513, 8, {1, 1, 1, 255}), "big");
  a->addTextureImage(big);
  EXPECT_EQ(a->Media().Count(), 0);
  EXPECT_EQ(a->Status(), "could not add the picture: big is 513x8, past the 512-pixel limit");
}

// A picture kept without a name is filed under "untitled" in the user's
// language.
TEST_F(Pictures, ANamelessPictureIsUntitledInTheUsersLanguage) {
  i18n::Set("es");
  // A name made only of spaces counts as nameless. The not-equal check proves the Spanish word
  // differs from the English one.
  views::ImageResult r = accepted(solid(4, 4, {10, 20, 30, 255}), "  ");
  a->addTextureImage(r);
  ASSERT_EQ(a->Media().Count(), 1);
  EXPECT_EQ(a->Media().All()[0]->Name, i18n::T("untitled"));
  EXPECT_NE(a->Media().All()[0]->Name, "untitled");
  i18n::Set("en");
}

TEST_F(Pictures, ALibraryThatCannotBeWrittenSaysSoAndKeepsNothing) {
  // The media folder's place taken by a file: no write can succeed, for
  // root as for anyone.
  const std::string media = a->Media().Dir();
  ASSERT_FALSE(media.empty());
  std::filesystem::remove_all(media);
  std::filesystem::create_directories(std::filesystem::path(media).parent_path());
  // With a file standing where the folder should be, the media folder cannot be created or written
  // into.
  std::ofstream(media) << "in the way\n";
  views::ImageResult r = accepted(solid(16, 16, {10, 20, 30, 255}), "bark");
  a->addTextureImage(r);
  EXPECT_EQ(a->Media().Count(), 0);
  // rfind from position 0 returning 0 means the status starts with the prefix. The next check
  // keeps the library's own prefix out of the message.
  EXPECT_EQ(a->Status().rfind("could not add the picture: ", 0), 0u) << a->Status();
  EXPECT_EQ(a->Status().find("userlib: "), std::string::npos) << a->Status();
  EXPECT_FALSE(a->Doc().Tool.Texture);
  // The file in the way must be left untouched.
  EXPECT_EQ(base::ReadFileText(media).value_or(""), "in the way\n");
}

TEST_F(Pictures, AnAcceptanceNothingWaitedForIsSaid) {
  const std::string pic = write("pic.png", solid(8, 8, {1, 2, 3, 255}));
  // Opening the editor directly sets no job, so it stays OpenProject. Its job row is expected to
  // have no edited handler, which produces the message.
  a->openTextureEditor(pic);
  ASSERT_EQ(a->PickerJob(), pickerJob::OpenProject);
  enter();
  EXPECT_FALSE(a->ImageEditorOpen());
  EXPECT_EQ(a->Status(), "nothing was waiting for that image");
  EXPECT_EQ(a->Media().Count(), 0);
}

TEST_F(Pictures, TheEditorOwnsTheKeysAndThePointerWhileOpen) {
  const std::string pic = write("pic.png", solid(8, 8, {1, 2, 3, 255}));
  a->ShowPlaceImage(pic);
  const uint64_t rev = a->Doc().Rev();
  // Ctrl+Z and the tool keys reach nothing behind the editor.
  Chord(*a, {rl::KEY_LEFT_CONTROL, rl::KEY_Z});
  EXPECT_TRUE(a->ImageEditorOpen());
  EXPECT_EQ(a->Doc().Rev(), rev);
  // The editor holds the frame lock under this ID, so Ctrl+Z changes nothing in the document
  // behind it.
  EXPECT_EQ(a->Ctx().FrameLockID(), "imgeditor");
}

}  // namespace
}  // namespace app
