// Pictures coming in, from outside: the image editor and the texture picker
// on screen (read back with tesseract), broken files, and real keys on an
// X server of each test's own — a turned brush texture filed in the media
// folder, and a picture placed on a project's canvas and saved, both
// checked against ImageMagick.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e.h"
#include "testsupport.h"

namespace {

using namespace e2e;
using testsupport::ShellQuote;

constexpr const char* kChild = "VORLIE_IMGEDIT_INPUT_CHILD";

// A 48 x 32 picture whose every pixel differs, written by ImageMagick.
std::string writePicture(const testsupport::TempDir& t) {
  const std::string pic = t.Path() + "/pic.png";
  sh("convert -size 48x32 xc:black -channel R -fx '(5*i+3)/255' -channel G -fx '(7*j+5)/255' -channel B -fx "
     "'(3*i+11*j)%256/255' +channel -alpha opaque PNG32:" +
     ShellQuote(pic));
  return pic;
}

// Files that do not open as pictures: words in a .png, a PNG cut off after
// 200 bytes and a header claiming 100,000 x 100,000 pixels.
void writeBrokenPictures(const testsupport::TempDir& t) {
  std::ofstream(t.Path() + "/not-a-picture.png") << "just words\n";
  sh("head -c 200 " + ShellQuote(writePicture(t)) + " > " + ShellQuote(t.Path() + "/cut.png"));
  sh("printf '\\211PNG\\r\\n\\032\\n\\000\\000\\000\\rIHDR\\000\\001\\206\\240\\000\\001\\206\\240\\010\\006\\000\\000"
     "\\000' > " + ShellQuote(t.Path() + "/huge.png"));
}

// Shell steps for driveProject that wait until the image editor is on
// screen: keys sent before it is would test nothing.
const char* kEditorUp = "fd_wait \"the image editor\" '.modal == \"image\"'\n";

// A scripted run with a screenshot, at home in the temporary folder; its
// exit status.
int shoot(const testsupport::TempDir& t, const std::string& args, const std::string& png) {
  return run(t, "-no-launcher -width 1280 -height 800 " + args + " -frames 10 -screenshot " + ShellQuote(png),
             "LANG=C.UTF-8 HOME=" + ShellQuote(t.Path()))
      .status;
}

TEST(ImageEditorScreen, TheEditorShowsThePictureAndItsPanel) {
  testsupport::TempDir t;
  const std::string pic = writePicture(t), png = t.Path() + "/e.png";
  ASSERT_EQ(shoot(t, "-edit-image " + ShellQuote(pic), png), 0);
  keep("imageedit-open.png", png);
  const std::string head = ocrBlock(png, "700x60+60+60");
  EXPECT_NE(head.find("PREPARE A BRUSH TEXTURE"), std::string::npos) << head;
  const std::string panel = ocrBlock(png, "340x500+870+140");
  for (const char* want : {"RESULT", "CROP", "48 x 32 px"}) EXPECT_NE(panel.find(want), std::string::npos) << panel;
  EXPECT_NE(ocrBlock(png, "300x40+900+670").find("Cancel"), std::string::npos);
  // The picture fills the viewport at its fitted scale: its top-left pixel
  // shows the source's (3, 5, 0), its bottom-right the source's last.
  EXPECT_EQ(pixel(png, 150, 168), "#030500");
}

TEST(ImageEditorScreen, AFileThatIsNoPictureSaysSoAndExitsCleanly) {
  testsupport::TempDir t;
  writeBrokenPictures(t);
  const struct {
    const char* file;
    const char* flag;
    const char* says;
  } cases[] = {
      {"not-a-picture.png", "-edit-image", "not an image"},
      // A damaged picture says so, not that this build lacks a codec.
      {"cut.png", "-place-image", "is damaged"},
      {"huge.png", "-edit-image", "too large to open"},
      {"missing.png", "-place-image", "cannot read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string png = t.Path() + "/" + c.file + ".shot.png";
    ASSERT_EQ(shoot(t, std::string(c.flag) + " " + ShellQuote(t.Path() + "/" + c.file), png), 0);
    const std::string bottom = ocrBlock(png, "1160x40+60+670"), err = ocrBlock(png, "1160x30+60+132");
    EXPECT_NE(bottom.find("nothing to edit"), std::string::npos) << bottom;
    EXPECT_NE(bottom.find("Close"), std::string::npos) << bottom;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    if (std::string(c.file) == "huge.png") keep("imageedit-failed.png", png);
  }
}

// The same failures in the language of the run, as the frame dump reads
// the failed view: no English reaches a German or a Polish user.
TEST(ImageEditorScreen, AFileThatDoesNotOpenIsSaidInTheLanguageOfTheRun) {
  testsupport::TempDir t;
  writeBrokenPictures(t);
  const struct {
    const char *lang, *file, *says;
  } cases[] = {
      {"de", "huge.png", "huge.png ist 100000x100000 groß, zu groß zum Öffnen"},
      {"de", "missing.png", "missing.png ist nicht lesbar: Datei oder Ordner nicht gefunden"},
      {"de", "cut.png", "cut.png ist beschädigt: die Datei endet zu früh"},
      {"pl", "cut.png", "cut.png jest uszkodzony: plik kończy się przedwcześnie"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " " + c.file);
    const std::string base = t.Path() + "/" + c.lang + "-" + c.file, dump = base + ".jsonl";
    const Outcome o = run(t,
                          std::string("-no-launcher -width 1280 -height 800 -lang ") + c.lang + " -place-image " +
                              ShellQuote(t.Path() + "/" + c.file) + " -frames 3 -screenshot " +
                              ShellQuote(base + ".shot.png"),
                          "LANG=C.UTF-8 HOME=" + ShellQuote(t.Path()) + " VORLIE_FRAME_DUMP=" + ShellQuote(dump));
    ASSERT_EQ(o.status, 0) << o.err;
    const auto last = framedump::Last(dump);
    ASSERT_TRUE(last) << "no frame in the dump";
    EXPECT_EQ(last->modal, "image");
    EXPECT_NE(last->ByText(c.says, "text"), nullptr) << c.says;
  }
  keep("imageedit-failed-de.png", t.Path() + "/de-cut.png.shot.png");
}

TEST(ImageEditorScreen, TheTexturePickerOpensInFileMode) {
  testsupport::TempDir t;
  const std::string png = t.Path() + "/p.png";
  ASSERT_EQ(shoot(t, "-show-texture-picker", png), 0);
  keep("imageedit-texture-picker.png", png);
  const std::string text = readText(png, "", 100);
  EXPECT_NE(text.find("ADD A TEXTURE"), std::string::npos) << text;
}

// A brush texture through the editor: R turns it, Enter files it.
TEST(ImageEditorInput, ATurnedTextureLandsInTheMediaFolder) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "identify", "convert");
  testsupport::TempDir t;
  const std::string pic = writePicture(t);
  const std::string out = driveProject(t,
                                       std::string(kEditorUp) +
                                       "fd_wheel 1204 400 6\n"
                                       "fd_wait \"the panel's last section shown\" "
                                       "'any(.items[]; .text == \"STRAIGHTEN\" and .rect[1] < 700)'\n"
                                       "shot scrolled\n"
                                       "key r; shot turned; key Return\n"
                                       "fd_until \"the texture filed\" \"ls $T/c/vorlie/media/*.png\"",
                                       "-edit-image " + ShellQuote(pic));
  keep("imageedit-input-turned.png", t.Path() + "/shot-turned.png");
  keep("imageedit-input-scrolled.png", t.Path() + "/shot-scrolled.png");
  const std::string media = t.Path() + "/c/vorlie/media";
  std::vector<std::string> pngs;
  for (const std::string& n : testsupport::ListDir(media))
    if (n.ends_with(".png")) pngs.push_back(media + "/" + n);
  ASSERT_EQ(pngs.size(), 1u) << out;
  EXPECT_EQ(sh("identify -format '%wx%h' " + ShellQuote(pngs[0])), "32x48");
  const std::string want = t.Path() + "/want.png";
  sh("convert " + ShellQuote(pic) + " -rotate 90 PNG32:" + ShellQuote(want));
  EXPECT_EQ(differing(pngs[0], want, "32x48+0+0"), 0);
}

// A picture placed on a 64 x 64 transparent project: Enter accepts it,
// Enter drops the paste, Ctrl+S saves.
TEST(ImageEditorInput, APlacedPictureIsSavedWhereItLanded) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "identify", "convert");
  testsupport::TempDir t;
  const std::string pic = writePicture(t), q = ShellQuote(t.Path());
  const std::string env = "XDG_CONFIG_HOME=" + ShellQuote(t.Path() + "/c") + " XDG_CACHE_HOME=" +
                          ShellQuote(t.Path() + "/k") + " XDG_DATA_HOME=" + ShellQuote(t.Path() + "/d");
  sh("env " + env + " " + ShellQuote(kBin) + " -project " + ShellQuote(t.Path() + "/p") + " -save");
  sh("cd " + q +
     " && convert -size 64x64 xc:none PNG32:empty.png"
     " && jq --arg e \"$(base64 -w0 empty.png)\" '.width = 64 | .height = 64 | .symmetry = {axisX2: 64, axisY2: 64}"
     " | .layers[0].pixels = $e' p/project.vorle > p/new && mv p/new p/project.vorle");
  const std::string out =
      driveProject(t, std::string(kEditorUp) + "key Return; shot floating; key Return; save placed",
                   "-place-image " + ShellQuote(pic));
  keep("imageedit-input-placed.png", t.Path() + "/shot-floating.png");
  ASSERT_EQ(jqSaved(t, "placed", ".width"), "64") << out;
  sh("cd " + q + " && jq -r '.layers[0].pixels' saved-placed.json | base64 -d > layer.png" +
     " && convert -size 64x64 xc:none pic.png -geometry +8+16 -composite PNG32:want.png");
  EXPECT_EQ(sh("identify -format '%wx%h' " + ShellQuote(t.Path() + "/layer.png")), "64x64");
  EXPECT_EQ(differing(t.Path() + "/layer.png", t.Path() + "/want.png", "64x64+0+0"), 0) << out;
}

}  // namespace
