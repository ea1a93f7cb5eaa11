// The texture brush's media in the application: picking a picture when its
// use time cannot be written, removing the picture in hand, "tool.texture"
// without a texture, and thumbnails rendered by the frame's slice, then
// uploaded in the next frame, which is not inert.
#include <filesystem>
#include <string>

#include "app/test_app.h"
#include "media/test_util.h"
#include "userlib/store.h"

namespace app {
namespace {

class MediaApp : public WithApp {
 protected:
  std::string add(const std::string& name, int w = 24) {
    const rl::Image pic = media::Noise(w, 16, unsigned(w));
    auto it = a->Media().AddImage(name, &pic, media::RoleBrush);
    EXPECT_TRUE(it) << (it ? "" : it.error().What());
    return it ? (*it)->ID : "";
  }
};

TEST_F(MediaApp, AFailedUseStampIsSaidAndThePictureIsStillInTheBrush) {
  const std::string id = add("grain");
  // The sidecar's place taken by a folder: writing the use time fails, for
  // root as for anyone.
  const std::string side = userlib::detail::SidecarPath(a->Media().Dir(), id);
  std::filesystem::remove(side);
  std::filesystem::create_directories(side + "/x");
  a->pickMedia(id);
  EXPECT_EQ(a->Doc().Tool.TextureID, id);
  ASSERT_TRUE(a->Doc().Tool.Texture);
  EXPECT_EQ(a->Doc().Tool.Kind, doc::ToolKind::TextureBrush);
  const std::string st = a->Status();
  EXPECT_TRUE(st.starts_with("painting with grain — ")) << st;
  EXPECT_GT(st.size(), std::string("painting with grain — ").size()) << st;
  // Written fine: the status says only what happened.
  std::filesystem::remove_all(side);
  a->pickMedia(id);
  EXPECT_EQ(a->Status(), "painting with grain");
}

TEST_F(MediaApp, RemovingThePictureInHandDropsItFirst) {
  const std::string keep = add("keep", 20), gone = add("gone", 22);
  a->pickMedia(gone);
  a->removeTexture(gone);
  EXPECT_FALSE(a->Doc().Tool.Texture);
  EXPECT_TRUE(a->Doc().Tool.TextureID.empty());
  EXPECT_EQ(a->Status(), "removed gone from your media");
  EXPECT_FALSE(a->Media().Find(gone));
  // Another picture in hand stays; an unknown id says why.
  a->pickMedia(keep);
  a->removeTexture("no-such");
  EXPECT_EQ(a->Doc().Tool.TextureID, keep);
  EXPECT_NE(a->Status().find("no-such"), std::string::npos) << a->Status();
  // The offered brush textures: the one used lately first.
  add("other", 26);
  a->pickMedia(keep);
  const auto offered = a->brushTextures();
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[0].ID, keep);
}

TEST_F(MediaApp, TheTextureKeyPicksTheFirstBrushTextureWhenNoneIsInHand) {
  a->equipTexture();
  EXPECT_FALSE(a->Doc().Tool.Texture);  // an empty library: nothing
  const std::string id = add("first");
  a->equipTexture();
  EXPECT_EQ(a->Doc().Tool.TextureID, id);
}

TEST_F(MediaApp, ThumbnailsAreRenderedBySlicesThenUploadedOnce) {
  a->frame();
  ASSERT_NE(a->MediaThumbs(), nullptr);
  add("one", 20);
  add("two", 21);
  EXPECT_TRUE(a->hasQueuedWork());
  // The frame's slice renders; the next frame's sync uploads.
  for (int i = 0; i < 20 && a->MediaThumbs()->Count() < 2; i++) a->frame();
  EXPECT_EQ(a->MediaThumbs()->Count(), 2);
  const uint64_t gen = a->thumbsGen();
  a->frame();
  a->frame();
  EXPECT_EQ(a->thumbsGen(), gen) << "uploaded once";
  EXPECT_FALSE(a->hasQueuedWork());
}

}  // namespace
}  // namespace app
