// The canvas in the application: kind 0 draws the document's surface, the
// surface uploads once per revision however many canvas panes draw it, and
// the canvas's requests are carried out (the eyedropper's status, the quick
// panel).
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/test_app.h"
#include "rl/headless.h"

namespace app {
namespace {

class CanvasApp : public HeadlessApp {};

TEST_F(CanvasApp, PanesShareOneUploadPerRevision) {
  auto a = App::New("en", true);
  a->UseBuiltinLayout("default");
  rl::ClearRecordedCalls();
  a->frame();
  const unsigned tex = a->Surface().Texture().id;
  ASSERT_NE(tex, 0u);
  int drawn = 0;
  for (const rl::Call& c : rl::RecordedCalls()) drawn += c.kind == rl::CallKind::Texture && c.texture == tex;
  EXPECT_EQ(drawn, 1) << "the default layout's canvas draws the surface";

  const auto twoPanes = [&] {
    a->Ctx().BeginWith(input::Frame{});
    a->drawPaneBody("pane.101", 101, 0, {0, 0, 400, 300});
    a->drawPaneBody("pane.102", 102, 0, {400, 0, 400, 300});
    a->Ctx().End();
  };
  twoPanes();
  const int64_t before = a->Surface().Uploads();
  a->Doc().BeginStroke();
  ASSERT_TRUE(a->Doc().Paint(3, 3, doc::Color{1, 2, 3, 255}));
  a->Doc().Commit();
  twoPanes();
  EXPECT_EQ(a->Surface().Uploads(), before + 1);
  twoPanes();
  EXPECT_EQ(a->Surface().Uploads(), before + 1);
}

TEST_F(CanvasApp, ApplyCanvas) {
  auto a = App::New("en", true);
  struct Case {
    doc::Color c;
    const char* status;
  };
  for (const Case& k : {Case{{0xA4, 0x3C, 0xC8, 255}, "picked #A43CC8"}, Case{{1, 2, 3, 0x80}, "picked #01020380"}}) {
    views::CanvasAction act;
    act.Picked = true;
    act.PickedColour = k.c;
    a->applyCanvas(act);
    EXPECT_EQ(a->Status(), k.status);
  }
  // Copy comes before a landing asked in the same frame; only one runs.
  doc::Document& d = a->Doc();
  d.Layers[0]->Pixels[0] = doc::Color{9, 9, 9, 255};
  d.Select(doc::Rect::Of(0, 0, 2, 2));
  ASSERT_NE(d.FloatSelection(), nullptr);
  views::CanvasAction both;
  both.Copy = true;
  both.DropFloat = true;
  a->applyCanvas(both);
  ASSERT_NE(a->Clip(), nullptr);
  EXPECT_NE(d.Floating(), nullptr) << "the paste still floats";
  views::CanvasAction drop;
  drop.DropFloat = true;
  a->applyCanvas(drop);
  EXPECT_EQ(d.Floating(), nullptr);

  // An instant Flextrude drag's release raises the marked cells.
  d.Layers[0]->Pixels[size_t(d.Index(5, 5))] = doc::Color{9, 9, 9, 255};
  d.MarkFlex(5, 5, true);
  const size_t layers = d.Layers.size();
  views::CanvasAction raise;
  raise.Flextrude = true;
  a->applyCanvas(raise);
  EXPECT_EQ(d.Layers.size(), layers + 1);

  EXPECT_FALSE(a->knifeAsked());
  views::CanvasAction knife;
  knife.OpenKnife = true;
  a->applyCanvas(knife);
  EXPECT_TRUE(a->knifeAsked());
}

// The bracket keys step the mark of the tool in hand within its bounds.
TEST_F(CanvasApp, BracketKeysResizeTheMark) {
  auto a = App::New("en", true);
  a->frame();
  const auto key = [&](int k) {
    rl::InjectKey(k, 1);
    a->frame();
    rl::InjectKey(k, 0);
    a->frame();
  };
  key(rl::KEY_RIGHT_BRACKET);
  key(rl::KEY_RIGHT_BRACKET);
  EXPECT_EQ(a->Doc().Tool.Size, 3);
  key(rl::KEY_LEFT_BRACKET);
  EXPECT_EQ(a->Doc().Tool.Size, 2);
  a->Doc().Tool.Kind = doc::ToolKind::GlyphStamp;
  a->Doc().Tool.GlyphSize = 32;
  key(rl::KEY_RIGHT_BRACKET);
  EXPECT_EQ(a->Doc().Tool.GlyphSize, 32) << "the canvas height bounds a glyph";
}

}  // namespace
}  // namespace app
