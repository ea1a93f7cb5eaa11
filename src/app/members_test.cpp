// Every member of app::App is declared beside its definition: a member
// defined in a family's folder under src/app/ is declared in that folder's
// members.h, one defined in a file at src/app/'s top in app.h. A member
// declared in another family's header ties the two families together and
// is missed by whoever reads the folder. Checked on the sources; the
// patterns are tried on small examples first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/test_source.h"

namespace app {
namespace {

// The member a line of code defines, or "" when it defines none: a
// definition starts at the line's first column, with App::member( or its
// return type and then App::member( (no statement keyword, brace, assignment
// or end of statement before it).
std::string definedMember(const std::string& line) {
  static const std::regex def(
      R"(^(?!(?:if|for|while|switch|return|else|case|do)\b)(?:[A-Za-z_](?:[^{=;()]|\(\))*?[\s>&*])?App::(~?\w+)\s*\()");
  std::smatch m;
  return std::regex_search(line, m, def) ? m[1].str() : "";
}

TEST(Members, PatternsTellDefinitionsFromUses) {
  const struct {
    const char* line;
    const char* defines;
  } defs[] = {
      {"void App::drawDeckPane(std::string_view id, int paneID, views::Deck& dk, rl::Rectangle r) {", "drawDeckPane"},
      {"std::unique_ptr<App> App::New(std::string_view lang, bool scripted) {", "New"},
      {"App::paneAt App::findPane(Kind k) const {", "findPane"},
      {"const std::array<App::colorRoute, 7>& App::colorRoutes() {", "colorRoutes"},
      {"App::~App() { shutdown(); }", "~App"},
      {"std::function<void()> App::commandHandler(std::string_view id) {", "commandHandler"},
      {"  requestQuit();", ""},
      {"  App::SetRebuildClockForTesting(nullptr);", ""},
      {"auto a = App::New(\"en\", true);", ""},
      {"    {&App::colorIntoSlot, &App::colorKeptInSlot, nullptr},", ""},
      {"if (App::Scripted()) return;", ""},
  };
  for (const auto& c : defs) EXPECT_EQ(definedMember(c.line), c.defines) << c.line;

  const std::set<std::string> got = declaredMembers(codeOnly(R"(
  void ShowPicker() { browseForProject(); }
  static std::unique_ptr<App> New(std::string_view lang, bool scripted);
  ~App();
  const std::vector<views::RecentEntry>& Recents() const { return recents_; }
  std::pair<vector::Camera, bool> vectorCamera();
  std::function<void()> commandHandler(std::string_view id);
  base::Result<std::string> SaveProjectTo();
  views::Orbit* orbitOf(int paneID);
  // void commentedOut();
  bool hasQueuedWork() const {
    if (haveModel_) return syncKind() != 0;
    return fontWorkOwed();
  }
)"));
  const std::set<std::string> want = {"ShowPicker", "New",           "~App",      "Recents",
                                      "vectorCamera", "commandHandler", "SaveProjectTo", "orbitOf", "hasQueuedWork"};
  EXPECT_EQ(got, want);
}

std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Members, DeclaredInTheFolderThatDefinesThem) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(VORLIE_SOURCE_DIR) / "src" / "app";
  // The declarations of each folder ("" for the top: app.h).
  std::map<std::string, std::set<std::string>> declared;
  declared[""] = declaredMembers(codeOnly(readAll(dir / "app.h")));
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_directory() && fs::exists(e.path() / "members.h"))
      declared[e.path().filename().string()] = declaredMembers(codeOnly(readAll(e.path() / "members.h")));
  ASSERT_GT(declared.size(), 10u) << "the members headers were not found under " << dir;

  int definitions = 0;
  std::vector<std::string> misplaced;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || !name.ends_with(".cpp") || name.ends_with("_test.cpp")) continue;
    const fs::path rel = fs::relative(e.path(), dir);
    const std::string folder = rel.has_parent_path() ? rel.begin()->string() : "";
    const std::string code = codeOnly(readAll(e.path()));
    size_t from = 0;
    for (int n = 1; from < code.size(); ++n) {
      size_t end = code.find('\n', from);
      if (end == std::string::npos) end = code.size();
      const std::string member = definedMember(code.substr(from, end - from));
      from = end + 1;
      if (member.empty()) continue;
      ++definitions;
      if (declared[folder].contains(member)) continue;
      misplaced.push_back(rel.string() + ":" + std::to_string(n) + ": App::" + member + " is not declared in " +
                          (folder.empty() ? std::string("app.h") : folder + "/members.h"));
    }
  }
  EXPECT_GT(definitions, 300) << "the member definitions were not found under " << dir;
  for (const std::string& m : misplaced) ADD_FAILURE() << m;
}

}  // namespace
}  // namespace app
