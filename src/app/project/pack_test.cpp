// Packing with real folders: the project tree as it is on disk, the library
// items it uses, and every destination that must be refused; links, pipes
// and collisions inside the pack.
#include "app/project/pack.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/test_app.h"
#include "project/folder.h"
#include "rl/core/image.h"

namespace app {
namespace {

namespace fs = std::filesystem;

std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void put(const std::string& p, const std::string& text) {
  fs::create_directories(fs::path(p).parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Every path below root, relative, sorted; folders end in "/".
std::vector<std::string> listing(const std::string& root) {
  std::vector<std::string> out;
  if (!fs::exists(root)) return out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    std::string rel = fs::relative(it->path(), root).string();
    if (it->is_symlink()) rel += "@";
    else if (it->is_directory()) rel += "/";
    out.push_back(rel);
  }
  std::sort(out.begin(), out.end());
  return out;
}

class Pack : public WithApp {
 protected:
  void SetUp() override {
    WithApp::SetUp();
    // Packing copies library files: a run that is not scripted, whose
    // palettes are on disk.
    a->SetScriptedForTesting(false);
    for (const auto& it : a->Palettes().All()) ASSERT_TRUE(a->Palettes().Save(it->ID));
    root = dir.Path() + "/w";
    proj = root + "/alpha";
    auto d = doc::New(8, 8);
    ASSERT_TRUE(project::SaveTo(proj, *d));
    put(proj + "/notes/a.txt", "a");
    fs::create_directories(proj + "/empty");
    ASSERT_TRUE(a->OpenProject(proj));
  }
  std::string root, proj;
};

TEST_F(Pack, DestinationsAndWhatTheyHold) {
  const std::string outside = dir.Path() + "/outside";
  put(outside + "/secret.txt", "s");
  fs::create_symlink(outside + "/secret.txt", proj + "/link-file");
  fs::create_symlink(outside, proj + "/link-dir");
  ASSERT_EQ(::mkfifo((proj + "/pipe").c_str(), 0644), 0);
  fs::create_symlink(proj + "/notes", root + "/into");
  put(root + "/hidden/.keep", "");
  put(root + "/full/x", "x");
  put(root + "/afile", "f");
  struct Case {
    const char* name;
    std::string dest;
    std::string status;
    bool made;  // the pack is there
  } cases[] = {
      {"a new folder, with its parents", root + "/new/deep/out", "packed 3 files into out", true},
      {"hidden files only", root + "/hidden", "hidden is not empty — pack into a new folder", false},
      {"not empty", root + "/full", "full is not empty — pack into a new folder", false},
      {"the project itself", proj, "alpha is inside the project — pack into a folder outside it", false},
      {"inside the project", proj + "/sub", "sub is inside the project — pack into a folder outside it", false},
      {"inside through a link", root + "/into/x", "x is inside the project — pack into a folder outside it", false},
      {"a file", root + "/afile", "", false},
  };
  const std::vector<std::string> before = listing(proj);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a->packProject(c.dest);
    if (!c.status.empty()) {
      EXPECT_EQ(a->Status(), c.status);
    } else {
      EXPECT_EQ(a->Status().rfind("could not pack the project: ", 0), 0u) << a->Status();
    }
    EXPECT_EQ(listing(proj), before) << "the project is untouched";
    EXPECT_EQ(fs::exists(c.dest + "/alpha/project.vorle"), c.made);
  }
  // The copy: folders (empty ones too) and regular files, no link or pipe,
  // and the one library item the project uses: its palette.
  const std::string pal = a->Doc().PaletteID;
  ASSERT_FALSE(pal.empty());
  EXPECT_EQ(listing(root + "/new/deep/out"),
            (std::vector<std::string>{"alpha/", "alpha/empty/", "alpha/notes/", "alpha/notes/a.txt",
                                      "alpha/project.vorle", "library/", "library/palettes/",
                                      "library/palettes/" + pal + ".json"}));
  EXPECT_EQ(slurp(root + "/new/deep/out/alpha/project.vorle"), slurp(proj + "/project.vorle"));
}

TEST_F(Pack, NoProjectNoPicker) {
  a->newDocument();
  a->FolderPicker().Close();
  a->openPackPicker();
  EXPECT_EQ(a->Status(), "there is no project open to pack");
  EXPECT_FALSE(a->DirPickerOpen());
  a->packProject(root + "/out");
  EXPECT_FALSE(fs::exists(root + "/out"));
}

TEST_F(Pack, ThePickerAsksForAFolderBesideTheProject) {
  a->openPackPicker();
  EXPECT_EQ(a->PickerJob(), pickerJob::Pack);
  EXPECT_TRUE(a->DirPickerOpen());
  EXPECT_EQ(a->FolderPicker().Title(), "PACK FOR SHARING");
  EXPECT_EQ(a->FolderPicker().Path(), root);
  // Its answer packs: unsaved changes are not in the pack, and the document
  // stays dirty.
  a->Doc().TouchDisplay();
  a->dispatchPick(root + "/shared");
  EXPECT_EQ(a->Status(), "packed 3 files into shared");
  EXPECT_TRUE(a->Doc().Dirty());
}

TEST_F(Pack, AProjectReachedThroughALinkStillPacks) {
  fs::create_symlink(proj, root + "/alias");
  ASSERT_TRUE(a->OpenProject(root + "/alias"));
  a->packProject(root + "/out");
  EXPECT_EQ(a->Status(), "packed 3 files into out");
  EXPECT_TRUE(fs::exists(root + "/out/alias/project.vorle"));
}

TEST_F(Pack, FoldersAndFilesTakeTheirModesBeforeTheUmask) {
  const mode_t old = ::umask(0);
  a->packProject(root + "/out");
  ::umask(old);
  struct stat st;
  ASSERT_EQ(::stat((root + "/out/alpha/notes").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  ASSERT_EQ(::stat((root + "/out/alpha/notes/a.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666u);
}

TEST(CopyTree, AFolderWhereAFileGoesEndsTheWalk) {
  testsupport::TempDir t;
  const std::string src = t.Path() + "/src", dst = t.Path() + "/dst";
  put(src + "/a.txt", "aaa");
  put(src + "/b.txt", "bbb");
  put(src + "/c.txt", "ccc");
  fs::create_directories(dst + "/b.txt");
  auto [n, st] = copyTree(src, dst);
  EXPECT_FALSE(st);
  EXPECT_EQ(n, 1) << "a.txt was copied before";
  EXPECT_NE(st.error().What().find("b.txt"), std::string::npos) << st.error().What();
  EXPECT_EQ(slurp(dst + "/a.txt"), "aaa");
  EXPECT_FALSE(fs::exists(dst + "/c.txt")) << "the walk ended";
  // A source that vanishes: nothing made.
  auto [n2, st2] = copyTree(t.Path() + "/gone", t.Path() + "/dst2");
  EXPECT_FALSE(st2);
  EXPECT_EQ(n2, 0);
  EXPECT_FALSE(fs::exists(t.Path() + "/dst2"));
}

TEST(CopyFile, AFailedCopyRemovesItsPartialFileAndKeepsTheCause) {
  testsupport::TempDir t;
  // A folder, a pipe and a device are refused before anything is made.
  fs::create_directories(t.Path() + "/folder");
  ASSERT_EQ(::mkfifo((t.Path() + "/fifo").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", (t.Path() + "/zero").c_str()), 0);
  for (const char* name : {"folder", "fifo", "zero"}) {
    const base::Status st = copyFile(t.Path() + "/" + name, t.Path() + "/out/copy");
    ASSERT_FALSE(st) << name;
    EXPECT_EQ(st.error().What(), std::string("copying ") + name + ": " + t.Path() + "/" + name + " is not a regular file");
    EXPECT_FALSE(fs::exists(t.Path() + "/out")) << name;
  }
  // Without following links, a link to a plain file is refused too.
  put(t.Path() + "/plain", "p");
  ASSERT_EQ(::symlink((t.Path() + "/plain").c_str(), (t.Path() + "/link").c_str()), 0);
  EXPECT_FALSE(copyFile(t.Path() + "/link", t.Path() + "/out/l", false, true));
  EXPECT_TRUE(copyFile(t.Path() + "/link", t.Path() + "/out/l"));
  EXPECT_EQ(slurp(t.Path() + "/out/l"), "p");
  // A missing source makes nothing; the kind of its failure stays.
  const base::Status missing = copyFile(t.Path() + "/nope", t.Path() + "/out2/copy");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().Is(base::ErrKind::NotFound));
  EXPECT_FALSE(fs::exists(t.Path() + "/out2"));
  // Exclusive: an existing file is kept whole.
  put(t.Path() + "/x", "new");
  put(t.Path() + "/y", "old");
  EXPECT_FALSE(copyFile(t.Path() + "/x", t.Path() + "/y", true));
  EXPECT_EQ(slurp(t.Path() + "/y"), "old");
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// Regular files below root, counted independently of the packer.
int filesIn(const std::string& root) {
  int n = 0;
  for (auto& e : fs::recursive_directory_iterator(root)) n += e.is_regular_file() && !e.is_symlink();
  return n;
}

TEST_F(Pack, LibraryItemsInTheProjectsScope) {
  const rl::Image img = rl::GenImageColor(2, 2, rl::RED);
  auto one = a->Media().AddImage("one", &img, media::Role{});
  auto two = a->Media().AddImage("two", &img, media::Role{});
  auto three = a->Media().AddImage("three", &img, media::Role{});
  auto pal = a->Palettes().NewPalette("mine");
  ASSERT_TRUE(one && two && three && pal);
  const std::string oneID = (*one)->ID, twoID = (*two)->ID, threeID = (*three)->ID, palID = (*pal)->ID;
  // The second picture has no metadata file: it packs alone.
  fs::remove(a->Media().Dir() + "/" + twoID + ".meta.json");
  // "ghost" is in no library; a pinned palette is found, not missing.
  a->Doc().PinnedItems = {oneID, twoID, palID, "ghost"};
  a->packProject(root + "/out");
  const std::string lib = root + "/out/library";
  EXPECT_EQ(slurp(lib + "/media/" + oneID + ".png"), slurp(a->Media().Dir() + "/" + oneID + ".png"));
  EXPECT_TRUE(fs::exists(lib + "/media/" + oneID + ".meta.json"));
  EXPECT_TRUE(fs::exists(lib + "/media/" + twoID + ".png"));
  EXPECT_FALSE(fs::exists(lib + "/media/" + twoID + ".meta.json"));
  EXPECT_FALSE(fs::exists(lib + "/media/" + threeID + ".png")) << "not the project's";
  EXPECT_TRUE(fs::exists(lib + "/palettes/" + palID + ".json"));
  EXPECT_EQ(a->Status(), "packed " + std::to_string(filesIn(root + "/out")) + " files into out — 1 reference could not be found");
}

TEST(PackCollision, AProjectFolderNamedLibraryKeepsItsOwnFiles) {
  // The project "library" brings media/<id>.png of its own; the library
  // item of that id is not copied over it, and not counted.
  testsupport::TempDir t;
  testsupport::ScopedEnv env;
  env.Set("XDG_CONFIG_HOME", t.Path() + "/cfg");
  env.Set("XDG_DATA_HOME", t.Path() + "/data");
  env.Set("XDG_CACHE_HOME", t.Path() + "/cache");
  rl::SetTraceLogLevel(rl::LOG_ERROR);
  rl::InitHeadless(1280, 800);
  {
    // Not scripted: the palette in use is on disk to be packed.
    auto a = App::New("en", false);
    const rl::Image img = rl::GenImageColor(2, 2, rl::RED);
    auto one = a->Media().AddImage("one", &img, media::Role{});
    ASSERT_TRUE(one);
    const std::string id = (*one)->ID;
    const std::string proj = t.Path() + "/w/library";
    auto d = doc::New(8, 8);
    ASSERT_TRUE(project::SaveTo(proj, *d));
    put(proj + "/media/" + id + ".png", "mine");
    ASSERT_TRUE(a->OpenProject(proj));
    a->Doc().PinnedItems = {id};
    a->packProject(t.Path() + "/out");
    EXPECT_EQ(slurp(t.Path() + "/out/library/media/" + id + ".png"), "mine");
    EXPECT_TRUE(fs::exists(t.Path() + "/out/library/media/" + id + ".meta.json"));
    // The project's two files, the item's metadata and the palette in use.
    EXPECT_EQ(a->Status(), "packed 4 files into out");
  }
  ui::UnloadFonts();
  rl::CloseWindow();
}

}  // namespace
}  // namespace app
