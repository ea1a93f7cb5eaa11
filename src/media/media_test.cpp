// The media library over a real folder: pictures read like ImageMagick reads
// them, the size limit, adds that refuse bad files before writing, roles in
// the sidecar, textures loaded once and shared by identity, removal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/file.h"
#include "base/json.h"
#include "base/test_hostile.h"
#include "media/library.h"
#include "media/test_util.h"
#include "rl/core/image.h"
#include "testsupport.h"

namespace media {
namespace {

using Bytes = std::vector<uint8_t>;

using testsupport::HaveTool;
using testsupport::ShellQuote;

// Copies the texture's pixel buffer out byte for byte, taking each element as four bytes, so the
// result can be compared with straight RGBA byte vectors such as ImageMagick's output or
// rl::Image::data.
Bytes Pixels(const doc::Texture& t) {
  Bytes b(t.Pixels.size() * 4);
  std::memcpy(b.data(), t.Pixels.data(), b.size());
  return b;
}

// Each test gets a fresh temporary folder holding "media" as the library and "in" for source
// files, so Files() lists only what the library itself wrote.
class MediaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty temporary path would turn the library folder into "/media" at the filesystem root.
    ASSERT_FALSE(tmp_.Path().empty());
    root_ = tmp_.Path();
    lib_ = root_ + "/media";
    in_ = root_ + "/in";
    ASSERT_TRUE(base::MakeDirs(lib_));
    ASSERT_TRUE(base::MakeDirs(in_));
  }
  // Writes a picture as a PNG outside the library.
  std::string Png(const std::string& name, const rl::Image& img) {
    // Sources live outside the library folder, so adding one must copy it in rather than find it
    // already there.
    const std::string path = in_ + "/" + name;
    EXPECT_TRUE(base::WriteFileAtomic(path, *rl::EncodePNG(img)));
    return path;
  }

  std::vector<std::string> Files() const { return testsupport::ListDir(lib_); }

  // On a missing sidecar the failure is recorded and an empty Json is returned, so the test goes
  // on to report what it was checking.
  base::Json Sidecar(const std::string& id) const {
    auto text = base::ReadFileText(lib_ + "/" + id + ".meta.json");
    EXPECT_TRUE(text.has_value()) << id;
    return text ? *base::ParseJson(*text) : base::Json();
  }

  testsupport::TempDir tmp_{"media-test"};
  std::string root_, lib_, in_;
};

TEST_F(MediaTest, ReadsEveryPngKindAsStraightRgbaLikeImageMagick) {
  if (!HaveTool("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  // An 11x6 picture of random colour with a separately seeded random grey as alpha, so every pixel
  // has its own opacity.
  const std::string src = in_ + "/src.png";
  ASSERT_EQ(testsupport::Run("convert -size 11x6 xc: -seed 2 +noise Random \\( -size 11x6 xc: -seed 3 +noise Random "
                             "-colorspace Gray \\) -alpha off -compose CopyOpacity -composite PNG32:" +
                             ShellQuote(src)),
            0);
  // Three encodings that each need a conversion to straight 8-bit RGBA: grey with alpha, 16 bits
  // per channel, and a palette whose alpha is cut to two levels.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"greyalpha.png", "-colorspace Gray -define png:color-type=4 -depth 8"},
      {"deep.png", "-depth 16 PNG64:"},
      {"palette.png", "-channel A -threshold 50% +channel -colors 9 PNG8:"},
  };
  for (const auto& [file, args] : cases) {
    SCOPED_TRACE(file);
    const std::string path = in_ + "/" + file;
    // An argument list ending in ':' is a format prefix that must touch the output path; any other
    // list needs a space before it.
    ASSERT_EQ(testsupport::Run("convert " + ShellQuote(src) + " " + args + (args.back() == ':' ? "" : " ") +
                               ShellQuote(path)),
              0);
    const Bytes want = testsupport::MagickRGBA(path);
    auto item = Load(path);
    ASSERT_TRUE(item.has_value()) << item.error().What();
    EXPECT_TRUE(item->Loaded());
    EXPECT_EQ(item->Texture->W, 11);
    EXPECT_EQ(item->Texture->H, 6);
    EXPECT_EQ(Pixels(*item->Texture), want);
    // The header reader must report the same size while leaving the pixels unread.
    auto head = LoadHeader(path);
    ASSERT_TRUE(head.has_value());
    EXPECT_FALSE(head->Loaded());
    EXPECT_EQ(head->Texture->W, 11);
  }
}

TEST_F(MediaTest, ChecksTheFileAndTheSizeLimit) {
  // 512x512 is the largest accepted size, and the upper-case ".PNG" extension is still dropped
  // from the name.
  const std::string ok = Png("Leaf Sprite.PNG", Noise(512, 512, 1));
  auto item = LoadHeader(ok);
  ASSERT_TRUE(item.has_value());
  EXPECT_EQ(item->Name, "Leaf Sprite");
  EXPECT_TRUE(Load(ok).has_value());

  // Each of these is one pixel past the limit on one side only.
  Png("wide.png", Noise(513, 10, 1));
  Png("tall.png", Noise(10, 513, 1));
  const rl::Image photo = Noise(8, 8, 2);
  // A JPEG under a PNG name.
  if (HaveTool("convert")) {
    Png("src.png", photo);
    ASSERT_EQ(testsupport::Run("convert " + ShellQuote(in_ + "/src.png") + " JPEG:" + ShellQuote(in_ + "/photo.png")),
              0);
  }
  struct Case {
    std::string file, want;
  };
  const std::vector<Case> cases = {
      {"wide.png", "media: wide.png is 513x10, past the 512-pixel limit"},
      {"tall.png", "media: tall.png is 10x513, past the 512-pixel limit"},
      {"missing.png", "media: opening missing.png: open " + in_ + "/missing.png: No such file or directory"},
  };
  for (const Case& c : cases) {
    // Both readers must refuse with the same message.
    for (bool header : {true, false}) {
      auto got = header ? LoadHeader(in_ + "/" + c.file) : Load(in_ + "/" + c.file);
      ASSERT_FALSE(got.has_value()) << c.file;
      EXPECT_EQ(got.error().What(), c.want);
    }
  }
  if (HaveTool("convert")) {
    Library lib = NewIn(lib_);
    auto added = lib.Add(in_ + "/photo.png", RoleBrush);
    ASSERT_FALSE(added.has_value());
    EXPECT_TRUE(added.error().What().starts_with("media: photo.png is not a PNG this build can read: "))
        << added.error().What();
    // The refusal comes before anything is written: no file in the library and no item counted.
    EXPECT_TRUE(Files().empty());
    EXPECT_EQ(lib.Count(), 0);
  }
}

TEST_F(MediaTest, SpecialAndOversizedFilesAreRefusedAtOnceAndNothingIsAdded) {
  // kMaxFileBytes + 1 is 16777216 + 1 = 16777217 bytes, the number the expected message quotes.
  const auto files = testhostile::Make(in_, "pic", ".png", kMaxFileBytes + 1);
  ASSERT_EQ(files.size(), 4u);
  const testhostile::Watchdog dog("media readers on hostile files");
  Library lib = NewIn(lib_);
  for (const auto& f : files) {
    SCOPED_TRACE(f.what);
    // The oversized file is told apart from the special files by its description alone.
    const bool big = std::string_view(f.what) == "an oversized file";
    const std::string why = f.path + (big ? " is too large to read (16777217 bytes, at most 16 MiB)" : " is not a regular file");
    const std::string name = base::BaseName(f.path);
    auto added = lib.Add(f.path, RoleBrush);
    ASSERT_FALSE(added.has_value());
    EXPECT_EQ(added.error().What(), "media: opening " + name + ": " + why);
    EXPECT_FALSE(Load(f.path).has_value());
    // The header reader takes 33 bytes at most: the oversized file is only
    // not a PNG.
    auto head = LoadHeader(f.path);
    ASSERT_FALSE(head.has_value());
    // For the oversized file only the refusal is checked, since the header reader fails on its
    // content rather than on opening.
    if (!big) {
      EXPECT_EQ(head.error().What(), "media: opening " + name + ": " + why);
    }
  }
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(lib.Count(), 0);
}

// Ids come from outside (a project's references, the shell's requests):
// one that is not an item of the library touches no file.
TEST_F(MediaTest, IdsThatAreNotItemsTouchNoFile) {
  // The victim sits in root_, one level above the library folder, where an id climbing out of the
  // folder would land.
  const std::string victim = root_ + "/victim.png";
  ASSERT_TRUE(base::WriteFileAtomic(victim, *rl::EncodePNG(Noise(4, 4, 1))));
  Library lib = NewIn(lib_);
  ASSERT_TRUE(lib.Add(Png("sky.png", Noise(4, 4, 2)), RoleBrush).has_value());
  // A relative escape, a nested escape, an absolute path with its extension cut off, an existing
  // id followed by a NUL and more bytes, and "..".
  const std::string bad[] = {"../victim", "media/../../victim", victim.substr(0, victim.size() - 4),
                             std::string("sky\0x", 5), ".."};
  for (const std::string& id : bad) {
    EXPECT_FALSE(lib.Remove(id)) << id;
    EXPECT_FALSE(lib.Rename(id, "Mine").has_value()) << id;
    EXPECT_FALSE(lib.SetRole(id, RoleReference)) << id;
    EXPECT_FALSE(lib.Texture(id).has_value()) << id;
  }
  EXPECT_TRUE(base::Exists(victim));
  // Only sky's picture and sidecar remain, so none of the calls above wrote or deleted anything.
  EXPECT_EQ(Files(), (std::vector<std::string>{"sky.meta.json", "sky.png"}));
}

TEST_F(MediaTest, AddsFilesByteForByteWithRoleAndSource) {
  Library lib = NewIn(lib_);
  const std::string path = Png("Leaf Sprite.png", Noise(20, 12, 3));
  auto added = lib.Add(path, RoleReference);
  ASSERT_TRUE(added.has_value()) << added.error().What();
  Item* it = *added;
  // The id comes from the name in lower case with the space turned into a hyphen.
  EXPECT_EQ(it->ID, "leaf-sprite");
  EXPECT_EQ(it->Name, "Leaf Sprite");
  // The stored file equals the source file exactly: it is copied, not decoded and encoded again.
  EXPECT_EQ(*base::ReadFile(lib.PathFor(it->ID)), *base::ReadFile(path));
  const base::Json side = Sidecar(it->ID);
  EXPECT_EQ(side["extra"]["role"], 2);
  EXPECT_EQ(side["extra"]["source"], path);

  // From memory: blank names are left to the store; an extension is dropped.
  const rl::Image pic = Noise(5, 4, 4);
  // A name of only spaces reaches the store as blank, which names the item "untitled"; items made
  // in memory record no source.
  auto blank = lib.AddImage("   ", &pic, RoleBrush);
  ASSERT_TRUE(blank.has_value());
  EXPECT_EQ((*blank)->Name, "untitled");
  EXPECT_TRUE((*blank)->Source.empty());
  auto named = lib.AddImage("  Stone.png ", &pic, RoleNone);
  ASSERT_TRUE(named.has_value());
  EXPECT_EQ((*named)->Name, "Stone");
  // With role 0 and an empty source both keys are left out, so the sidecar has no "extra" at all.
  EXPECT_FALSE(Sidecar((*named)->ID).contains("extra"));
  auto back = Load(lib.PathFor((*named)->ID));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(Pixels(*back->Texture), pic.data);

  auto missing = lib.Add(in_ + "/missing.png", RoleBrush);
  ASSERT_FALSE(missing.has_value());
  EXPECT_TRUE(missing.error().What().starts_with("media: opening missing.png: ")) << missing.error().What();
  EXPECT_TRUE(missing.error().Is(base::ErrKind::NotFound));
  EXPECT_EQ(lib.AddImage("x", nullptr, RoleBrush).error().What(), "media: there are no pixels to add");
  const rl::Image big = Noise(600, 2, 5);
  EXPECT_EQ(lib.AddImage("Huge", &big, RoleBrush).error().What(), "media: Huge is 600x2, past the 512-pixel limit");
  const rl::Image none;
  EXPECT_EQ(lib.AddImage("Void", &none, RoleBrush).error().What(), "media: Void has no pixels in it");
  // Three items: the leaf sprite, "untitled" and "Stone"; none of the refused adds counted.
  EXPECT_EQ(lib.Count(), 3);
}

TEST_F(MediaTest, TexturesLoadOnceAndAreSharedByIdentity) {
  const rl::Image pic = Noise(7, 3, 6);
  {
    // This library only writes the item; the next one, made after it is destroyed, finds it by
    // scanning.
    Library lib = NewIn(lib_);
    ASSERT_TRUE(lib.AddImage("Moss", &pic, RoleBrush).has_value());
  }
  Library lib = NewIn(lib_);  // scanned: headers only
  ASSERT_EQ(lib.Count(), 1);
  Item* it = lib.Find("moss");
  ASSERT_NE(it, nullptr);
  EXPECT_FALSE(it->Loaded());
  EXPECT_EQ(it->Texture->W, 7);
  auto tex = lib.Texture("moss");
  ASSERT_TRUE(tex.has_value());
  EXPECT_EQ(Pixels(**tex), pic.data);
  // The second call reads nothing: the file may even be gone.
  std::filesystem::rename(lib.PathFor("moss"), root_ + "/moved.png");
  auto again = lib.Texture("moss");
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->get(), tex->get());
  EXPECT_EQ(lib.IDOf(tex->get()), "moss");
  // IDOf matches by address, so a copy with identical pixels belongs to no item.
  const doc::Texture copy = **tex;
  EXPECT_EQ(lib.IDOf(&copy), "");
  EXPECT_EQ(lib.IDOf(nullptr), "");
  EXPECT_EQ(lib.Texture("nope").error().What(), "media: there is nothing called \"nope\"");
  // The file is put back so that Remove below deletes it and the folder ends empty.
  std::filesystem::rename(root_ + "/moved.png", lib.PathFor("moss"));

  // A holder keeps the pixels after the item leaves the library.
  ASSERT_TRUE(lib.Remove("moss"));
  // The removed item's texture stays alive through the shared pointer the test still holds.
  EXPECT_EQ((*tex)->W, 7);
  EXPECT_EQ(Pixels(**tex), pic.data);
  EXPECT_TRUE(Files().empty());
}

TEST_F(MediaTest, RolesAndFirst) {
  const rl::Image pic = Noise(4, 4, 7);
  {
    Library lib = NewIn(lib_);
    ASSERT_TRUE(lib.AddImage("Bark", &pic, RoleNone).has_value());
    ASSERT_TRUE(lib.AddImage("Cloud", &pic, RoleReference).has_value());
  }
  Library lib = NewIn(lib_);
  Item* bark = lib.Find("bark");
  ASSERT_NE(bark, nullptr);
  EXPECT_EQ(bark->Role, RoleNone);
  // An unrecorded role is stored as 0 but shown, filtered and looked up as a brush texture.
  EXPECT_EQ(bark->EffectiveRole(), RoleBrush);
  EXPECT_EQ(lib.First(RoleBrush), bark);
  EXPECT_EQ(lib.First(RoleReference), lib.Find("cloud"));
  EXPECT_FALSE(Sidecar("bark")["extra"].contains("role"));

  // The same role writes nothing (not even a deleted sidecar comes back).
  const std::string side = lib_ + "/cloud.meta.json";
  // Deleting the sidecar first makes any write visible: setting the role cloud already has must
  // not recreate it.
  ASSERT_EQ(std::remove(side.c_str()), 0);
  ASSERT_TRUE(lib.SetRole("cloud", RoleReference));
  EXPECT_FALSE(base::Exists(side));
  ASSERT_TRUE(lib.SetRole("bark", RoleReference));
  EXPECT_EQ(Sidecar("bark")["extra"]["role"], 2);
  // After bark becomes a reference picture no item is a brush texture.
  EXPECT_EQ(lib.First(RoleBrush), nullptr);
  EXPECT_EQ(lib.SetRole("nope", RoleBrush).error().What(), "media: there is nothing called \"nope\"");

  userlib::Filter f;
  f.Role = RoleReference;
  // Filtering goes by role: both items are now reference pictures.
  EXPECT_EQ(lib.Filtered(f, {}).size(), 2u);
  f.Role = RoleBrush;
  EXPECT_TRUE(lib.Filtered(f, {}).empty());

  // Roles other than 1 and 2 read as none.
  ASSERT_TRUE(base::WriteFileAtomic(lib_ + "/bark.meta.json", std::string_view(R"({"version":1,"extra":{"role":7}})")));
  Library again = NewIn(lib_);
  EXPECT_EQ(again.Find("bark")->Role, RoleNone);
  EXPECT_EQ(RoleBrush.String(), "Brush texture");
  EXPECT_EQ(Role(7).String(), "Media");
  EXPECT_EQ(RoleNames().size(), 2u);

  auto renamed = again.Rename("bark", "Old Bark");
  ASSERT_TRUE(renamed.has_value());
  EXPECT_EQ((*renamed)->Name, "Old Bark");
  EXPECT_EQ(again.Rename("nope", "x").error().What(), "media: there is nothing called \"nope\"");
  EXPECT_EQ(again.Remove("nope").error().What(), "media: there is nothing called \"nope\"");
}

TEST_F(MediaTest, WithoutAUserFolder) {
  testsupport::ScopedEnv env;
  // With both variables unset New() cannot find a user folder: the library reports an error, has
  // no thumbnail cache, holds nothing and refuses adds.
  env.Unset("HOME");
  env.Unset("XDG_CONFIG_HOME");
  Library lib = New();
  ASSERT_TRUE(lib.Err().has_value());
  EXPECT_EQ(lib.Thumbs(), nullptr);
  EXPECT_EQ(lib.Count(), 0);
  const rl::Image pic = Noise(2, 2, 8);
  EXPECT_FALSE(lib.AddImage("x", &pic, RoleBrush).has_value());
}

}  // namespace
}  // namespace media
