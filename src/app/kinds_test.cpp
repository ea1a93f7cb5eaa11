// Kind numbers are written in one place: a second copy of a number goes
// stale the day a slot is renumbered or a file is copied from another pane.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/kindrow.h"
#include "app/kinds.h"
#include "i18n/i18n.h"

namespace app {
namespace {

// A constant that names a kind by its number, or an enumeration over kinds.
bool definesKindNumber(const std::string& line) {
  static const std::regex constant(R"(\b(constexpr|const)\s+((app::)?Kind\s+\w+|int\s+kKind\w*)\s*=\s*[0-9])");
  static const std::regex enumeration(R"(\benum\b[^{;]*:\s*(app::)?Kind\b)");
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
  return std::regex_search(line, call) || std::regex_search(line, record) || std::regex_search(line, field);
}

// The lines of text with a numbered case in a switch over a pane kind: a
// variable declared as a Kind in the same text, a node's Kind or a kind
// asked of something (Kind()).
std::vector<int> numberedKindCases(const std::string& text) {
  static const std::regex declared(R"(\b(?:app::)?Kind\s+(\w+))");
  static const std::regex open(R"(\bswitch\s*\((.*)\)\s*\{)");
  static const std::regex numbered(R"(\bcase\s+-?[0-9]+\s*:)");
  static const std::regex nodeKind(R"(^\w+(\.|->)Kind(\(\))?$|^\w*[kK]ind\(\)$)");
  std::vector<std::string> lines;
  std::set<std::string> kinds;
  {
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
      lines.push_back(l);
      for (std::sregex_iterator it(l.begin(), l.end(), declared), end; it != end; ++it) kinds.insert((*it)[1]);
    }
  }
  std::vector<int> out;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::smatch m;
    if (!std::regex_search(lines[i], m, open)) continue;
    const std::string on = m[1];
    if (!kinds.contains(on) && !std::regex_search(on, nodeKind)) continue;
    int depth = 0;
    for (size_t j = i; j < lines.size(); ++j) {
      if (std::regex_search(lines[j], numbered)) out.push_back(int(j) + 1);
      for (char c : lines[j]) depth += c == '{' ? 1 : c == '}' ? -1 : 0;
      if (depth <= 0) break;
    }
  }
  return out;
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

TEST(Kinds, NumbersOnlyInTheirHeader) {
  namespace fs = std::filesystem;
  const fs::path root = VORLIE_SOURCE_DIR;
  const fs::path home = root / "src" / "app" / "kinds.h";
  std::vector<std::string> found;
  int files = 0;
  for (const char* top : {"src", "tests", "bench", "fuzz"}) {
    if (!fs::is_directory(root / top)) continue;
    for (const auto& e : fs::recursive_directory_iterator(root / top)) {
      const fs::path& p = e.path();
      if (!e.is_regular_file() || (p.extension() != ".h" && p.extension() != ".cpp")) continue;
      // This file holds copies on purpose, as cases of the patterns.
      if (fs::equivalent(p, home) || p.filename() == "kinds_test.cpp") continue;
      ++files;
      const std::string where = fs::relative(p, root).string();
      // The packages under the shell (the split tree, the configuration and
      // the layouts) hold kinds as the stored numbers, without their names.
      const bool tree = where.starts_with("src/ui/") || where.starts_with("src/config/") || where.starts_with("src/layout/");
      std::ifstream in(p);
      std::stringstream text;
      text << in.rdbuf();
      std::istringstream lines(text.str());
      std::string line;
      for (int n = 1; std::getline(lines, line); ++n) {
        if (definesKindNumber(line)) found.push_back(where + ":" + std::to_string(n) + ": a kind number: " + line);
        if (!tree && passesKindNumber(line)) found.push_back(where + ":" + std::to_string(n) + ": a bare kind: " + line);
      }
      if (!tree)
        for (int n : numberedKindCases(text.str())) found.push_back(where + ":" + std::to_string(n) + ": a numbered case");
    }
  }
  EXPECT_GT(files, 100) << "the sources were not found under " << root;
  for (const std::string& f : found) ADD_FAILURE() << "outside src/app/kinds.h: " << f;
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
// compare the picture with.
TEST(Kinds, LiveAndCameraKinds) {
  std::vector<Kind> live, pictures, cameras;
  for (const kindRow* row : kKindRows) {
    if (row->live != kindLive::Memo) live.push_back(row->kind);
    if (row->live == kindLive::Picture) pictures.push_back(row->kind);
    if (row->camera) cameras.push_back(row->kind);
  }
  EXPECT_EQ(live, (std::vector<Kind>{kKindView3D, kKindDeck, kKindRig3D}));
  EXPECT_EQ(pictures, (std::vector<Kind>{kKindView3D, kKindRig3D}));
  EXPECT_EQ(cameras, (std::vector<Kind>{kKindView3D, kKindDeck, kKindRig3D}));
  EXPECT_EQ(kindLiveOf(-1), kindLive::Memo);
}

}  // namespace
}  // namespace app
