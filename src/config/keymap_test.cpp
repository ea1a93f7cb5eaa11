/*
 * Tests how key overrides behave across a load, a keymap build and a save. The fixture points
 * XDG_CONFIG_HOME at a temporary folder, so Save writes the same file path reads back. SavedKeys
 * reports the saved "keys" member as compact JSON, or "<absent>" when there is none.
 */
#include <string>

#include <gtest/gtest.h>

#include "base/file.h"
#include "config/config.h"
#include "testsupport.h"

namespace config {
namespace {

class KeysFile : public ::testing::Test {
 protected:
  void SetUp() override { env.Set("XDG_CONFIG_HOME", tmp.Path()); }
  Config LoadText(std::string_view text) {
    auto c = Decode(text, path);
    EXPECT_TRUE(c) << c.error().msg;
    // On a decode failure the expectation records it and an empty Config is used so the test
    // carries on.
    Config out = c ? std::move(*c) : Config{};
    return out;
  }
  // The "keys" member of the saved file, compact.
  std::string SavedKeys(Config& c) {
    EXPECT_TRUE(c.Save());
    auto j = base::ParseJson(base::ReadFileText(path).value_or("{}"));
    // "<absent>" keeps a missing keys member apart from an empty "{}".
    if (!j || !j->contains("keys")) return "<absent>";
    return (*j)["keys"].dump();
  }

  const testsupport::TempDir tmp{"vorlie-keys"};
  testsupport::ScopedEnv env;
  // path is built from tmp, so tmp must stay declared before it.
  const std::string path = tmp.Join("vorlie/config.json");
};

TEST_F(KeysFile, OverridesAreTidied) {
  Config c = LoadText(R"({"keys": {
    "bindings": {"app.save": "ctrl+s", "app.exportModel": "shift+ctrl+o", "tool.brush": "",
                 "no.such.action": "Ctrl+K", "app.quit": "Ctrl+Foo"},
    "mouse": {"mouse.orbit3d": "rmb", "mouse.pan3d": "mmb, space+lmb", "mouse.eyedropper": "LMB, Foo",
              "mouse.nothing": "LMB"}}})");
  keys::Map m = c.Keymap("linux");

  // app.save equals the default Ctrl+S and is dropped, as are the unknown action and unparseable
  // "Ctrl+Foo"; the empty brush binding stays. Of the mouse entries only orbit3d differs from the
  // default: pan3d equals it, eyedropper fails to parse, mouse.nothing is unknown.
  EXPECT_EQ(SavedKeys(c),
            R"({"bindings":{"app.exportModel":"Ctrl+Shift+O","tool.brush":""},"mouse":{"mouse.orbit3d":"RMB"}})");
  EXPECT_EQ(m.Binding("app.save")->Chord.String(), "Ctrl+S");
  EXPECT_EQ(m.Binding("app.exportModel")->Chord.String(), "Ctrl+Shift+O");
  EXPECT_EQ(m.Binding("app.exportModel")->Ctx, keys::Defaults("linux").at("app.exportModel").Ctx);
  EXPECT_TRUE(m.Binding("tool.brush")->Chord.None());
  // An unbound action shows "—" as its hint.
  EXPECT_EQ(keys::HintText(&m, "tool.brush"), "—");
  EXPECT_EQ(m.Binding("app.quit")->Chord, keys::Defaults("linux").at("app.quit").Chord);
  EXPECT_FALSE(m.Binding("no.such.action"));
  EXPECT_EQ(m.Mouse("mouse.orbit3d").Primary.Button, keys::ButtonRight);
  EXPECT_EQ(m.Mouse("mouse.pan3d").String(), "MMB, Space+LMB");
  EXPECT_EQ(m.Mouse("mouse.eyedropper"), keys::MouseDefaults("linux").at("mouse.eyedropper"));
}

TEST_F(KeysFile, EditsAndResets) {
  Config c = LoadText("{}");
  EXPECT_EQ(SavedKeys(c), "<absent>");
  c.Keymap("linux");
  // The build alone creates the keys member.
  EXPECT_EQ(SavedKeys(c), "{}") << "after a build the file always holds keys";

  c.SetBinding("tool.brush", keys::Chord{});
  c.SetBinding("app.save", keys::Parse("shift+ctrl+s").value());
  EXPECT_EQ(SavedKeys(c), R"({"bindings":{"app.save":"Ctrl+Shift+S","tool.brush":""}})");
  keys::Map m = c.Keymap("linux");
  EXPECT_EQ(m.Binding("app.save")->Chord.String(), "Ctrl+Shift+S");

  // The reset writes the default "Ctrl+S", and the unknown action adds nothing.
  c.ResetBinding("app.save", "linux");
  c.ResetBinding("no.such.action", "linux");
  EXPECT_EQ(c.Keys->Bindings.at("app.save"), "Ctrl+S");
  EXPECT_FALSE(c.Keys->Bindings.contains("no.such.action"));
  c.Keymap("linux");
  // The rebuild erases app.save as equal to the default.
  EXPECT_EQ(SavedKeys(c), R"({"bindings":{"tool.brush":""}})");

  c.Keys->Mouse["mouse.orbit3d"] = "RMB";
  // ResetKeys removes the whole keys member, mouse overrides included.
  c.ResetKeys();
  EXPECT_EQ(SavedKeys(c), "<absent>");
  m = c.Keymap("linux");
  EXPECT_EQ(SavedKeys(c), "{}");
  // After the reset the brush is back to its default "B".
  EXPECT_EQ(m.Binding("tool.brush")->Chord.String(), "B");
}

}  // namespace
}  // namespace config
