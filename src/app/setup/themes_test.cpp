// UI themes on the shell's side, on a real theme library in a folder of its
// own, read back from the files: which theme is worn at start and for one
// run, wearing, copying, deleting, importing and editing, the picker and
// the role menu acting on the pane whose action came last, reserved
// built-in ids, and files written once per gesture.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "app/overlays.h"
#include "app/test_app.h"
#include "base/file.h"
#include "base/json.h"
#include "uitheme/uitheme.h"
#include "views/setup/themepane.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// A small theme file in the user's format.
std::string themeFile(std::string_view name, int version = 1, std::string_view extra = "") {
  return "{\"version\": " + std::to_string(version) + ", \"name\": \"" + std::string(name) +
         "\", \"palette\": {\"panel\": \"#203040\"}" + std::string(extra) + "}\n";
}

class ThemesShell : public HeadlessApp {
 protected:
  void SetUp() override {
    HeadlessApp::SetUp();
    fs::create_directories(themesDir());
  }
  void TearDown() override {
    a.reset();
    HeadlessApp::TearDown();
  }
  // Starts the application on a configuration with activeTheme (none when
  // empty) and two Appearance panes side by side.
  void start(std::string_view active = "", bool scripted = false) {
    std::string cfg = R"({"version": 3, "language": "en",)";
    if (!active.empty()) cfg += "\"activeTheme\": \"" + std::string(active) + "\", ";
    cfg += R"("session": {"workspaces": [{"panes": {"ratio": 0.5, "a": {"kind": 13}, "b": {"kind": 13}}}]}})";
    std::ofstream(cfgFile()) << cfg;
    a = App::New("en", scripted);
    ASSERT_TRUE(a->RestoreWorkspaces());
    a->frame();
  }
  std::string themesDir() const { return dir.Path() + "/cfg/vorlie/themes"; }
  std::string cfgFile() const { return dir.Path() + "/cfg/vorlie/config.json"; }
  void place(std::string_view id, const std::string& text) const {
    std::ofstream(themesDir() + "/" + std::string(id) + ".json") << text;
  }
  // A theme file read back with the project's JSON reader.
  base::Json read(std::string_view id) const {
    auto text = base::ReadFileText(themesDir() + "/" + std::string(id) + ".json");
    if (!text) return nullptr;
    auto j = base::ParseJson(*text);
    return j ? *j : nullptr;
  }
  std::string activeTheme() const {
    auto text = base::ReadFileText(cfgFile());
    if (!text) return "?";
    auto j = base::ParseJson(*text);
    return j && j->contains("activeTheme") ? (*j)["activeTheme"].get<std::string>() : "";
  }
  std::vector<int> panes() {
    std::vector<int> ids;
    for (ui::Node* n : a->Spaces().Leaves())
      if (n->Kind == kKindTheme) ids.push_back(n->ID());
    return ids;
  }
  views::ThemeState* pane(int id) {
    return dynamic_cast<views::ThemeState*>(a->PaneStates().Find(id, kKindTheme));
  }
  views::ThemeState& first() { return *pane(panes().at(0)); }
  void act(views::ThemeState& st, const views::ThemeAction& x) { a->applyThemeAction(st, x); }
  static views::ThemeAction number(views::ThemeNumber n, float v) {
    views::ThemeAction x;
    x.SetNumber = true;
    x.Number = n;
    x.Value = v;
    return x;
  }
  fs::file_time_type mtime(const std::string& p) const {
    std::error_code ec;
    return fs::last_write_time(p, ec);
  }
  std::unique_ptr<App> a;
};

// The worn theme at start: the saved one, else "night-wave-soft", and the
// configuration left as it was.
TEST_F(ThemesShell, TheSavedThemeIsWornOrTheFallbackAndNothingIsWritten) {
  const struct {
    std::string_view name, active;
    bool placed;
    std::string_view worn;
  } cases[] = {
      {"none saved", "", false, "night-wave-soft"},
      {"an unknown id", "no-such-theme", false, "night-wave-soft"},
      {"deleted from disc", "mine", false, "night-wave-soft"},
      {"a user theme", "mine", true, "mine"},
      {"a built-in", "organic", false, "organic"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(themesDir());
    fs::create_directories(themesDir());
    if (c.placed) place("mine", themeFile("Mine"));
    start(c.active);
    EXPECT_EQ(a->ThemeID(), c.worn);
    EXPECT_EQ(activeTheme(), c.active);
    a.reset();
  }
}

TEST_F(ThemesShell, TheFlagWearsForOneRunAndListsBuiltInsFirst) {
  place("mine", themeFile("Mine"));
  // A file placed by hand under a built-in's id is neither listed nor worn.
  place("night-wave-soft", themeFile("Impostor"));
  start();
  ASSERT_TRUE(a->UseTheme("mine"));
  EXPECT_EQ(a->ThemeID(), "mine");
  EXPECT_EQ(activeTheme(), "");
  EXPECT_FALSE(a->UseTheme("nope"));
  const std::vector<std::string> names = a->ThemeNames();
  ASSERT_EQ(names.size(), 8u);
  EXPECT_EQ(names[0], "organic");
  EXPECT_EQ(names[7], "mine");
  ASSERT_TRUE(a->UseTheme("night-wave-soft"));
  EXPECT_EQ(theme::Panel, uitheme::FindBuiltin("night-wave-soft")->Palette.Panel);
  const views::ThemeModel& m = a->themeModel(first());
  ASSERT_EQ(m.User.size(), 1u);
  EXPECT_EQ(m.User[0].ID, "mine");
  EXPECT_EQ(m.Builtin.size(), 7u);
  EXPECT_TRUE(fs::exists(themesDir() + "/night-wave-soft.json"));
  // Delete never reaches the hand-placed file.
  a->deleteTheme("night-wave-soft");
  EXPECT_TRUE(fs::exists(themesDir() + "/night-wave-soft.json"));
}

TEST_F(ThemesShell, WearingWritesTheConfigurationOnlyWhenTheThemeChanges) {
  start("organic");
  const auto before = mtime(cfgFile());
  views::ThemeAction wear;
  wear.Apply = true;
  wear.ApplyID = "organic";
  act(first(), wear);
  EXPECT_EQ(mtime(cfgFile()), before);
  wear.ApplyID = "night-wave";
  act(first(), wear);
  EXPECT_EQ(a->ThemeID(), "night-wave");
  EXPECT_EQ(activeTheme(), "night-wave");
}

TEST_F(ThemesShell, CopyDeleteAndEditsOnTheLibrarysOwnFiles) {
  start();
  // Copying "Organic": a user theme named "Organic copy", selected in both
  // panes, not worn, its editor live.
  views::ThemeAction copy;
  copy.Copy = true;
  copy.CopyID = "organic";
  act(first(), copy);
  EXPECT_EQ(a->Status(), "copied to Organic copy");
  const base::Json j = read("organic-copy");
  ASSERT_TRUE(j.is_object());
  EXPECT_EQ(j["name"], "Organic copy");
  for (int id : panes()) EXPECT_EQ(pane(id)->Selected(), "organic-copy");
  EXPECT_EQ(a->ThemeID(), "night-wave-soft");
  EXPECT_TRUE(a->themeModel(first()).Edit.Editable);

  // Numbers are stored unclamped; only wearing clamps.
  act(first(), number("glowAlpha", 300));
  EXPECT_EQ(read("organic-copy")["shape"]["glowAlpha"], 300);
  act(first(), number("pad", 11));
  EXPECT_EQ(read("organic-copy")["space"]["pad"], 11);
  views::ThemeAction caps;
  caps.SetCaps = true;
  caps.CapsOn = false;
  act(first(), caps);
  EXPECT_EQ(read("organic-copy")["type"]["sectionCaps"], false);

  // Stating a role: the menu opens under the button, a pick states the
  // role with its on-screen colour and moves it to the overrides.
  views::ThemeAction role;
  role.OpenRolePicker = true;
  role.RolePickerAt = {20, 200, 180, 24};
  act(first(), role);
  EXPECT_EQ(pointerOwner(openIn(*a)), "themerolemenu");
  const std::string name = a->ThemeRoleChoices().at(0);
  const auto [onScreen, ok] = theme::RoleValue(name);
  ASSERT_TRUE(ok);
  a->stateRole(0);
  EXPECT_EQ(a->Status(), name + " is this theme's own now");
  EXPECT_EQ(read("organic-copy")["roles"][name], uitheme::Hex(onScreen));
  const views::ThemeEdit e = a->themeEdit(a->editTarget(&first()));
  ASSERT_EQ(e.Overrides.size(), 1u);
  EXPECT_EQ(e.Overrides[0].Key, name);
  EXPECT_EQ(std::count(e.Available.begin(), e.Available.end(), name), 0);
  EXPECT_EQ(e.Available.size() + 1, size_t(theme::kRoleCount));

  // Wear it, then delete it: "night-wave-soft" is worn and saved.
  views::ThemeAction wear;
  wear.Apply = true;
  wear.ApplyID = "organic-copy";
  act(first(), wear);
  EXPECT_EQ(activeTheme(), "organic-copy");
  EXPECT_EQ(theme::shape.GlowAlpha, 255);  // worn: clamped
  views::ThemeAction del;
  del.Delete = true;
  del.DeleteID = "organic-copy";
  act(first(), del);
  EXPECT_EQ(a->Status(), "theme removed");
  EXPECT_EQ(a->ThemeID(), "night-wave-soft");
  EXPECT_EQ(activeTheme(), "night-wave-soft");
  EXPECT_FALSE(fs::exists(themesDir() + "/organic-copy.json"));
  for (int id : panes()) EXPECT_EQ(pane(id)->Selected(), "");

  // Deleting one that is not worn changes nothing else.
  act(first(), copy);
  const auto cfgBefore = mtime(cfgFile());
  del.DeleteID = "organic-copy";
  act(first(), del);
  EXPECT_EQ(a->ThemeID(), "night-wave-soft");
  EXPECT_EQ(mtime(cfgFile()), cfgBefore);
  // Built-ins are never deleted or edited.
  del.DeleteID = "organic";
  const std::string said = a->Status();
  act(first(), del);
  EXPECT_EQ(a->Status(), said);
  EXPECT_EQ(a->ThemeID(), "night-wave-soft");
  first().Select("organic");
  act(first(), number("pad", 3));
  EXPECT_EQ(uitheme::FindBuiltin("organic")->Space.Pad, a->themeEdit(a->editTarget(&first())).Pad);
}

TEST_F(ThemesShell, AFailedWriteSaysSoAndTheChangeStaysOnScreen) {
  place("mine", themeFile("Mine"));
  start("mine");
  first().Select("mine");
  // A folder in the file's place: no write can replace it.
  fs::remove(themesDir() + "/mine.json");
  fs::create_directories(themesDir() + "/mine.json/in-the-way");
  const uint64_t gen = uitheme::Generation();
  act(first(), number("pad", 9));
  EXPECT_EQ(a->Status().rfind("could not save the theme: ", 0), 0u) << a->Status();
  EXPECT_EQ(a->themeModel(first()).Edit.Pad, 9);
  EXPECT_EQ(uitheme::Generation(), gen);  // not worn
}

TEST_F(ThemesShell, ThePickerAndTheRoleMenuActOnThePaneWhoseActionCameLast) {
  place("mine", themeFile("Mine"));
  place("yours", themeFile("Yours"));
  start();
  const std::vector<int> ids = panes();
  pane(ids[0])->Select("mine");
  pane(ids[1])->Select("yours");
  views::ThemeAction open;
  open.OpenColorWheel = true;
  open.ColorKey = "panel";
  open.ColorWheelAt = {100, 100, 22, 18};
  act(*pane(ids[0]), open);
  ASSERT_TRUE(a->PickerOpen());
  act(*pane(ids[1]), views::ThemeAction{});  // the other pane's (empty) action came last
  a->setThemeColor("panel", {1, 2, 3, 255});
  EXPECT_EQ(read("yours")["palette"]["panel"], "#203040");
  a->flushThemeWrites(true);
  EXPECT_EQ(read("yours")["palette"]["panel"], "#010203");
  EXPECT_EQ(read("mine")["palette"]["panel"], "#203040");
  // That pane closed: the picker's colour and the menu's pick go nowhere.
  views::ThemeAction role;
  role.OpenRolePicker = true;
  role.RolePickerAt = {20, 200, 180, 24};
  act(*pane(ids[1]), role);
  for (ui::Node* n : a->Spaces().Leaves())
    if (n->ID() == ids[1]) a->setKind(*n, kKindView3D);
  a->frame();
  a->setThemeColor("panel", {9, 9, 9, 255});
  a->stateRole(0);
  a->flushThemeWrites(true);
  EXPECT_EQ(read("yours")["palette"]["panel"], "#010203");
  EXPECT_FALSE(read("yours").contains("roles") && !read("yours")["roles"].empty());
}

TEST_F(ThemesShell, ADraggedSliderWearsEveryFrameAndWritesOnceWhenLetGo) {
  place("mine", themeFile("Mine"));
  start("mine");
  first().Select("mine");
  const std::string file = themesDir() + "/mine.json";
  const auto before = mtime(file);
  a->Ctx().SetDrag("pane1.pad", 0, 0, 0, false);
  for (int i = 1; i <= 24; ++i) {
    const uint64_t gen = uitheme::Generation();
    act(first(), number("pad", float(i)));
    EXPECT_GT(uitheme::Generation(), gen);
    EXPECT_EQ(theme::Pad, float(i));  // the window follows in its own frame
    a->frame();
    ASSERT_EQ(mtime(file), before) << "written while held, frame " << i;
  }
  rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 1);
  a->frame();
  rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 0);
  for (int i = 0; i < 5 && mtime(file) == before; ++i) a->frame();
  EXPECT_EQ(read("mine")["space"]["pad"], 24);
  const auto once = mtime(file);
  for (int i = 0; i < 3; ++i) a->frame();
  EXPECT_EQ(mtime(file), once);
}

TEST_F(ThemesShell, AColourDragWritesOnceAndACancelPutsTheFilesColourBack) {
  place("mine", themeFile("Mine"));
  start("mine");
  first().Select("mine");
  const std::string file = themesDir() + "/mine.json";
  views::ThemeAction open;
  open.OpenColorWheel = true;
  open.ColorKey = "panel";
  open.ColorWheelAt = {100, 100, 22, 18};
  // Opened and cancelled: nothing written.
  const auto before = mtime(file);
  act(first(), open);
  ASSERT_TRUE(a->PickerOpen());
  for (int i = 0; i < 3; ++i) a->frame();
  EXPECT_EQ(mtime(file), before);
  // Dragged: in memory every frame, worn, not written while open.
  for (int i = 0; i < 10; ++i) {
    a->setThemeColor("panel", {uint8_t(10 * i), 0, 0, 255});
    EXPECT_EQ(theme::Panel, (rl::Color{uint8_t(10 * i), 0, 0, 255}));
  }
  EXPECT_EQ(mtime(file), before);
  rl::InjectKey(rl::KEY_ESCAPE, 1);
  a->frame();
  rl::InjectKey(rl::KEY_ESCAPE, 0);
  a->frame();
  ASSERT_FALSE(a->PickerOpen());
  EXPECT_EQ(read("mine")["palette"]["panel"], "#203040");
  EXPECT_EQ(theme::Panel, (rl::Color{0x20, 0x30, 0x40, 255}));
  // The same colour again writes nothing.
  const auto after = mtime(file);
  act(first(), open);
  a->setThemeColor("panel", {0x20, 0x30, 0x40, 255});
  a->flushThemeWrites(true);
  EXPECT_EQ(mtime(file), after);
}

// Each bad file is refused at once with the reader's reason; the good one
// is added under its own name, selected and not worn.
TEST_F(ThemesShell, ImportReadsOnlyARegularThemeFileOfAThemesSize) {
  start();
  // Import... opens the file picker in the themes folder.
  views::ThemeAction imp;
  imp.Import = true;
  act(first(), imp);
  EXPECT_TRUE(a->DirPickerOpen());
  EXPECT_EQ(a->themeStartDir(), themesDir());
  const std::string in = dir.Path() + "/in";
  fs::create_directories(in + "/folder.json");
  std::ofstream(in + "/good.json") << themeFile("Night Wave Soft");
  std::ofstream(in + "/broken.json") << "{ not json";
  std::ofstream(in + "/newer.json") << themeFile("Newer", 99);
  std::ofstream(in + "/big.json") << themeFile("Big", 1, ", \"x\": \"" + std::string(2 << 20, 'a') + "\"");
  ASSERT_EQ(::mkfifo((in + "/fifo.json").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", in + "/zero.json");
  const struct {
    std::string_view file, status;
  } cases[] = {
      {"broken.json", "not a theme: broken.json is not valid JSON"},
      {"newer.json", "not a theme: newer.json is version 99, newer than this build understands (1)"},
      {"folder.json", "not a theme: folder.json is not a regular file"},
      {"fifo.json", "not a theme: fifo.json is not a regular file"},
      {"zero.json", "not a theme: zero.json is not a regular file"},
      {"big.json", "not a theme: big.json is too large to be a theme"},
      {"good.json", "imported Night Wave Soft"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // A pipe must not block the frame: the read runs guarded by a timeout.
    auto done = std::async(std::launch::async, [&] { a->adoptTheme(in + "/" + std::string(c.file)); });
    if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      std::ofstream unblock(in + "/fifo.json");  // lets the reader go before failing
      FAIL() << "the import blocked";
    }
    EXPECT_EQ(a->Status().rfind(c.status, 0), 0u) << a->Status();
  }
  // Its own id: the built-in's is reserved.
  EXPECT_TRUE(fs::exists(themesDir() + "/night-wave-soft-2.json"));
  for (int id : panes()) EXPECT_EQ(pane(id)->Selected(), "night-wave-soft-2");
  EXPECT_EQ(a->ThemeID(), "night-wave-soft");
  EXPECT_EQ(a->themeModel(first()).User.size(), 1u);
}

// The import browser opens in a folder that is there: the themes folder,
// made when it is missing, else home when it cannot be made.
TEST_F(ThemesShell, ImportStartsInAFolderThatExists) {
  testsupport::ScopedEnv home;
  home.Set("HOME", dir.Path());
  fs::remove_all(themesDir());
  start();
  views::ThemeAction imp;
  imp.Import = true;
  act(first(), imp);
  ASSERT_TRUE(a->DirPickerOpen());
  EXPECT_TRUE(fs::is_directory(themesDir()));
  EXPECT_EQ(a->FolderPicker().Path(), themesDir());
  EXPECT_EQ(a->FolderPicker().Err(), "") << "no red error on a missing folder";
  a->FolderPicker().Close();
  // A file in the folder's place: home instead.
  fs::remove_all(themesDir());
  std::ofstream(themesDir()) << "in the way\n";
  act(first(), imp);
  EXPECT_EQ(a->FolderPicker().Path(), dir.Path());
  EXPECT_EQ(a->FolderPicker().Err(), "");
  fs::remove(themesDir());
}

TEST_F(ThemesShell, AFullLibraryRefusesAnImportAndAFifoInTheFolderIsSkipped) {
  for (int i = 0; i < 200; ++i) place("t" + std::to_string(i), themeFile("T" + std::to_string(i)));
  ASSERT_EQ(::mkfifo((themesDir() + "/pipe.json").c_str(), 0600), 0);
  auto started = std::async(std::launch::async, [&] { start(); });
  if (started.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    std::ofstream unblock(themesDir() + "/pipe.json");
    FAIL() << "start-up blocked on a pipe in the themes folder";
  }
  started.get();
  std::ofstream(dir.Path() + "/one.json") << themeFile("One");
  a->adoptTheme(dir.Path() + "/one.json");
  EXPECT_EQ(a->Status().rfind("could not save the theme: ", 0), 0u) << a->Status();
  views::ThemeAction copy;
  copy.Copy = true;
  copy.CopyID = "organic";
  act(first(), copy);
  EXPECT_EQ(a->Status().rfind("could not save the theme: ", 0), 0u) << a->Status();
}

// Odd files in the themes folder: what does not read is left out, what
// reads keeps its values in the file and is clamped only when worn; a
// frame drawn in it neither divides by zero nor fails.
TEST_F(ThemesShell, OddThemeFilesAreLeftOutOrClampedWhenWorn) {
  place("broken", "{ \"version\": 1, ");
  place("newer", themeFile("Newer", 99));
  place("nan", themeFile("NaN", 1, ", \"space\": {\"pad\": NaN}"));
  place("nothex", themeFile("Not hex", 1, ", \"roles\": {\"ring\": \"purple\"}"));
  place("odd", themeFile("Odd", 1,
                         ", \"unknown\": 3, \"space\": {\"pad\": -5, \"swatchReach\": 0, \"gapSwatchReach\": 0, "
                         "\"rowH\": 0, \"widgetH\": 1e9}"));
  start();
  std::vector<std::string> listed;
  for (const auto& e : a->themeModel(first()).User) listed.push_back(e.ID);
  for (const char* gone : {"broken", "newer", "nan"})
    EXPECT_EQ(std::count(listed.begin(), listed.end(), gone), 0) << gone;
  ASSERT_EQ(std::count(listed.begin(), listed.end(), "odd"), 1);
  ASSERT_TRUE(a->UseTheme("odd"));
  EXPECT_EQ(theme::Pad, 0);
  EXPECT_EQ(theme::SwatchReach, 14);
  EXPECT_EQ(theme::RowH, 14);
  EXPECT_EQ(theme::WidgetH, 44);
  for (int i = 0; i < 3; ++i) a->frame();
  first().Select("odd");
  EXPECT_EQ(a->themeModel(first()).Edit.Pad, -5);  // the stored value, not the worn one
  EXPECT_EQ(read("odd")["space"]["pad"], -5);
  if (std::count(listed.begin(), listed.end(), "nothex")) {
    ASSERT_TRUE(a->UseTheme("nothex"));
    a->frame();
  }
}

// An edit of a theme that is not worn changes no theme generation, yet
// every Appearance pane shows it in the next frame.
TEST_F(ThemesShell, AnEditOfAThemeNotWornRedrawsEveryAppearancePane) {
  place("mine", themeFile("Mine"));
  start();
  for (int id : panes()) pane(id)->Select("mine");
  rl::InjectMouseMove({640, 795});  // on the status bar
  std::string seen;
  for (int i = 0; i < 40; ++i) {
    a->frame();
    seen += std::to_string(a->PanesRedrawn());
  }
  ASSERT_EQ(a->PanesRedrawn(), 0) << seen;
  const uint64_t gen = uitheme::Generation();
  act(first(), number("pad", 13));
  a->frame();
  EXPECT_EQ(uitheme::Generation(), gen);
  EXPECT_EQ(a->PanesRedrawn(), 2);
}

TEST_F(ThemesShell, AScriptedRunWritesNoConfiguration) {
  start("", true);
  views::ThemeAction wear;
  wear.Apply = true;
  wear.ApplyID = "organic";
  act(first(), wear);
  EXPECT_EQ(a->ThemeID(), "organic");
  EXPECT_EQ(activeTheme(), "");
}

}  // namespace
}  // namespace app
