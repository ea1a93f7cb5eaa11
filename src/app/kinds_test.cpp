// Kind numbers are written in one place: a second copy of a number goes
// stale the day a slot is renumbered or a file is copied from another pane.
// The colour picker's targets and the kinds' icons are written by name too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/kindrow.h"
#include "app/kinds.h"
#include "i18n/i18n.h"
#include "testsupport.h"

namespace app {
namespace {

// Whether a line holds a digit and one of the words: every pattern below
// needs a number and one of its words, and these looks are far quicker than
// a regular expression.
bool mayMatch(const std::string& line, std::initializer_list<std::string_view> words) {
  if (line.find_first_of("0123456789") == std::string::npos) return false;
  for (std::string_view w : words)
    if (line.find(w) != std::string::npos) return true;
  return false;
}

// A constant that names a kind by its number, or an enumeration over kinds.
bool definesKindNumber(const std::string& line) {
  static const std::regex constant(R"(\b(constexpr|const)\s+((app::)?Kind\s+\w+|int\s+kKind\w*)\s*=\s*[0-9])");
  static const std::regex enumeration(R"(\benum\b[^{;]*:\s*(app::)?Kind\b)");
  if (line.find("Kind") == std::string::npos) return false;  // the regular expressions are slow
  return std::regex_search(line, constant) || std::regex_search(line, enumeration);
}

TEST(Kinds, NumberPatternFindsCopies) {
  const struct {
    const char* line;
    bool copy;
  } cases[] = {
      {"constexpr Kind kKindBones = 20;", true},
      {"inline constexpr Kind kKindMedia = 10;", true},
      {"static constexpr app::Kind kCredits = 16, kBones = 20;", true},
      {"const Kind kKeys=11;", true},
      {"constexpr int kKindLayout = 9;", true},
      {"enum : Kind { Canvas = 0, View3D = 1 };", true},
      {"enum slots : app::Kind { A = 0 };", true},
      {"for (Kind k = 0; k < kKinds; ++k) {", false},
      {"constexpr Kind kDefault = kKindCanvas;", false},
      {"inline constexpr int kPaneKinds = 23;", false},
      {"Kind kind = 0;", false},
      {"constexpr int kW = 7;", false},
  };
  for (const auto& c : cases) EXPECT_EQ(definesKindNumber(c.line), c.copy) << c.line;
}

// A kind written as a bare number where a named slot belongs: in a call
// that takes a kind, or assigned to a pane's kind.
bool passesKindNumber(const std::string& line) {
  static const std::regex call(
      R"(\b(NewTree|setKind|focusPane|popOutPane|openHelp|NewLoosePane|SetRoot|Kind)\((\s*[^,()]+,)?\s*[0-9]+\s*[,)])");
  static const std::regex record(R"(\b(eachPaneState<[^>]*>|For|Find|Put|Split)\((\s*([^,()]|\([^()]*\))+,)+\s*[0-9]+\s*\))");
  static const std::regex field(R"((->|\.)Kind\s*(=|==|!=)\s*[0-9]+\s*[;)])");
  if (!mayMatch(line, {"NewTree", "setKind", "focusPane", "popOutPane", "openHelp", "NewLoosePane", "SetRoot", "Kind",
                       "eachPaneState", "For(", "Find(", "Put(", "Split("}))
    return false;
  return std::regex_search(line, call) || std::regex_search(line, record) || std::regex_search(line, field);
}

// The lines of text with a numbered case in a switch over a value of some
// type: a variable declared with the type in the same text (declared
// captures its name), or an expression asked matches.
std::vector<int> numberedCases(const std::string& text, std::string_view type, const std::regex& declared,
                               const std::regex& asked) {
  static const std::regex open(R"(\bswitch\s*\((.*)\)\s*\{)");
  static const std::regex numbered(R"(\bcase\s+-?[0-9]+\s*:)");
  if (text.find("switch") == std::string::npos) return {};
  std::vector<std::string> lines;
  std::set<std::string> kinds;
  {
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
      lines.push_back(l);
      if (l.find(type) == std::string::npos) continue;
      for (std::sregex_iterator it(l.begin(), l.end(), declared), end; it != end; ++it) kinds.insert((*it)[1]);
    }
  }
  std::vector<int> out;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::smatch m;
    if (lines[i].find("switch") == std::string::npos || !std::regex_search(lines[i], m, open)) continue;
    const std::string on = m[1];
    if (!kinds.contains(on) && !std::regex_search(on, asked)) continue;
    int depth = 0;
    for (size_t j = i; j < lines.size(); ++j) {
      if (std::regex_search(lines[j], numbered)) out.push_back(int(j) + 1);
      for (char c : lines[j]) depth += c == '{' ? 1 : c == '}' ? -1 : 0;
      if (depth <= 0) break;
    }
  }
  return out;
}

// A switch over a pane kind: a variable declared as a Kind, a node's Kind or
// a kind asked of something (Kind()).
std::vector<int> numberedKindCases(const std::string& text) {
  static const std::regex declared(R"(\b(?:app::)?Kind\s+(\w+))");
  static const std::regex nodeKind(R"(^\w+(\.|->)Kind(\(\))?$|^\w*[kK]ind\(\)$)");
  return numberedCases(text, "Kind", declared, nodeKind);
}

// A colour target written as a number: a constant or a cast of one, handed
// to the picker's Open, compared with or stored as a target, or a row asked
// by number. Only the picker's header names the targets.
bool numberedTarget(const std::string& line) {
  static const std::regex constant(
      R"(\b(constexpr|const)\s+((views::)?ColorTarget\s+\w+|int\s+k\w*Target\w*)\s*=\s*-?[0-9])");
  static const std::regex cast(R"(\b(views::)?ColorTarget\s*[({]\s*-?[0-9]|_cast<\s*(views::)?ColorTarget\s*>\s*\(\s*-?[0-9])");
  // The picker's Open: on something named a picker, or with a braced anchor.
  static const std::regex open(
      R"(\b(\w*[pP]icker\w*(\(\))?|cp)\s*(\.|->)\s*Open\(\s*-?[0-9]|\bOpen\(\s*-?[0-9]+\s*,\s*\{)");
  static const std::regex compared(
      R"(\b(Edits|colorRouteOf|SlotOf|color(Into|KeptIn|CancelledIn|DoneIn)\w+)\(\s*-?[0-9]|\bTarget\(\)\s*(==|!=|,)\s*-?[0-9]|kColorRoutes\s*\[\s*[0-9])");
  if (!mayMatch(line, {"Target", "Open(", "Edits", "colorRoute", "SlotOf", "color", "kColorRoutes"})) return false;
  return std::regex_search(line, constant) || std::regex_search(line, cast) || std::regex_search(line, open) ||
         std::regex_search(line, compared);
}

// A switch over a colour target: a variable declared as one, or a target
// asked of something.
std::vector<int> numberedTargetCases(const std::string& text) {
  static const std::regex declared(R"(\b(?:views::)?ColorTarget\s+(\w+))");
  static const std::regex asked(R"(^(int\()?(\w+(\.|->))?([tT]arget_?)(\(\))?\)?$)");
  return numberedCases(text, "ColorTarget", declared, asked);
}

// An icon written as a number in a kind's row; ui/icons.h names them all.
bool numberedIcon(const std::string& line) {
  static const std::regex field(R"(\.icon\s*=\s*-?[0-9]+\s*[,;}])");
  if (!mayMatch(line, {".icon"})) return false;
  return std::regex_search(line, field);
}

TEST(Kinds, NumberedTargetsAndIconsAreFound) {
  const struct {
    const char* line;
    bool numbered;
  } targets[] = {
      {"constexpr views::ColorTarget kTargetRecord = 5;", true},
      {"static constexpr ColorTarget kShelf = 6;", true},
      {"constexpr int kShelfTarget = 6;", true},
      {"picker_.Open(4, {a.WheelAt.x, a.WheelAt.y + a.WheelAt.height}, c);", true},
      {"picker_.Open(3, at, c);", true},
      {"cp.Open(1, {300, 150}, {200, 100, 50, 255});", true},
      {"p.Open(0, {0, 0}, {10, 20, 30, 255});", true},
      {"a->Picker().Open(2, at, c);", true},
      {"picker_.Open(views::ColorTarget(5), at, c);", true},
      {"picker_.Open(static_cast<views::ColorTarget>(3), at, c);", true},
      {"if (picker_.IsOpen() && picker_.Target() == 4) return;", true},
      {"EXPECT_EQ(a->Picker().Target(), 1) << \"the second colour\";", true},
      {"picker_.Edits(3)", true},
      {"const colorRoute* r = kColorRoutes[6];", true},
      {"colorRouteOf(0)->title", true},
      {"a->colorIntoRecord(5, views::ParseRecordBackground(\"check\"));", true},
      {"a->colorKeptInShader(3, {0, 255, 0, 255});", true},
      {"picker_.Open(views::ColorTarget::Shader, {a.WheelAt.x, a.WheelAt.y}, c);", false},
      {"if (picker_.Edits(views::ColorTarget::Record)) return;", false},
      {"EXPECT_EQ(a->Picker().Target(), views::ColorTarget::Second);", false},
      {"Open(16, 16);", false},  // a panel's own Open
      {"fontPicker_.Open(m.Faces, doc_->Tool.GlyphFace);", false},
      {"for (int i = 0; i < views::kColorTargets; ++i) {", false},
      {"if (v.Target != 0) w.Key(\"target\").Int(v.Target);", false},  // a glTF morph target
  };
  for (const auto& c : targets) EXPECT_EQ(numberedTarget(c.line), c.numbered) << c.line;

  const struct {
    const char* text;
    std::vector<int> lines;
  } switches[] = {
      {"std::string_view title(ColorTarget t) {\n  switch (t) {\n    case 1: return \"a\";\n    default: return \"b\";\n  }\n}",
       {3}},
      {"switch (picker_.Target()) {\n  case 3:\n    break;\n}", {2}},
      {"switch (int(r.Target)) {\n  case 5: break;\n}", {2}},
      {"switch (t) {\n  case ColorTarget::Shader: break;\n}", {}},
      {"switch (job.kind) {\n  case 1: break;\n}", {}},
  };
  for (const auto& c : switches) EXPECT_EQ(numberedTargetCases(c.text), c.lines) << c.text;

  const struct {
    const char* line;
    bool numbered;
  } icons[] = {
      {"    .icon = 62,", true},
      {"constinit const kindRow r{.kind = kKindMedia, .icon = 62};", true},
      {"    .icon = ui::IconPicture,", false},
      {"  ui::Icon icon = 0;  // by its name in ui/icons.h", false},
      {"m.Items.push_back(ui::MenuItem{kindName(k), k, kindIcon(k), k == current});", false},
  };
  for (const auto& c : icons) EXPECT_EQ(numberedIcon(c.line), c.numbered) << c.line;
}

TEST(Kinds, NumberedKindsInCallsAndSwitchesAreFound) {
  const struct {
    const char* line;
    bool bare;
  } calls[] = {
      {"a->setActiveTree(a->Spaces().NewTree(15));", true},
      {"a->setKind(*n, 1);", true},
      {"a->focusPane(2);", true},
      {"a->popOutPane(0);", true},
      {"x.eachPaneState<views::KeysState>(Kind(11), fn);", true},
      {"a->PaneStates().For(leaf->ID(), 16)", true},
      {"t.Split(t.Root.get(), 0, 19);", true},
      {"p.A->Kind = 3;", true},
      {"if (n->Kind == 18) return;", true},
      {"a->openHelp(7, at, false, screen);", true},
      {"a->setActiveTree(a->Spaces().NewTree(kKindExport));", false},
      {"t.Split(t.Root.get(), 0, kKindRecorder);", false},
      {"t->Split(at, 1, r.kind)", false},
      {"a->openHelp(-1, at, true, screen);", false},  // the application's own card
      {"p.kind = 1;  // the 3D view's picture, not a pane", false},
      {"d->Tool.Kind = doc::ToolKind(42);", false},
      {"EXPECT_EQ(String(ToolKind(7)), \"?\");", false},
      {"a->ShowWorkspaces(2);", false},
      {R"x(start(true, "", R"({"kind": 18})");)x", false},  // the file format keeps numbers
  };
  for (const auto& c : calls) EXPECT_EQ(passesKindNumber(c.line), c.bare) << c.line;

  const struct {
    const char* text;
    std::vector<int> lines;
  } switches[] = {
      {"bool helpFor(int kind, Kind k) {\n  switch (k) {\n    case 0: return true;\n    case kKindBones: break;\n  }\n}",
       {3}},
      {"void f(ui::Node* n) {\n  switch (n->Kind) {\n    case 18: break;\n  }\n}", {3}},
      {"switch (popout_.Kind()) {\n  case 2:\n    break;\n}", {2}},
      {"Kind k = 0;\nswitch (kindIndex(k)) {\n  case 1: return 0;\n}", {}},
      {"switch (job.kind) {\n  case 1: break;\n}", {}},
      {"switch (d.Tool.Kind) {\n  case doc::ToolKind::Brush: break;\n}", {}},
      {"Kind k = 0;\nswitch (k) {\n  case kKindCanvas: return keys::CtxCanvas2D;\n}", {}},
  };
  for (const auto& c : switches) EXPECT_EQ(numberedKindCases(c.text), c.lines) << c.text;
}

// Every number the patterns above find in the sources under root (src,
// tests, bench and fuzz), as "file:line: what" lines. The kinds' header
// names the kinds and the picker's header the targets; files counts the
// sources read.
std::vector<std::string> numbersIn(const std::filesystem::path& root, int* files) {
  namespace fs = std::filesystem;
  const fs::path kindsHome = root / "src" / "app" / "kinds.h";
  const fs::path targetsHome = root / "src" / "views" / "dialogs" / "colorpicker.h";
  std::vector<std::string> found;
  *files = 0;
  for (const char* top : {"src", "tests", "bench", "fuzz"}) {
    if (!fs::is_directory(root / top)) continue;
    for (const auto& e : fs::recursive_directory_iterator(root / top)) {
      const fs::path& p = e.path();
      if (!e.is_regular_file() || (p.extension() != ".h" && p.extension() != ".cpp")) continue;
      // This file holds copies on purpose, as cases of the patterns.
      if (p.filename() == "kinds_test.cpp") continue;
      const bool kindsHere = fs::exists(kindsHome) && fs::equivalent(p, kindsHome);
      const bool targetsHere = fs::exists(targetsHome) && fs::equivalent(p, targetsHome);
      ++*files;
      const std::string where = fs::relative(p, root).string();
      // The packages under the shell (the split tree, the configuration and
      // the layouts) hold kinds as the stored numbers, without their names.
      const bool tree = where.starts_with("src/ui/") || where.starts_with("src/config/") || where.starts_with("src/layout/");
      std::ifstream in(p);
      std::stringstream text;
      text << in.rdbuf();
      std::istringstream lines(text.str());
      std::string line;
      const auto at = [&](int n) { return where + ":" + std::to_string(n) + ": "; };
      for (int n = 1; std::getline(lines, line); ++n) {
        if (!kindsHere && definesKindNumber(line)) found.push_back(at(n) + "a kind number: " + line);
        if (!kindsHere && !tree && passesKindNumber(line)) found.push_back(at(n) + "a bare kind: " + line);
        if (!targetsHere && numberedTarget(line)) found.push_back(at(n) + "a numbered colour target: " + line);
        if (numberedIcon(line)) found.push_back(at(n) + "a numbered icon: " + line);
      }
      if (!kindsHere && !tree)
        for (int n : numberedKindCases(text.str())) found.push_back(at(n) + "a numbered case over a kind");
      if (!targetsHere)
        for (int n : numberedTargetCases(text.str())) found.push_back(at(n) + "a numbered case over a colour target");
    }
  }
  return found;
}

TEST(Kinds, NumbersOnlyInTheirHeader) {
  int files = 0;
  const std::vector<std::string> found = numbersIn(VORLIE_SOURCE_DIR, &files);
  EXPECT_GT(files, 100) << "the sources were not found under " << VORLIE_SOURCE_DIR;
  for (const std::string& f : found) ADD_FAILURE() << "outside its header: " << f;
}

// The scan over a small tree: the headers may name their numbers, a family's
// file may not, whichever folder it sits in.
TEST(Kinds, TheScanFindsANumberInAFamilyButNotInItsHeader) {
  testsupport::TempDir t;
  namespace fs = std::filesystem;
  const auto write = [&](const std::string& rel, const std::string& text) {
    const fs::path p = fs::path(t.Path()) / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  };
  write("src/app/kinds.h", "inline constexpr Kind kKindBones = 20;\n");
  write("src/views/dialogs/colorpicker.h", "inline constexpr int kColorTargets = 7;\n");
  write("src/app/shelf/shelf.cpp",
        "void App::openShelf(rl::Rectangle at) {\n  picker_.Open(6, {at.x, at.y}, c);\n}\n");
  write("src/app/shelf/kind.cpp", "constinit const kindRow kShelfRow{\n    .kind = kKindShelf,\n    .icon = 31,\n};\n");
  write("tests/shelf_test.cpp", "TEST(Shelf, Opens) {\n  EXPECT_EQ(a->Picker().Target(), 6);\n}\n");
  write("src/app/setup/keys.cpp", "  eachPaneState<views::KeysState>(kKindKeys, fn);\n");
  int files = 0;
  std::vector<std::string> found = numbersIn(t.Path(), &files);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(files, 6);
  EXPECT_EQ(found, (std::vector<std::string>{
                       "src/app/shelf/kind.cpp:3: a numbered icon:     .icon = 31,",
                       "src/app/shelf/shelf.cpp:2: a numbered colour target:   picker_.Open(6, {at.x, at.y}, c);",
                       "tests/shelf_test.cpp:2: a numbered colour target:   EXPECT_EQ(a->Picker().Target(), 6);",
                   }));
}

// Each family fills in its own rows: a row listed in the wrong slot, or one
// with a half-filled entry, would show one kind's body or card under
// another's name.
TEST(Kinds, RowsCoverEverySlotOnceInOrder) {
  i18n::Set("en");
  std::vector<std::string_view> slugs;
  for (Kind k = 0; k < kKinds; ++k) {
    const kindRow* row = kindRowOf(k);
    ASSERT_NE(row, nullptr) << k;
    EXPECT_EQ(row->kind, k) << "the row in slot " << k << " is another kind's";
    if (!knownKind(k)) {
      EXPECT_TRUE(row->slug.empty() && row->name.empty() && !row->make && !row->body && !row->help) << k;
      continue;
    }
    EXPECT_FALSE(row->slug.empty()) << k;
    EXPECT_NE(row->icon, 0) << k;
    // Every kind shows something: a body, made from its record or making it.
    EXPECT_NE(row->body, nullptr) << k;
    EXPECT_GT(row->popout.w, 0) << k;
    ASSERT_NE(row->help, nullptr) << k;
    EXPECT_EQ(row->help().Title, row->name) << "the help card of " << row->slug;
    slugs.push_back(row->slug);
  }
  std::sort(slugs.begin(), slugs.end());
  EXPECT_EQ(std::adjacent_find(slugs.begin(), slugs.end()), slugs.end()) << "two kinds share a written name";
  EXPECT_EQ(kindRowOf(-1), nullptr);
  EXPECT_EQ(kindRowOf(kKinds), nullptr);
}

// Live kinds are drawn past the redraw memo; the camera's followers are the
// ones orbitOf answers for. A kind live by its picture has a camera to
// compare the picture with and says what the picture shows (its scene key);
// a kind that moves by itself is drawn through the memo, which asks it.
TEST(Kinds, LiveAndCameraKinds) {
  std::vector<Kind> live, pictures, cameras, keyed, moving;
  for (const kindRow* row : kKindRows) {
    if (row->live != kindLive::Memo) live.push_back(row->kind);
    if (row->live == kindLive::Picture) pictures.push_back(row->kind);
    if (row->camera) cameras.push_back(row->kind);
    if (row->sceneKey) keyed.push_back(row->kind);
    if (row->moving) moving.push_back(row->kind);
  }
  EXPECT_EQ(live, (std::vector<Kind>{kKindView3D, kKindDeck, kKindRig3D}));
  EXPECT_EQ(pictures, (std::vector<Kind>{kKindView3D, kKindRig3D}));
  EXPECT_EQ(cameras, (std::vector<Kind>{kKindView3D, kKindDeck, kKindRig3D}));
  EXPECT_EQ(keyed, pictures);
  EXPECT_EQ(moving, (std::vector<Kind>{kKindRecorder}));
  EXPECT_EQ(kindLiveOf(-1), kindLive::Memo);
}

// The kind menu and the setup tiles take their order from kinds.h's lists:
// every kind a user can choose is in exactly one group, the choose card
// and the retired slot in none, and the tiles are the SETUP group's kinds.
TEST(Kinds, TheMenuOffersEveryKindOnce) {
  std::vector<Kind> offered;
  for (const kindMenuGroup& g : kKindMenu) {
    EXPECT_FALSE(g.kinds.empty()) << g.name;
    offered.insert(offered.end(), g.kinds.begin(), g.kinds.end());
  }
  std::vector<Kind> want;
  for (Kind k = 0; k < kKinds; ++k)
    if (knownKind(k) && k != kKindChoose) want.push_back(k);
  std::sort(offered.begin(), offered.end());
  EXPECT_EQ(offered, want);
  EXPECT_EQ(kindsOf(kindMenu::Setup).size(), std::size(kSetupTiles));
  for (const Kind k : kSetupTiles)
    EXPECT_NE(std::ranges::find(kindsOf(kindMenu::Setup), k), kindsOf(kindMenu::Setup).end()) << kindSlug(k);
}

}  // namespace
}  // namespace app
