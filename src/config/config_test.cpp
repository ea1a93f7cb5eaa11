/*
 * Tests of the configuration's folder lookup, loading, saving and record helpers, run against the
 * real files of a scratch home. The TempHome fixture points HOME and the XDG variables into a
 * temporary folder, so every Load and Save lands on disk where file text, permissions, kept copies
 * and stray temporaries can be checked. Full() sets every field so one round trip covers each
 * key's order and omission rules, and jq, when installed, reads the written file independently of
 * the library's own decoder. The pane-tree and Decode/Encode tests need no home and use plain
 * TEST.
 */
#include "config/config.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/test_brokenjson.h"
#include "base/file.h"
#include "base/sprintf.h"
#include "base/test_hostile.h"
#include "config/workspace.h"
#include "testsupport.h"

namespace config {
namespace {

namespace fs = std::filesystem;
using testsupport::HaveTool;
using testsupport::ListDir;
using testsupport::ShellQuote;

// A temporary home with its own XDG folders, restored afterwards.
class TempHome : public ::testing::Test {
 protected:
  // The three folders do not exist yet, which lets Folders check that locating them creates
  // nothing; env puts the variables back when the test ends.
  void SetUp() override {
    env.Set("HOME", root + "/home");
    env.Set("XDG_CONFIG_HOME", root + "/xdg-config");
    env.Set("XDG_CACHE_HOME", root + "/xdg-cache");
  }

  // ASSERT_TRUE inside a void helper only returns from the helper, so a failed write here does not
  // by itself stop the calling test.
  void WriteConfig(std::string_view text) {
    fs::create_directories(fs::path(cfgPath).parent_path());
    ASSERT_TRUE(base::WriteFileAtomic(cfgPath, text, 0644));
  }
  // "<missing>" makes an absent file compare unequal to any expected text instead of failing
  // inside the read.
  std::string ReadConfig() { return base::ReadFileText(cfgPath).value_or("<missing>"); }

  // Output of jq run on the configuration file.
  std::string Jq(const std::string& filter, const std::string& file = "") {
    std::string out;
    // The command goes through a shell, so filter and file are quoted, and stderr is merged so a
    // jq error shows up in the failed comparison.
    testsupport::Run("jq -r " + ShellQuote(filter) + " " + ShellQuote(file.empty() ? cfgPath : file) + " 2>&1", &out);
    return out;
  }

  // Members are initialized in declaration order, so tmp must come before root and cfgPath, which
  // are built from its path.
  const testsupport::TempDir tmp{"vorlie-config"};
  testsupport::ScopedEnv env;
  const std::string root = tmp.Path();
  // Where Path() should resolve while XDG_CONFIG_HOME points under root.
  const std::string cfgPath = root + "/xdg-config/vorlie/config.json";
};

// Every field holding a value that is not its zero, so every key is written.
Config Full() {
  // Every field differs from its zero value or is an explicitly set optional, so Encode writes
  // every key.
  Config c;
  c.RecentProjects = {{"/p/one", "One", "2026-01-02T15:04:05Z"}};
  c.NewProjectParent = "/p";
  c.ConfirmQuit = false;
  c.ShowLauncher = true;
  c.Lang = "de";
  c.InvertZoom = c.InvertPan = true;
  c.PanSpeed = 1.5f;
  c.PixelGrid = false;
  c.SmoothPatterns = c.ShowFPS = c.ShowModelStats = c.ExportUnlit = c.ExportPosed = true;
  c.RevealExports = false;
  c.ImageSize = 2048;
  c.ShotShape = "square";
  c.ShotTransparent = false;
  c.RecordSize = 720;
  c.RecordShape = "wide";
  c.RecordFit = false;
  c.RecordMotion = "orbit";
  c.RecordQuality = "high";
  c.RecordSource = "model";
  c.RecordBackground = "#102030";
  c.RecordSecs = 2.5f;
  c.RecordFPS = 30;
  c.RecordTurns = 0.1f;
  c.RecordLoops = 2;
  c.RecordCanvasMaxMins = 5;
  c.RecordGIF = false;
  c.RecordMP4 = c.RecordFrames = true;
  c.RecordWindowFPS = 24;
  c.RecordWindowSize = 1280;
  c.RecordWindowQuality = "low";
  c.RecordWindowMaxMins = 3;
  c.RecordWindowCursor = false;
  c.RecordWindowClicks = true;
  c.RecordKeysInFooter = true;
  c.GridStyle3D = "dots";
  c.ModelStyle3D = "clay";
  c.ShaderParams = {{"toon", {{"steps", 3}, {"edge", 0.25f}}}, {"flat", {{"gain", 1}}}};
  c.VectorRenderer = "ink";
  c.VectorParams = {{"ink", {{"width", 2}}}};
  c.Generator = "noise";
  c.GeneratorParams = {{"noise", {{"scale", 0.5f}}}};
  c.GeneratorShelves = {{"noise", {"#FF0000", "#00FF00"}}};
  WorkspaceSet s;
  // A split whose second child is another split; Leaf(2, 1) carries an option and Leaf(0) has only
  // zero values, which the jq checks below expect to be written as an empty object.
  s.Workspaces.push_back({"Paint", Split(0, 0.3f, Leaf(1), Split(1, 0.5f, Leaf(2, 1), Leaf(0)))});
  // A workspace with no name and no panes, expected to be written as {}; Active = 1 selects it.
  s.Workspaces.push_back({"", std::nullopt});
  s.Active = 1;
  s.From = "focus";
  c.Session = s;
  c.RecentLayouts = {{"focus", true}, {"mine", false}};
  c.RecentFolders = {"/a", "/b"};
  c.PickerSidebarW = 200;
  c.PickerSort = "date";
  c.PickerSortDesc = true;
  // One key binding and one mouse override, so both maps inside "keys" are written.
  c.Keys = config::Keys{{{"app.save", "Ctrl+Shift+S"}}, {{"mouse.orbit3d", "RMB"}}};
  c.ActivePalette = "sunset";
  c.ActiveTheme = "dark";
  c.GlyphFace = "Mono";
  c.RecentGlyphs = {{"A", "Mono"}, {"B", ""}};
  return c;
}

TEST_F(TempHome, Folders) {
  EXPECT_EQ(Dir().value(), root + "/xdg-config/vorlie");
  EXPECT_EQ(Path().value(), cfgPath);
  EXPECT_EQ(PalettesDir().value(), root + "/xdg-config/vorlie/palettes");
  EXPECT_EQ(MediaDir().value(), root + "/xdg-config/vorlie/media");
  EXPECT_EQ(LayoutsDir().value(), root + "/xdg-config/vorlie/layouts");
  EXPECT_EQ(ThemesDir().value(), root + "/xdg-config/vorlie/themes");
  EXPECT_EQ(CacheDir().value(), root + "/xdg-cache/vorlie");
  EXPECT_EQ(ThumbsDir().value(), root + "/xdg-cache/vorlie/thumbs");
  // Checked after all eight locators have run, so none of them may create its folder.
  EXPECT_FALSE(fs::exists(root + "/xdg-config")) << "locating a folder must not create it";

  // Unset and relative XDG variables fall back to the home folder.
  env.Unset("XDG_CONFIG_HOME");
  // A relative XDG value is ignored like an unset one, and the home's ".cache" is used instead.
  env.Set("XDG_CACHE_HOME", "relative/cache");
  EXPECT_EQ(Dir().value(), root + "/home/.config/vorlie");
  EXPECT_EQ(CacheDir().value(), root + "/home/.cache/vorlie");

  // With neither HOME nor an XDG variable, both locators fail with messages naming the missing
  // variables.
  env.Unset("HOME");
  env.Unset("XDG_CACHE_HOME");
  auto d = Path();
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error().msg, "config: locating the user config directory: neither $XDG_CONFIG_HOME nor $HOME is set");
  EXPECT_EQ(ThumbsDir().error().msg,
            "config: locating the user cache directory: neither $XDG_CACHE_HOME nor $HOME is set");
  // Load returns an error, yet LoadFailed stays false because no file was found unusable; Save
  // then reports the same locating error.
  Config c;
  EXPECT_FALSE(Load(c));
  EXPECT_FALSE(c.LoadFailed());
  EXPECT_EQ(c.Save().error().msg, d.error().msg);
}

TEST_F(TempHome, MissingFileGivesDefaults) {
  Config c;
  // Preset so the test shows that Load resets the whole record rather than merging into it.
  c.Lang = "xx";
  ASSERT_TRUE(Load(c));
  EXPECT_EQ(c.Lang, "");
  EXPECT_EQ(c.FilePath(), cfgPath);
  EXPECT_FALSE(c.LoadFailed());
  EXPECT_EQ(c.KeptNotice(), "");
  EXPECT_TRUE(c.AskBeforeQuit());
  EXPECT_EQ(c.ImageSizePx(), 1024);
  EXPECT_EQ(c.PickerSidebarWidth(), 180.0f);
  EXPECT_EQ(c.PickerSortBy(), std::make_pair(std::string("name"), false));
  EXPECT_FALSE(c.WorkspaceSet());
}

// Loading removes the temporary files of saves cut short, once they are old
// enough that no other run can still be writing them.
TEST_F(TempHome, LoadRemovesStaleTemporaries) {
  // Two names in the atomic writer's temporary pattern; only the one backdated an hour counts as
  // stale and is removed, the fresh one could belong to another run still writing.
  WriteConfig(R"({"language": "de"})");
  const std::string dir = fs::path(cfgPath).parent_path();
  const std::string old = dir + "/.config.json.tmp-0123abcd", fresh = dir + "/.config.json.tmp-89abcdef";
  ASSERT_TRUE(base::WriteFileAtomic(old, std::string_view("{")));
  ASSERT_TRUE(base::WriteFileAtomic(fresh, std::string_view("{")));
  // Both access and modification times are set to an hour ago.
  const struct timespec t[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, old.c_str(), t, 0), 0);
  Config c;
  ASSERT_TRUE(Load(c));
  EXPECT_EQ(c.Lang, "de");
  EXPECT_EQ(ListDir(dir), (std::vector<std::string>{".config.json.tmp-89abcdef", "config.json"}));
}

TEST_F(TempHome, DefaultsWriteOnlyTheVersions) {
  Config c;
  ASSERT_TRUE(Load(c));
  ASSERT_TRUE(c.Save());
  // A record with only defaults writes just the two version keys.
  EXPECT_EQ(ReadConfig(), "{\n  \"version\": 3,\n  \"appVersion\": \"0.11.0\"\n}\n");
  struct stat st {};
  ASSERT_EQ(stat(cfgPath.c_str(), &st), 0);
  // Only the permission bits are compared: the saved file is readable by its owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(TempHome, FullRoundTripKeepsKeyOrder) {
  Config c = Full();
  ASSERT_TRUE(c.Save());
  Config back;
  ASSERT_TRUE(Load(back));
  // Comparing the encoded texts instead of single fields makes any field lost or reordered by the
  // round trip show up as a text difference.
  EXPECT_EQ(Encode(back).value(), Encode(c).value());
  ASSERT_TRUE(back.Session);
  // Panes->B->A is the Leaf(2, 1) of Full(), so its option survived the file.
  EXPECT_EQ(back.Session->Workspaces[0].Panes->B->A->Opt, 1);
  EXPECT_FALSE(back.AskBeforeQuit());
  // 0.1f reads back as the same float because the writer stores floats in their shortest form.
  EXPECT_EQ(back.RecordTurns, 0.1f);

  // The skip comes after the round-trip checks, so those still run without jq.
  if (!HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  EXPECT_EQ(Jq("keys_unsorted | join(\",\")"),
            "version,appVersion,recentProjects,newProjectParent,confirmQuit,showLauncher,language,invertZoom,"
            "invertPan,panSpeed,pixelGrid,smoothPatterns,showFPS,showModelStats,exportUnlit,exportPosed,"
            "revealExports,imageSize,shotShape,shotTransparent,recordSize,recordShape,recordFit,recordMotion,"
            "recordQuality,recordSource,recordBackground,recordSecs,recordFps,recordTurns,recordLoops,"
            "recordCanvasMaxMins,recordGif,recordMp4,recordFrames,recordWindowFps,recordWindowSize,"
            "recordWindowQuality,recordWindowMaxMins,recordWindowCursor,recordWindowClicks,recordKeysInFooter,"
            "gridStyle3d,modelStyle3d,shaderParams,vectorRenderer,vectorParams,generator,generatorParams,"
            "generatorShelves,session,recentLayouts,recentFolders,pickerSidebarW,pickerSort,pickerSortDesc,keys,"
            "activePalette,activeTheme,glyphFace,recentGlyphs\n");
  // Map keys ascending, floats in their shortest form, nested omit-empty.
  EXPECT_EQ(Jq(".shaderParams | keys_unsorted | join(\",\")"), "flat,toon\n");
  // Map keys are written ascending, so "edge" precedes "steps" whatever order the record was built
  // in.
  EXPECT_EQ(Jq(".shaderParams.toon | keys_unsorted | join(\",\")"), "edge,steps\n");
  EXPECT_EQ(Jq(".recordTurns"), "0.1\n");
  // The workspace with no name and no panes writes no keys at all.
  EXPECT_EQ(Jq(".session.workspaces[1] | tojson"), "{}\n");
  // The outer split has direction 0, so "dir" is omitted, and Leaf(0) writes as {}.
  EXPECT_EQ(Jq(".session.workspaces[0].panes | tojson"),
            "{\"ratio\":0.3,\"a\":{\"kind\":1},\"b\":{\"dir\":1,\"ratio\":0.5,\"a\":{\"kind\":2,\"opt\":1},\"b\":{}}}\n");
  // A false "builtin" is left out, as is the empty face in the glyph list below.
  EXPECT_EQ(Jq(".recentLayouts | tojson"), "[{\"id\":\"focus\",\"builtin\":true},{\"id\":\"mine\"}]\n");
  EXPECT_EQ(Jq(".recentGlyphs | tojson"), "[{\"code\":\"A\",\"face\":\"Mono\"},{\"code\":\"B\"}]\n");
  EXPECT_EQ(Jq(".recentProjects[0] | keys_unsorted | join(\",\")"), "dir,title,opened\n");
}

TEST_F(TempHome, LoadingOlderAndOddFiles) {
  // Version 2 is older, so it loads; the unknown key is dropped, null counts as no session, and
  // the out-of-range numbers are kept as stored.
  WriteConfig(R"({"version": 2, "appVersion": "0.9.0", "oldSetting": [1, 2], "confirmQuit": false,
                  "imageSize": -5, "pickerSidebarW": 0, "session": null})");
  Config c;
  ASSERT_TRUE(Load(c));
  // Loading lifts the record to the current version and this build's application version.
  EXPECT_EQ(c.Version, 3);
  EXPECT_EQ(c.AppVersion, "0.11.0");
  EXPECT_FALSE(c.AskBeforeQuit());
  EXPECT_TRUE(c.LauncherAtStartup());
  // -5 and 0 fall back to 1024 and 180 through the accessors while the stored values stay.
  EXPECT_EQ(c.ImageSizePx(), 1024);
  EXPECT_EQ(c.PickerSidebarWidth(), 180.0f);
  c.SetAskBeforeQuit(true);
  ASSERT_TRUE(c.Save());
  EXPECT_EQ(ReadConfig(),
            "{\n  \"version\": 3,\n  \"appVersion\": \"0.11.0\",\n  \"confirmQuit\": true,\n  \"imageSize\": -5\n}\n");
}

// A file that exists but cannot be used: defaults for the run, the Part's
// message, and the file is kept before the first write replaces it.
TEST_F(TempHome, UnusableFileIsKeptBeforeItIsReplaced) {
  struct Case {
    const char* name;
    std::string text;
    std::string want;
  } cases[] = {
      {"newer", R"({"version": 4, "language": "de", "future": {"x": 1}})",
       "config: " + cfgPath + " is version 4, newer than this build understands (3)"},
      {"bad json", "{\"language\": \"de\",", "config: " + cfgPath + " is not valid JSON: "},
      {"wrong type", R"({"version": 3, "language": "de", "confirmQuit": "no"})",
       "config: " + cfgPath + " is not valid JSON: \"confirmQuit\" should be a boolean, not a text"},
      {"not an object", "[1, 2]", "config: " + cfgPath + " is not valid JSON: it holds a list, not an object"},
      {"bad list element", R"({"recentProjects": [{"dir": 5}]})",
       "config: " + cfgPath + " is not valid JSON: \"recentProjects[0].dir\" should be a text, not a whole number"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    // The copy kept by the previous case is removed so this case's copy is the one checked.
    fs::remove(cfgPath + ".unreadable");
    WriteConfig(tc.text);
    Config c;
    auto st = Load(c);
    ASSERT_FALSE(st);
    EXPECT_TRUE(st.error().msg.starts_with(tc.want)) << st.error().msg;
    EXPECT_TRUE(c.LoadFailed());
    EXPECT_EQ(c.Lang, "");
    EXPECT_EQ(c.FilePath(), cfgPath);
    EXPECT_EQ(ReadConfig(), tc.text) << "loading must not touch the file";

    // The first Save after a failed load keeps the old file under ".unreadable" before replacing
    // it.
    c.SetLanguage("pl");
    ASSERT_TRUE(c.Save());
    EXPECT_EQ(c.KeptUnreadable(), cfgPath + ".unreadable");
    EXPECT_EQ(c.KeptNotice(), "The old settings could not be read; they were kept as " + cfgPath + ".unreadable");
    EXPECT_EQ(base::ReadFileText(cfgPath + ".unreadable").value_or(""), tc.text);
    EXPECT_NE(ReadConfig().find("\"language\": \"pl\""), std::string::npos);

    // Later saves of the same run leave the kept copy alone.
    c.SetLanguage("es");
    // A second Save of the same run must not overwrite the kept copy with the file just written.
    ASSERT_TRUE(c.Save());
    EXPECT_EQ(base::ReadFileText(cfgPath + ".unreadable").value_or(""), tc.text);
  }
}

// Damaged files: the message is ours, names the file, and loading leaves the
// file as it was.
TEST_F(TempHome, DamagedFilesAreReportedInOurWords) {
  for (const auto& b : base::testing::kBrokenJson) {
    SCOPED_TRACE(b.label);
    WriteConfig(b.bytes);
    Config c;
    auto st = Load(c);
    ASSERT_FALSE(st);
    // Each broken sample's cause is compared in full, so the message is exactly the prefix plus
    // the library's own wording.
    EXPECT_EQ(st.error().msg, "config: " + cfgPath + " is not valid JSON: " + b.cause);
    EXPECT_EQ(ReadConfig(), b.bytes);
  }
}

TEST_F(TempHome, UnreadableFileIsKeptToo) {
  // A folder where the file should be cannot be read as a file.
  fs::create_directories(cfgPath);
  Config c;
  auto st = Load(c);
  ASSERT_FALSE(st);
  EXPECT_TRUE(st.error().msg.starts_with("config: reading " + cfgPath + ": ")) << st.error().msg;
  ASSERT_TRUE(c.Save());
  // Save keeps the folder itself under ".unreadable" and then writes a regular file at the path.
  EXPECT_TRUE(fs::is_directory(cfgPath + ".unreadable"));
  EXPECT_TRUE(fs::is_regular_file(cfgPath));
}

TEST_F(TempHome, SessionThatCannotBeReadIsDropped) {
  // 25 nested splits put the deepest leaves at depth 25: too deep.
  std::string deep = "{}";
  // Each pass wraps the tree in one more split, so after 25 passes the leftmost leaf sits under 25
  // splits.
  for (int i = 0; i < 25; ++i) deep = "{\"a\":" + deep + ",\"b\":{}}";
  WriteConfig(R"({"language": "de", "session": {"workspaces": [{"name": "x", "panes": )" + deep + "}]}}");
  Config c;
  // Load succeeds and the language is still read; only the session is dropped.
  ASSERT_TRUE(Load(c));
  EXPECT_EQ(c.Lang, "de");
  EXPECT_FALSE(c.Session);

  // A text where the pane kind should be a number also drops only the session.
  WriteConfig(R"({"language": "es", "session": {"workspaces": [{"panes": {"kind": "paint"}}]}})");
  ASSERT_TRUE(Load(c));
  EXPECT_EQ(c.Lang, "es");
  EXPECT_FALSE(c.Session);
}

TEST_F(TempHome, FilesThatAreNotPlainConfigurationsFailAtOnce) {
  fs::create_directories(fs::path(cfgPath).parent_path());
  // Four hostile files, one of them kMaxFileBytes + 1 bytes, that is 8388609 bytes, matching the
  // size in the expected message.
  const auto files = testhostile::Make(root, "config", ".json", kMaxFileBytes + 1);
  ASSERT_EQ(files.size(), 4u);
  const testhostile::Watchdog dog("config::Load on hostile files");
  for (const auto& f : files) {
    SCOPED_TRACE(f.what);
    fs::remove(cfgPath);
    // cfgPath becomes a symlink to each file; the messages show Load refusing both what is not a
    // regular file and what is too large.
    ASSERT_EQ(::symlink(f.path.c_str(), cfgPath.c_str()), 0);
    Config c;
    auto st = Load(c);
    ASSERT_FALSE(st);
    EXPECT_TRUE(c.LoadFailed());
    const bool big = std::string_view(f.what) == "an oversized file";
    EXPECT_EQ(st.error().msg, "config: reading " + cfgPath + ": " + cfgPath +
                                  (big ? " is too large to read (8388609 bytes, at most 8 MiB)" : " is not a regular file"));
  }
}

TEST_F(TempHome, IdsAndFoldersThatNameNoFileOfOursAreLeftOut) {
  // Ten entries cannot name a file: two recent projects, one recent folder, five layout ids, the
  // palette and the theme.
  WriteConfig(R"({"recentProjects": [{"dir": "/p/one"}, {"dir": "relative/two"}, {"dir": "/p/t\u0000x"}],
    "recentFolders": ["/f/ok", "../up"],
    "recentLayouts": [{"id": "mine"}, {"id": "../../x"}, {"id": "a/b"}, {"id": "/etc/passwd"}, {"id": "n\u0000ul"},
                      {"id": ".."}],
    "activePalette": "../../../Pictures/holiday", "activeTheme": "/abs/theme"})");
  Config c;
  ASSERT_TRUE(Load(c));
  ASSERT_EQ(c.RecentProjects.size(), 1u);
  EXPECT_EQ(c.RecentProjects[0].Dir, "/p/one");
  EXPECT_EQ(c.RecentFolders, std::vector<std::string>{"/f/ok"});
  ASSERT_EQ(c.RecentLayouts.size(), 1u);
  EXPECT_EQ(c.RecentLayouts[0].ID, "mine");
  EXPECT_EQ(c.ActivePalette, "");
  EXPECT_EQ(c.ActiveTheme, "");
  // The ten are counted into one notice instead of one notice each, and loading still succeeds.
  EXPECT_EQ(c.Notices, std::vector<std::string>{"config: " + cfgPath +
                                                ": 10 ids or folders that could name no file of ours were left out"});
}

TEST_F(TempHome, BindingsAndWorkspacesPastWhatAPersonMakesAreCut) {
  // 1,500 bindings of which only the first 1,000 (in key order) are read.
  std::string bindings;
  // Zero-padded ids make key order equal numeric order, so the first 1000 read are act.0000 to
  // act.0999.
  for (int i = 0; i < 1500; ++i) bindings += base::Sprintf("%s\"act.%04d\": \"Ctrl+K\"", i ? "," : "", i);
  // 100 workspaces, and a set whose second workspace brings it past the pane limit.
  std::string spaces;
  for (int i = 0; i < 100; ++i) spaces += base::Sprintf("%s{\"name\": \"w%d\"}", i ? "," : "", i);
  std::string wide = "{}";
  // Ten doublings of a two-child split give 2^10 = 1024 leaves, past the 1000-pane limit on its
  // own.
  for (int i = 0; i < 10; ++i) wide = "{\"a\":" + wide + ",\"b\":" + wide + "}";  // 1,024 leaves
  WriteConfig("{\"keys\": {\"bindings\": {" + bindings + "}}, \"session\": {\"workspaces\": [" + spaces + "]}}");
  Config c;
  ASSERT_TRUE(Load(c));
  ASSERT_TRUE(c.Keys);
  EXPECT_EQ(c.Keys->Bindings.size(), kMaxBindings);
  EXPECT_TRUE(c.Keys->Bindings.contains("act.0999"));
  EXPECT_FALSE(c.Keys->Bindings.contains("act.1000"));
  ASSERT_TRUE(c.Session);
  EXPECT_EQ(c.Session->Workspaces.size(), size_t(kMaxWorkspaces));
  // 100 workspaces are cut to kMaxWorkspaces, 64 according to the notice, and both cuts are
  // reported.
  EXPECT_EQ(c.Notices, (std::vector<std::string>{"\"session\" holds 100 workspaces; only the first 64 were read",
                                                 "\"keys.bindings\" holds more than 1000 entries; only the first 1000 were read"}));

  WriteConfig("{\"session\": {\"workspaces\": [{\"name\": \"small\", \"panes\": {\"a\": {}, \"b\": {}}}, "
              "{\"name\": \"huge\", \"panes\": " + wide + "}]}}");
  // Loading into the same record replaces its notices: only the pane notice is expected.
  ASSERT_TRUE(Load(c));
  ASSERT_TRUE(c.Session);
  // The small workspace has two panes and fits; adding the huge one would pass 1000, so the set
  // stops before it.
  ASSERT_EQ(c.Session->Workspaces.size(), 1u);
  EXPECT_EQ(c.Session->Workspaces[0].Name, "small");
  EXPECT_EQ(c.Notices, std::vector<std::string>{
                           "\"session\" holds more than 1000 panes; only its first 1 workspace was read"});
}

TEST(PaneTree, DepthLimit) {
  // A chain of splits nested through "a", each with an empty "b", ending in a leaf of kind 3 under
  // the given number of splits.
  auto chain = [](int splits) {
    std::string s;
    for (int i = 0; i < splits; ++i) s += "{\"dir\":1,\"a\":";
    s += "{\"kind\":3}";
    for (int i = 0; i < splits; ++i) s += ",\"b\":{}}";
    return base::Json::parse(s);
  };
  auto ok = PaneFromJson(chain(24));
  ASSERT_TRUE(ok) << ok.error().msg;
  const PaneLayout* n = &*ok;
  int depth = 0;
  while (n->A) n = n->A.get(), ++depth;
  // 24 splits is the deepest chain accepted; 25 is refused.
  EXPECT_EQ(depth, 24);
  EXPECT_EQ(n->Kind, 3);

  auto bad = PaneFromJson(chain(25));
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().msg, "\"panes\" nests panes deeper than 25 levels");

  // A very deep tree is refused at the limit, not walked to its end.
  auto huge = PaneFromJson(chain(500));
  EXPECT_FALSE(huge);
}

TEST(PaneTree, CopyIsDeepAndDestructionIsFlat) {
  PaneLayout a = Split(0, 0.25f, Leaf(1), Split(1, 0.75f, Leaf(2), Leaf(3)));
  PaneLayout b = a;
  b.B->A->Kind = 9;
  b.Ratio = 0.5f;
  // Changing the copy leaves the original untouched, and the subtrees are separate objects, so the
  // copy is deep.
  EXPECT_EQ(a.B->A->Kind, 2);
  EXPECT_EQ(a.Ratio, 0.25f);
  EXPECT_NE(a.B.get(), b.B.get());
  // The outer split has direction 0, so its "dir" is omitted; the inner one writes dir 1.
  EXPECT_EQ(PaneToJson(a).dump(), R"({"ratio":0.25,"a":{"kind":1},"b":{"dir":1,"ratio":0.75,"a":{"kind":2},"b":{"kind":3}}})");

  // A chain far deeper than any stack frame budget copies and frees safely.
  PaneLayout deep = Leaf(1);
  // Each pass nests the previous tree as child A, 200000 levels deep; copying and destroying such
  // a chain must not recurse once per level.
  for (int i = 0; i < 200000; ++i) deep = Split(1, 0.5f, std::move(deep), Leaf(2));
  PaneLayout copy = deep;
  EXPECT_EQ(copy.B->Kind, 2);
}

TEST_F(TempHome, RecentLists) {
  Config c;
  // Thirteen projects against a list held at 12: newest first, and p1, the oldest, is dropped.
  for (int i = 1; i <= 13; ++i) c.NoteRecentProject("/projects/p" + std::to_string(i), "P" + std::to_string(i));
  ASSERT_EQ(c.RecentProjectList().size(), 12u);
  EXPECT_EQ(c.RecentProjects.front().Dir, "/projects/p13");
  EXPECT_EQ(c.RecentProjects.back().Dir, "/projects/p2");
  // 20 characters ending in 'Z': UTC with whole seconds.
  EXPECT_EQ(c.RecentProjects.front().Opened.size(), 20u);  // 2026-01-02T15:04:05Z
  EXPECT_EQ(c.RecentProjects.front().Opened.back(), 'Z');

  // The trailing slash is cleaned away, so this matches the existing p5, which moves to the front
  // with the new title instead of being added twice.
  c.NoteRecentProject("/projects/p5/", "Five again");
  EXPECT_EQ(c.RecentProjects.size(), 12u);
  EXPECT_EQ(c.RecentProjects.front().Dir, "/projects/p5");
  EXPECT_EQ(c.RecentProjects.front().Title, "Five again");
  EXPECT_EQ(std::count_if(c.RecentProjects.begin(), c.RecentProjects.end(),
                          [](const RecentProject& p) { return p.Dir == "/projects/p5"; }),
            1);
  // Doubled slashes and a trailing "." clean to the same folder, so it is forgotten.
  c.ForgetRecentProject("/projects//p5/.");
  EXPECT_EQ(c.RecentProjects.size(), 11u);
  EXPECT_EQ(c.RecentProjects.front().Dir, "/projects/p13");

  // Relative folders change nothing.
  Config before = c;
  // Relative and empty folders are ignored by every setter, which the unchanged encoding shows.
  c.NoteRecentProject("projects/x", "X");
  c.NoteRecentProject("", "X");
  c.NoteRecentFolder("rel");
  c.SetNewProjectParent("rel/parent");
  EXPECT_EQ(Encode(c).value(), Encode(before).value());

  // Eleven folders against a list held at 10: the trailing slash is stripped and /f/1 drops off.
  for (int i = 1; i <= 11; ++i) c.NoteRecentFolder("/f/" + std::to_string(i) + "/");
  ASSERT_EQ(c.Recents().size(), 10u);
  EXPECT_EQ(c.Recents().front(), "/f/11");
  // Noting a folder already listed moves it to the front without growing the list.
  c.NoteRecentFolder("/f/5");
  EXPECT_EQ(c.Recents().front(), "/f/5");
  EXPECT_EQ(c.Recents().size(), 10u);

  // Layouts are matched on id and builtin together, so the two "focus" entries are distinct and
  // the empty id is ignored: two entries.
  c.NoteRecentLayout("focus", true);
  c.NoteRecentLayout("focus", false);
  c.NoteRecentLayout("", false);
  ASSERT_EQ(c.RecentLayoutRefs().size(), 2u);
  c.NoteRecentLayout("a", false);
  c.NoteRecentLayout("b", false);
  // The built-in "focus" moves to the front, giving focus(built-in), b, a, focus, with the other
  // "focus" last.
  c.NoteRecentLayout("focus", true);
  auto refs = c.RecentLayoutRefs();
  ASSERT_EQ(refs.size(), 4u);
  EXPECT_EQ(refs[0].ID, "focus");
  EXPECT_TRUE(refs[0].Builtin);
  EXPECT_EQ(refs[3].ID, "focus");
  EXPECT_FALSE(refs[3].Builtin);

  // With no parent stored, the start folder is a folder under the home.
  EXPECT_EQ(c.StartParent(), root + "/home/Vorlie");
  // A stored absolute parent is cleaned of doubled and trailing slashes.
  c.SetNewProjectParent("/home//art/");
  EXPECT_EQ(c.StartParent(), "/home/art");
}

TEST_F(TempHome, TuningMaps) {
  Config c;
  c.SetShaderValues("toon", {{"steps", 4}});
  c.SetGeneratorShelf("noise", {"#112233"});
  ASSERT_TRUE(c.Save());
  EXPECT_NE(ReadConfig().find("\"shaderParams\""), std::string::npos);
  EXPECT_EQ(c.ShaderValues("toon")->at("steps"), 4);
  EXPECT_FALSE(c.ShaderValues("other"));

  // Storing an empty map or shelf removes the id, and the now empty outer maps are no longer
  // written.
  c.SetShaderValues("toon", {});
  c.SetGeneratorShelf("noise", {});
  EXPECT_FALSE(c.ShaderValues("toon"));
  ASSERT_TRUE(c.Save());
  EXPECT_EQ(ReadConfig().find("shaderParams"), std::string::npos);
  EXPECT_EQ(ReadConfig().find("generatorShelves"), std::string::npos);
}

TEST_F(TempHome, WorkspaceSetAccessor) {
  Config c;
  WorkspaceSet empty;
  empty.From = "focus";
  // A set without workspaces is stored, with its From, but reads as none through WorkspaceSet().
  c.SetWorkspaceSet(empty);
  ASSERT_TRUE(c.Session);
  EXPECT_EQ(c.Session->From, "focus");
  EXPECT_FALSE(c.WorkspaceSet()) << "a set without workspaces counts as none";
  WorkspaceSet s;
  s.Workspaces.push_back({"One", Leaf(4)});
  c.SetWorkspaceSet(s);
  ASSERT_TRUE(c.WorkspaceSet());
  EXPECT_EQ(c.WorkspaceSet()->Workspaces[0].Panes->Kind, 4);
}

TEST_F(TempHome, FailedSaveKeepsTheRecord) {
  Config c;
  ASSERT_TRUE(Load(c));
  // A non-empty folder occupies the file's place, so replacing it fails.
  fs::create_directories(cfgPath + "/x");  // the file's place is taken by a folder
  c.SetLanguage("de");
  auto st = c.Save();
  ASSERT_FALSE(st);
  EXPECT_TRUE(st.error().msg.starts_with("config: replacing " + cfgPath)) << st.error().msg;
  // A failed Save keeps the record as changed and leaves no temporary file in the folder.
  EXPECT_EQ(c.LanguageCode(), "de");
  EXPECT_EQ(ListDir(fs::path(cfgPath).parent_path()), std::vector<std::string>{"config.json"});
}

TEST(Decode, NonFiniteValuesAreNotWritten) {
  Config c;
  c.PanSpeed = std::numeric_limits<float>::infinity();
  // Encode refuses a non-finite float instead of writing it.
  EXPECT_FALSE(Encode(c));
  // Numbers beyond a 32-bit float or an int are refused on reading.
  EXPECT_FALSE(Decode(R"({"panSpeed": 1e300})", "c.json"));
  // Beyond an int; the next line is a fraction where a whole number is expected.
  EXPECT_FALSE(Decode(R"({"imageSize": 99999999999})", "c.json"));
  EXPECT_FALSE(Decode(R"({"imageSize": 1.5})", "c.json"));
  // A bare null decodes, while a list at the top level is refused as not an object.
  EXPECT_TRUE(Decode("null", "c.json"));
}

}  // namespace
}  // namespace config
