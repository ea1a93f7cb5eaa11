#include "input/input.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace input {
namespace {

using keys::Binding;

TEST(KeySet, OnlyKeysOneToSeventyFive) {
  KeySet s;
  EXPECT_TRUE(s.Empty());
  for (int k : {0, -1, 76, 127, 128, 1000, -64}) {
    s.Add(k);
    EXPECT_FALSE(s.Has(k)) << k;
    EXPECT_TRUE(s.Empty()) << k;
  }
  // Both words, and their edges.
  for (int k : {1, 63, 64, 75}) {
    s.Add(k);
    EXPECT_TRUE(s.Has(k)) << k;
  }
  EXPECT_FALSE(s.Has(62));
  EXPECT_FALSE(s.Has(65));
  s.Remove(63);
  s.Remove(76);  // nothing
  EXPECT_FALSE(s.Has(63));
  EXPECT_TRUE(s.Has(64));
  for (int k : {1, 64, 75}) s.Remove(k);
  EXPECT_TRUE(s.Empty());

  KeySet a, b;
  a.Add(keys::KeyA);
  b.Add(keys::KeyGrave);
  KeySet u = a | b;
  EXPECT_TRUE(u.Has(keys::KeyA));
  EXPECT_TRUE(u.Has(keys::KeyGrave));
  EXPECT_FALSE(u.Has(keys::KeyA + 1));
}

TEST(ButtonSet, OnlyButtonsOneToThree) {
  ButtonSet s;
  for (int b : {0, 4, 7, 8, -1}) {
    s.Add(b);
    EXPECT_FALSE(s.Has(b)) << b;
  }
  EXPECT_EQ(s, ButtonSet{});
  s.Add(1);
  s.Add(3);
  EXPECT_TRUE(s.Has(1));
  EXPECT_FALSE(s.Has(2));
  EXPECT_TRUE(s.Has(3));
}

constexpr keys::Mods kNone{0};
constexpr keys::Key kS{keys::KeyA + ('S' - 'A')};

Binding Bind(keys::Key k, keys::Mods mods, keys::Context ctx, keys::Trigger trigger = keys::TriggerPress,
             keys::Mods optional = kNone) {
  Binding b;
  b.Chord.Key = k;
  b.Chord.Mods = mods;
  b.Ctx = ctx;
  b.Trigger = trigger;
  b.Optional = optional;
  return b;
}

Layer LayerOf(keys::Context ctx, std::string id = "") {
  Layer l;
  l.ID = std::move(id);
  l.Ctx = ctx;
  return l;
}

class RouterTest : public ::testing::Test {
 protected:
  RouterTest() {
    keys::Bindings b;
    b["app.save"] = Bind(kS, keys::ModCtrl, keys::CtxGlobal);
    b["app.saveAs"] = Bind(kS, keys::ModCtrl | keys::ModShift, keys::CtxGlobal);
    b["canvas.nudge"] = Bind(keys::KeyLeft, kNone, keys::CtxCanvas2D, keys::TriggerRepeat, keys::ModShift);
    b["canvas.step"] = Bind(keys::KeyRight, kNone, keys::CtxCanvas2D);
    b["modal.cancel"] = Bind(keys::KeyEscape, kNone, keys::CtxModal);
    b["app.close"] = Bind(keys::KeyEscape, kNone, keys::CtxGlobal);
    b["modal.confirm"] = Bind(keys::KeyEnter, kNone, keys::CtxModal);
    b["app.unbound"] = Bind(keys::KeyNone, keys::ModCtrl, keys::CtxGlobal);
    map_ = keys::NewMap(b);
  }

  // A frame in which the given keys went down with the given modifiers.
  static Frame Press(std::vector<keys::Key> ks, keys::Mods mods = kNone) {
    Frame f;
    for (keys::Key k : ks) {
      f.Pressed.Add(k);
      f.Down.Add(k);
    }
    f.Mods = mods;
    return f;
  }

  keys::Map map_;
  Router r_;
};

TEST_F(RouterTest, APressIsTakenOnce) {
  r_.Begin(Press({kS}, keys::ModCtrl), &map_);
  EXPECT_TRUE(r_.Peek("app.save"));
  EXPECT_TRUE(r_.Peek("app.save"));  // peeking leaves the key available
  EXPECT_TRUE(r_.Take("app.save"));
  EXPECT_FALSE(r_.Take("app.save"));
  EXPECT_FALSE(r_.Peek("app.save"));

  // The next frame starts afresh.
  r_.Begin(Press({kS}, keys::ModCtrl), &map_);
  EXPECT_TRUE(r_.Take("app.save"));
}

TEST_F(RouterTest, ATakenKeyFiresNothingElse) {
  // Escape is bound in two contexts; once taken inside the modal layer, the
  // global binding cannot fire on the same press.
  r_.Begin(Press({keys::KeyEscape}), &map_);
  r_.In(LayerOf(keys::CtxModal), [&] { EXPECT_TRUE(r_.Take("modal.cancel")); });
  EXPECT_FALSE(r_.Take("app.close"));

  r_.Begin(Press({keys::KeyEscape}), &map_);
  EXPECT_TRUE(r_.Take("app.close"));
}

TEST_F(RouterTest, ModifiersMatchExactly) {
  struct Case {
    keys::Mods held;
    bool save, saveAs;
  } cases[] = {
      {keys::ModCtrl, true, false},
      {keys::ModCtrl | keys::ModShift, false, true},  // Ctrl+S does not fire under Ctrl+Shift+S
      {keys::ModCtrl | keys::ModAlt, false, false},
      {kNone, false, false},
  };
  for (const Case& c : cases) {
    r_.Begin(Press({kS}, c.held), &map_);
    EXPECT_EQ(r_.Peek("app.save"), c.save) << int(c.held.v);
    EXPECT_EQ(r_.Peek("app.saveAs"), c.saveAs) << int(c.held.v);
  }
  // With Shift optional, Ctrl+S fires for both.
  keys::Bindings b;
  b["app.save"] = Bind(kS, keys::ModCtrl, keys::CtxGlobal, keys::TriggerPress, keys::ModShift);
  keys::Map optional = keys::NewMap(b);
  for (keys::Mods held : {keys::ModCtrl, keys::ModCtrl | keys::ModShift}) {
    r_.Begin(Press({kS}, held), &optional);
    EXPECT_TRUE(r_.Take("app.save")) << int(held.v);
  }
  r_.Begin(Press({kS}, keys::ModShift), &optional);
  EXPECT_FALSE(r_.Take("app.save"));
}

TEST_F(RouterTest, ExactContextOfTheTopLayer) {
  // A global binding does not fire inside a panel, only outside every layer.
  r_.Begin(Press({kS}, keys::ModCtrl), &map_);
  r_.In(LayerOf(keys::CtxModal), [&] { EXPECT_FALSE(r_.Take("app.save")); });
  EXPECT_TRUE(r_.Take("app.save"));

  // A lower context is not reached inside a higher layer: the canvas binding
  // stays silent while a panel is pushed on top of the canvas layer.
  r_.Begin(Press({keys::KeyRight, keys::KeyEnter}), &map_);
  r_.In(LayerOf(keys::CtxCanvas2D), [&] {
    r_.In(LayerOf(keys::CtxModal), [&] {
      EXPECT_FALSE(r_.Take("canvas.step"));
      EXPECT_TRUE(r_.Take("modal.confirm"));
    });
    EXPECT_FALSE(r_.Take("modal.confirm"));  // taken already
    EXPECT_TRUE(r_.Take("canvas.step"));
  });
  // Outside every layer neither context fires.
  r_.Begin(Press({keys::KeyRight, keys::KeyEnter}), &map_);
  EXPECT_FALSE(r_.Peek("canvas.step"));
  EXPECT_FALSE(r_.Peek("modal.confirm"));
}

TEST_F(RouterTest, HeldKeysAndTriggers) {
  // Frame 1: Left and Right go down. Frames 2 and 3: both held; the platform
  // reports a repeat in frame 3 only.
  Frame down = Press({keys::KeyLeft, keys::KeyRight});
  Frame held;
  held.Down = down.Down;
  Frame repeat = held;
  repeat.Repeated = down.Down;
  struct Step {
    const Frame* f;
    bool nudge, step;
  } steps[] = {{&down, true, true}, {&held, false, false}, {&repeat, true, false}};
  for (const Step& s : steps) {
    r_.Begin(*s.f, &map_);
    r_.In(LayerOf(keys::CtxCanvas2D), [&] {
      EXPECT_EQ(r_.Take("canvas.nudge"), s.nudge) << (&s - steps);  // trigger 1: press and repeats
      EXPECT_EQ(r_.Take("canvas.step"), s.step) << (&s - steps);    // trigger 0: the press only
    });
  }
  // An optional modifier held during the repeat still matches; another does not.
  repeat.Mods = keys::ModShift;
  r_.Begin(repeat, &map_);
  r_.In(LayerOf(keys::CtxCanvas2D), [&] { EXPECT_TRUE(r_.Peek("canvas.nudge")); });
  repeat.Mods = keys::ModCtrl;
  r_.Begin(repeat, &map_);
  r_.In(LayerOf(keys::CtxCanvas2D), [&] { EXPECT_FALSE(r_.Peek("canvas.nudge")); });
}

TEST_F(RouterTest, NothingFiresWithoutABoundKey) {
  Frame f = Press({kS, keys::KeyEscape}, keys::ModCtrl);
  r_.Begin(f, &map_);
  EXPECT_FALSE(r_.Take("app.unbound"));  // chord without a key
  EXPECT_FALSE(r_.Take("no.such.action"));
  EXPECT_FALSE(r_.Take(""));
  r_.Begin(f, nullptr);  // no key map
  EXPECT_FALSE(r_.Take("app.save"));
  EXPECT_FALSE(r_.Peek("app.save"));
}

TEST_F(RouterTest, CharactersGoToTheFirstAsker) {
  Frame f;
  f.Chars = {U'h', U'é', U'😀'};
  r_.Begin(f, &map_);
  EXPECT_EQ(r_.TakeChars(), (std::vector<char32_t>{U'h', U'é', U'😀'}));
  EXPECT_TRUE(r_.TakeChars().empty());
  EXPECT_EQ(r_.Frame().Chars.size(), 3u);  // the frame itself keeps them
  r_.Begin(f, &map_);
  EXPECT_EQ(r_.TakeChars().size(), 3u);
  r_.Begin(Frame{}, &map_);
  EXPECT_TRUE(r_.TakeChars().empty());
}

TEST_F(RouterTest, LayersNestAndPopOnUnwind) {
  r_.Begin(Frame{}, &map_);
  EXPECT_EQ(r_.Layer().Ctx.v, keys::CtxGlobal);
  EXPECT_EQ(r_.Layer().ID, "");
  r_.In(LayerOf(keys::CtxCanvas2D, "outer"), [&] {
    EXPECT_EQ(r_.Layer().ID, "outer");
    EXPECT_THROW(r_.In(LayerOf(keys::CtxModal, "inner"),
                       [&] {
                         EXPECT_EQ(r_.Layer().Ctx.v, keys::CtxModal);
                         throw std::runtime_error("unwind");
                       }),
                 std::runtime_error);
    EXPECT_EQ(r_.Layer().ID, "outer");
  });
  EXPECT_EQ(r_.Layer().ID, "");

  // Begin empties a stack left by an earlier frame.
  r_.In(LayerOf(keys::CtxModal), [&] {
    r_.Begin(Press({kS}, keys::ModCtrl), &map_);
    EXPECT_EQ(r_.Layer().Ctx.v, keys::CtxGlobal);
    EXPECT_TRUE(r_.Peek("app.save"));
  });
  EXPECT_EQ(r_.Layer().Ctx.v, keys::CtxGlobal);
}

TEST_F(RouterTest, FrameIsKeptAsPolled) {
  Frame f = Press({keys::KeyA}, keys::ModAlt);
  f.Mouse = {10.5f, 20};
  f.Wheel = {0, -1.5f};
  f.Precise = true;
  f.BtnPressed.Add(1);
  f.Time = 12.25;
  f.Dt = 1.f / 60;
  r_.Begin(f, &map_);
  EXPECT_EQ(r_.Frame().Mouse, (Vec2{10.5f, 20}));
  EXPECT_EQ(r_.Frame().Wheel.Y, -1.5f);
  EXPECT_TRUE(r_.Frame().Precise);
  EXPECT_TRUE(r_.Frame().BtnPressed.Has(1));
  EXPECT_TRUE(r_.Frame().Pressed.Has(keys::KeyA));
  EXPECT_EQ(r_.Frame().Mods.v, keys::ModAlt.v);
  EXPECT_EQ(r_.Frame().Time, 12.25);
}

}  // namespace
}  // namespace input
