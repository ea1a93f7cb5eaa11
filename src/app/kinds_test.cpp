// Kind numbers are written in one place: a second copy of a number goes
// stale the day a slot is renumbered or a file is copied from another pane.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/kinds.h"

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
      // This file holds copies on purpose, as cases of the pattern.
      if (fs::equivalent(p, home) || p.filename() == "kinds_test.cpp") continue;
      ++files;
      std::ifstream in(p);
      std::string line;
      for (int n = 1; std::getline(in, line); ++n)
        if (definesKindNumber(line)) found.push_back(fs::relative(p, root).string() + ":" + std::to_string(n) + ": " + line);
    }
  }
  EXPECT_GT(files, 100) << "the sources were not found under " << root;
  for (const std::string& f : found) ADD_FAILURE() << "a kind number outside src/app/kinds.h: " << f;
}

}  // namespace
}  // namespace app
