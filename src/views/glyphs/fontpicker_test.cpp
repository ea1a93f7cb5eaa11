// The font picker, headless, over made-up faces: opening at the current
// face, the cursor and its reveal, typing, choosing, closing, the subtitle,
// the current row's colours and ranking only when something changed.
#include "views/glyphs/fontpicker.h"

#include <gtest/gtest.h>

#include <optional>

#include "keys/keys.h"
#include "rl/headless.h"
#include "theme/theme.h"
#include "ui/test_util.h"
#include "views/common/glyphatlas.h"

namespace views {
namespace {

std::vector<glyph::Face> facesNamed(int n) {
  std::vector<glyph::Face> out;
  for (int i = 0; i < n; i++) {
    const std::string path = "/f/face" + std::to_string(1000 + i) + ".ttf";
    out.push_back({glyph::FaceID(path, 0), "Face " + std::to_string(1000 + i), "", path, 0});
  }
  return out;
}

class Picker : public ui::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    faces = facesNamed(5);
    faces[2].Family = "Zebra Mono";
    model.Faces = faces;
    model.Current = faces[2].ID;
  }
  void Run(const input::Frame& in) {
    rl::ClearRecordedCalls();
    Frame(in, [&] {
      ctx.SetFrameLock("fontpicker");  // as the application's owner table does
      res = p.Draw(ctx, screen, model);
      chosen = res.Chosen;
      visible.assign(res.Visible.begin(), res.Visible.end());
    });
  }
  input::Frame Key(keys::Key k, bool repeat = false) {
    input::Frame f = At(-1, -1);
    (repeat ? f.Repeated : f.Pressed).Add(k);
    f.Down.Add(k);
    return f;
  }
  std::optional<rl::Rectangle> TextAt(std::string_view t) {
    for (const rl::Call& c : CallsOf(rl::CallKind::Text))
      if (c.text == t) return c.rec;
    return std::nullopt;
  }
  std::vector<glyph::Face> faces;
  FontPickerModel model;
  FontPicker p;
  FontPickerResult res;
  std::string chosen;
  std::vector<std::string_view> visible;
  rl::Rectangle screen{0, 0, 1280, 800};
  input::Frame idle = At(640, 400);
};

TEST_F(Picker, OpensAtTheCurrentFaceAndMovesTheCursor) {
  p.Open(faces, faces[2].ID);
  EXPECT_EQ(p.cursor, 2);
  EXPECT_TRUE(p.reveal);
  Run(idle);
  EXPECT_FALSE(p.reveal);
  EXPECT_EQ(visible.size(), 5u);
  EXPECT_TRUE(TextAt("5 fonts on this machine"));
  // The current row under the cursor: accent fill, its name in the
  // background colour.
  const auto name = TextAt("Zebra Mono");
  ASSERT_TRUE(name);
  bool accent = false;
  for (const rl::Call& c : rl::RecordedCalls()) {
    if (c.kind == rl::CallKind::Text && c.text == "Zebra Mono") {
      EXPECT_EQ(c.color, theme::Bg);
    }
  }
  for (const rl::Call& c : CallsOf(rl::CallKind::RectangleRounded)) accent |= c.color == theme::Accent;
  for (const rl::Call& c : CallsOf(rl::CallKind::Rectangle)) accent |= c.color == theme::Accent;
  EXPECT_TRUE(accent);

  struct step {
    keys::Key key;
    bool repeat;
    int cursor;
  };
  const step steps[] = {{keys::KeyDown, false, 3}, {keys::KeyDown, true, 4}, {keys::KeyDown, false, 4},
                        {keys::KeyUp, false, 3},   {keys::KeyUp, true, 2},   {keys::KeyUp, false, 1},
                        {keys::KeyUp, false, 0},   {keys::KeyUp, false, 0}};
  for (const step& s : steps) {
    Run(Key(s.key, s.repeat));
    EXPECT_EQ(p.cursor, s.cursor);
  }
  // An unknown current face starts on the first row.
  p.Open(faces, "/nowhere#0");
  EXPECT_EQ(p.cursor, 0);

  // With 100 faces and a 400-pixel list the cursor row 20 scrolls to 314.
  p.cursor = 20;
  p.scroll = 0;
  p.keepCursorInView(400);
  EXPECT_EQ(p.scroll, 20 * 34 + 34 - 400);
}

TEST_F(Picker, TypingChoosingAndClosing) {
  p.Open(faces, faces[4].ID);
  Run(idle);
  // Typing puts the cursor on the best match; Enter chooses it.
  input::Frame t = idle;
  for (char32_t c : std::u32string(U"zeb")) t.Chars.push_back(c);
  Run(t);
  EXPECT_EQ(p.cursor, 0);
  EXPECT_EQ(visible.size(), 1u);
  Run(Key(keys::KeyEnter));
  EXPECT_EQ(chosen, faces[2].ID);
  // No match: the note, and Enter chooses nothing.
  t = idle;
  t.Chars = {U'q', U'q', U'q'};
  Run(t);
  EXPECT_TRUE(TextAt("no font here matches that"));
  Run(Key(keys::KeyEnter));
  EXPECT_EQ(chosen, "");

  // A click on a row chooses it.
  p.Open(faces, "");
  ctx.StopEdit();
  Run(idle);
  const auto row = TextAt("Face 1001");
  ASSERT_TRUE(row);
  Run(Press(row->x + 2, row->y + 3));
  Run(Release(row->x + 2, row->y + 3));
  EXPECT_EQ(chosen, faces[1].ID);

  // The press that opened the picker, in its first frame, does not close it.
  p.Open(faces, "");
  Run(Press(5, 5));
  EXPECT_TRUE(p.open);
  // Escape, and a press outside, close without a choice.
  Run(Key(keys::KeyEscape));
  EXPECT_FALSE(p.open);
  EXPECT_EQ(chosen, "");
  p.Open(faces, "");
  Run(idle);
  Run(Press(5, 5));
  EXPECT_FALSE(p.open);
  EXPECT_TRUE(visible.empty());
  Run(idle);
  EXPECT_TRUE(rl::RecordedCalls().empty() || !TextAt("CHOOSE A FONT")) << "closed: nothing drawn";
}

TEST_F(Picker, SubtitleAndRankingOnlyWhenSomethingChanged) {
  model.Faces = std::span<const glyph::Face>(faces).first(1);
  p.Open(model.Faces, "");
  Run(idle);
  EXPECT_TRUE(TextAt("1 font on this machine"));
  model.Scanning = true;
  model.Done = 4;
  model.Total = 7;
  Run(idle);
  EXPECT_TRUE(TextAt("reading fonts — 4 of 7"));

  const std::vector<glyph::Face> many = facesNamed(5000);
  model = {};
  model.Faces = many;
  model.FacesRev = 1;
  p.Open(many, "");
  const int64_t before = p.Rankings();
  for (int i = 0; i < 20; i++) Run(idle);
  EXPECT_EQ(p.Rankings() - before, 1) << "the same query over the same faces ranks once";
  model.FacesRev = 2;
  Run(idle);
  EXPECT_EQ(p.Rankings() - before, 2) << "a new face list ranks again";
  EXPECT_EQ(RankFaces(many, "").size(), 5000u);
  EXPECT_EQ(RankFaces(many, "face 4999").front().Item.Name, "Face 4999");
}

}  // namespace
}  // namespace views
