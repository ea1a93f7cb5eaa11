// The ties between families no include shows: a family's sources calling
// another family's App members. Each family may call only the families
// ties.txt (beside this test) lets it, and no two families call each other
// unless the file names the pair as one that still does. A new tie is a
// line in ties.txt, seen in review; a tie that turns two-way fails with both
// files named. Checked on the sources; the scan is tried on a small tree first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/test_source.h"
#include "testsupport.h"

namespace app {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Where a family first calls a member of another.
struct tie {
  std::string file;  // relative to src/app
  int line = 0;
  std::string member;
};
using tieMap = std::map<std::pair<std::string, std::string>, tie>;

bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The names a line calls, or takes the address of, as a member of App: a
// name followed by "(" that no ".", "->" or "::" qualifies (an App member
// calls another unqualified), "App::name(" and "&App::name".
std::vector<std::string> memberUses(const std::string& line) {
  std::vector<std::string> out;
  for (size_t i = 0; i < line.size();) {
    if (!identChar(line[i]) || std::isdigit(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    const size_t from = i;
    while (i < line.size() && identChar(line[i])) ++i;
    const std::string name = line.substr(from, i - from);
    size_t after = i;
    while (after < line.size() && line[after] == ' ') ++after;
    const bool called = after < line.size() && line[after] == '(';
    size_t before = from;
    while (before > 0 && line[before - 1] == ' ') --before;
    const std::string_view pre(line.data(), before);
    const bool viaApp = pre.ends_with("App::") && (before == 5 || (before > 5 && !identChar(line[before - 6])));
    const bool qualified = pre.ends_with(".") || pre.ends_with("->") || (pre.ends_with("::") && !viaApp);
    static const std::set<std::string> keywords = {"if", "for", "while", "switch", "return", "sizeof", "catch"};
    if (qualified || keywords.contains(name)) continue;
    if (called || (viaApp && pre.ends_with("&App::"))) out.push_back(name);
  }
  return out;
}

TEST(Ties, UsesAreUnqualifiedCallsAndAppNames) {
  const struct {
    const char* line;
    std::vector<std::string> uses;
  } cases[] = {
      {"  showPane(kKindMedia);", {"showPane"}},
      {"  if (const auto* p = findPane(k)) openHelp (p->kind);", {"findPane", "openHelp"}},
      {"  picker_.Open(target, at);", {}},
      {"  d->Layers(); ctx_ . Begin();", {}},
      {"  views::Ground(g); std::max(a, b);", {}},
      {"  .process = &App::processMediaMenus,", {"processMediaMenus"}},
      {"  App::showPane(k);", {"showPane"}},
      {"  MyApp::showPane(k);", {}},
      {"  auto f = [this] { return prefs().Grid; };", {"prefs"}},
  };
  for (const auto& c : cases) EXPECT_EQ(memberUses(c.line), c.uses) << c.line;
}

// The first call of each family into each other family, over the sources of
// appDir's folders that have a members.h. A name the shell (app.h) declares
// is the shell's wherever else it appears.
tieMap scanTies(const fs::path& appDir) {
  std::map<std::string, std::set<std::string>> owners;  // member -> families
  const std::set<std::string> shell = declaredMembers(codeOnly(readAll(appDir / "app.h")));
  std::vector<std::string> families;
  for (const auto& e : fs::directory_iterator(appDir))
    if (e.is_directory() && fs::exists(e.path() / "members.h")) {
      const std::string f = e.path().filename().string();
      families.push_back(f);
      for (const std::string& m : declaredMembers(codeOnly(readAll(e.path() / "members.h"))))
        if (!shell.contains(m)) owners[m].insert(f);
    }
  tieMap ties;
  for (const std::string& f : families) {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(appDir / f)) {
      const std::string name = e.path().filename().string();
      if (e.is_regular_file() && name.ends_with(".cpp") && !name.ends_with("_test.cpp")) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
      std::istringstream code(codeOnly(readAll(p)));
      std::string line;
      for (int n = 1; std::getline(code, line); ++n)
        for (const std::string& m : memberUses(line)) {
          const auto o = owners.find(m);
          if (o == owners.end()) continue;
          for (const std::string& to : o->second)
            if (to != f) ties.try_emplace({f, to}, tie{fs::relative(p, appDir).string(), n, m});
        }
    }
  }
  return ties;
}

// ties.txt: "family -> the families it may call", and "both: a b" for a
// pair that may call each other; "#" starts a comment.
struct allowance {
  std::map<std::string, std::set<std::string>> calls;
  std::set<std::pair<std::string, std::string>> both;
};

allowance parseAllowance(const std::string& text) {
  allowance a;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string first, arrow;
    if (!(words >> first)) continue;
    if (first == "both:") {
      std::string x, y;
      words >> x >> y;
      a.both.insert(std::minmax(x, y));
      continue;
    }
    words >> arrow;
    for (std::string to; words >> to;) a.calls[first].insert(to);
  }
  return a;
}

// Every tie the allowance does not hold, every two-way pair it does not
// name, and every allowance no source uses any more.
std::vector<std::string> tieFaults(const tieMap& ties, const allowance& a) {
  std::vector<std::string> faults;
  const auto at = [](const tie& t) { return "src/app/" + t.file + ":" + std::to_string(t.line); };
  for (const auto& [pair, t] : ties) {
    const auto& [from, to] = pair;
    const auto allowed = a.calls.find(from);
    if (allowed == a.calls.end() || !allowed->second.contains(to))
      faults.push_back(at(t) + ": " + from + "/ calls App::" + t.member + " of " + to + "/, a tie ties.txt does not allow");
    const auto back = ties.find({to, from});
    if (from < to && back != ties.end() && !a.both.contains({from, to}))
      faults.push_back(from + "/ and " + to + "/ call each other: " + at(t) + " calls App::" + t.member + ", " +
                       at(back->second) + " calls App::" + back->second.member);
  }
  for (const auto& [from, tos] : a.calls)
    for (const std::string& to : tos)
      if (!ties.contains({from, to}))
        faults.push_back("ties.txt lets " + from + "/ call " + to + "/, which it no longer does: take it off");
  return faults;
}

TEST(Ties, TheScanFindsANewTieAndATwoWayPair) {
  testsupport::TempDir t;
  const fs::path app = fs::path(t.Path()) / "app";
  const auto write = [&](const std::string& rel, const std::string& text) {
    const fs::path p = app / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  };
  write("app.h", "  void showPane(Kind k);\n");
  write("shelf/members.h", "  void openShelf(rl::Rectangle at);\n  void applyShelf();\n");
  write("shelf/shelf.cpp", "void App::openShelf(rl::Rectangle at) {\n  showPane(1);\n  refreshCrate();\n}\n");
  write("shelf/shelf_test.cpp", "  a->packCrate();\n");
  write("crate/members.h", "  void refreshCrate();\n  void packCrate();\n");
  write("crate/crate.cpp", "void App::packCrate() {\n  // openShelf(r);\n  x.openShelf(r);\n}\n");
  write("bin/members.h", "  void emptyBin();\n");
  write("bin/bin.cpp", "void App::emptyBin() {\n  packCrate();\n}\n");

  // One way, allowed: nothing to say, and the shell's showPane is no tie.
  const tieMap ties = scanTies(app);
  ASSERT_EQ(ties.size(), 2u);
  EXPECT_TRUE(tieFaults(ties, parseAllowance("shelf -> crate\nbin -> crate # the bin empties into it\n")).empty());
  // A tie not on the list, and an entry no longer used.
  EXPECT_EQ(tieFaults(ties, parseAllowance("shelf -> crate bin\n")),
            (std::vector<std::string>{
                "src/app/bin/bin.cpp:2: bin/ calls App::packCrate of crate/, a tie ties.txt does not allow",
                "ties.txt lets shelf/ call bin/, which it no longer does: take it off"}));

  // The crate calls back: a two-way pair, with both files named, unless
  // the list names the pair.
  write("crate/crate.cpp", "void App::packCrate() {\n  applyShelf();\n}\n");
  const tieMap both = scanTies(app);
  const allowance a = parseAllowance("shelf -> crate\ncrate -> shelf\nbin -> crate\n");
  EXPECT_EQ(tieFaults(both, a),
            (std::vector<std::string>{"crate/ and shelf/ call each other: src/app/crate/crate.cpp:2 calls "
                                      "App::applyShelf, src/app/shelf/shelf.cpp:3 calls App::refreshCrate"}));
  EXPECT_TRUE(tieFaults(both, parseAllowance("shelf -> crate\ncrate -> shelf\nbin -> crate\nboth: shelf crate\n")).empty());
}

TEST(Ties, FamiliesCallOnlyTheFamiliesTheListAllows) {
  const fs::path app = fs::path(VORLIE_SOURCE_DIR) / "src" / "app";
  const tieMap ties = scanTies(app);
  EXPECT_GT(ties.size(), 20u) << "the families' calls were not found under " << app;
  const std::string list = readAll(app / "ties.txt");
  ASSERT_FALSE(list.empty()) << "no " << (app / "ties.txt");
  for (const std::string& f : tieFaults(ties, parseAllowance(list))) ADD_FAILURE() << f;
}

}  // namespace
}  // namespace app
