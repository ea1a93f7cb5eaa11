// No failure reaches the status line (or the panes' last-outcome lines) as a
// library's raw error: every statement of the application that sets one of
// them and names an error does so through userError, after a catalog text
// of its own; no view shows an error's own text but through the shell's
// words. Checked on the sources, statement by statement; the checkers
// themselves are tried on small examples first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/test_source.h"

namespace app {
namespace {

bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The [begin, end) spans of the argument lists of every call of name.
std::vector<std::pair<size_t, size_t>> callSpans(std::string_view code, std::string_view name) {
  std::vector<std::pair<size_t, size_t>> spans;
  for (size_t at = code.find(name); at != std::string_view::npos; at = code.find(name, at + 1)) {
    if (at > 0 && identChar(code[at - 1])) continue;
    size_t i = at + name.size();
    if (i >= code.size() || code[i] != '(') continue;
    int depth = 0;
    const size_t open = i;
    for (; i < code.size(); ++i) {
      if (code[i] == '(') ++depth;
      if (code[i] == ')' && --depth == 0) break;
    }
    spans.emplace_back(open, i);
  }
  return spans;
}

bool within(size_t at, const std::vector<std::pair<size_t, size_t>>& spans) {
  for (const auto& [b, e] : spans)
    if (at > b && at < e) return true;
  return false;
}

// The statements of code (comments and literals already out) that set a
// status line, with what is wrong with each: a raw error text, an error
// object not put in the user's words, or the user's words with no catalog
// text in front.
std::vector<std::string> rawErrors(std::string_view code) {
  std::vector<std::string> found;
  for (std::string_view target : {"status_", "lastWrite_", "lastExport_", "lastRecord_"}) {
    for (size_t at = code.find(target); at != std::string_view::npos; at = code.find(target, at + 1)) {
      if ((at > 0 && identChar(code[at - 1])) || identChar(code[at + target.size()])) continue;
      size_t i = at + target.size();
      while (i < code.size() && code[i] == ' ') ++i;
      const bool append = code.substr(i, 2) == "+=";
      if (!append && (code.substr(i, 1) != "=" || code.substr(i, 2) == "==")) continue;
      // The statement: up to the semicolon outside any brackets.
      size_t end = i;
      for (int depth = 0; end < code.size(); ++end) {
        const char c = code[end];
        if (c == '(' || c == '[' || c == '{') ++depth;
        if (c == ')' || c == ']' || c == '}') --depth;
        if ((c == ';' && depth == 0) || depth < 0) break;
      }
      const std::string_view st = code.substr(at, end - at);
      const auto words = callSpans(st, "userError");
      const auto saves = callSpans(st, "saveFailure");
      auto catalog = callSpans(st, "i18n::Tf");
      for (const auto& s : callSpans(st, "i18n::N")) catalog.push_back(s);
      std::string why;
      if (st.find("What()") != std::string_view::npos || st.find(".msg") != std::string_view::npos) {
        why = "a raw error text";
      }
      for (std::string_view object : {"error()", "Err()"}) {
        for (size_t o = st.find(object); o != std::string_view::npos && why.empty(); o = st.find(object, o + 1)) {
          if (!within(o, words) && !within(o, saves)) why = "an error not in the user's words";
        }
      }
      for (const auto& [b, e] : words) {
        if (why.empty() && !append && !within(b, catalog)) why = "no catalog text in front";
      }
      if (!why.empty()) found.push_back(std::string(st) + "  <- " + why);
    }
  }
  return found;
}

// The views show a failure only through the words the shell hands them
// (userError, as a Word function): the statements of code that take an
// error's own text (What(), msg) but in such a function's fallback.
std::vector<std::string> rawInViews(std::string_view code) {
  std::vector<std::string> found;
  for (std::string_view use : {".What()", "->What()", ".msg", "->msg"}) {
    for (size_t at = code.find(use); at != std::string_view::npos; at = code.find(use, at + 1)) {
      if (identChar(code[at + use.size()])) continue;
      size_t b = code.find_last_of(";{}", at), e = code.find(';', at);
      b = b == std::string_view::npos ? 0 : b + 1;
      const std::string_view st = code.substr(b, (e == std::string_view::npos ? code.size() : e) - b);
      if (st.find("Word") == std::string_view::npos) found.emplace_back(st);
    }
  }
  return found;
}

TEST(StatusLine, TheCheckersFindRawErrors) {
  using checker = std::vector<std::string> (*)(std::string_view);
  const struct {
    checker check;
    const char* code;
    bool raw;
  } cases[] = {
      {rawErrors, R"(status_ = st.error().What();)", true},
      {rawErrors, R"(status_ = r ? i18n::T("done") : r.error().What();)", true},
      {rawErrors, R"(status_ = i18n::Tf("could not: %s", e.What());)", true},
      {rawErrors, R"(lastRecord_ = w.msg;)", true},
      {rawErrors, R"(a->status_ = userError(loaded.error());)", true},
      {rawErrors, R"(status_ = i18n::Tf("x %s", r.error());)", true},
      {rawErrors, R"(if (layouts_.Err()) status_ = *layouts_.Err();)", true},
      {rawErrors, R"(status_ = i18n::Tf("could not: %s", userError(st.error()));)", false},
      {rawErrors, R"(status_ += " — " + userError(used.error());)", false},
      {rawErrors, R"(status_ = lastWrite_ = saveFailure(i18n::Mark("save failed: %s"), written.error());)", false},
      {rawErrors, R"(status_ = r.Err ? i18n::T("ok") : i18n::Tf("stopped: %s", userError(r.Err.error()));)", false},
      {rawErrors, R"(if (status_ == e.What()) return;)", false},
      {rawErrors, R"(// status_ = e.What();)", false},
      {rawErrors, R"(status_ = i18n::T("the file \"e.What()\" is fine");)", false},
      {rawErrors, R"(m.Err = e.What();)", false},
      {rawInViews, R"(err_ = listed.error().What();)", true},
      {rawInViews, R"(preview_.note = img.error().What();)", true},
      {rawInViews, R"(return i18n::Tf("that name will not do: %s", st.error()->msg);)", true},
      {rawInViews, R"(err_ = pickerWords(listed.error());)", false},
      {rawInViews, R"(std::string pickerWords(const base::Error& e) { return gWord ? gWord(e) : e.What(); })", false},
      {rawInViews, R"(return req.Word ? req.Word(e) : e.What();)", false},
      {rawInViews, R"(UnsavedWhat What() const { return what_; })", false},
      {rawInViews, R"(// err_ = e.What();)", false},
  };
  for (const auto& c : cases) EXPECT_EQ(!c.check(codeOnly(c.code)).empty(), c.raw) << c.code;
}

// What check finds in each source of src/<folder> (its tests left out),
// each after the file's path; how many files were read in *files.
std::vector<std::string> checkSources(std::string_view folder, std::vector<std::string> (*check)(std::string_view),
                                      int* files) {
  const std::filesystem::path dir = std::filesystem::path(VORLIE_SOURCE_DIR) / "src" / folder;
  std::vector<std::string> found;
  *files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    const bool source = name.ends_with(".cpp") || name.ends_with(".h");
    if (!e.is_regular_file() || !source || name.ends_with("_test.cpp") || name.starts_with("test_")) continue;
    std::ifstream in(e.path());
    const std::string text(std::istreambuf_iterator<char>(in), {});
    ++*files;
    const std::string where = std::filesystem::relative(e.path(), dir).string();
    for (std::string& f : check(codeOnly(text))) found.push_back(where + ": " + f);
  }
  return found;
}

TEST(StatusLine, NoLibraryErrorReachesItRaw) {
  // The shell's files and every pane family's folder below it.
  int files = 0;
  for (const std::string& f : checkSources("app", rawErrors, &files)) ADD_FAILURE() << f;
  EXPECT_GT(files, 50) << "the application's sources were not found";
}

TEST(StatusLine, NoViewShowsARawError) {
  int files = 0;
  for (const std::string& f : checkSources("views", rawInViews, &files)) ADD_FAILURE() << f;
  EXPECT_GT(files, 50) << "the views' sources were not found";
}

}  // namespace
}  // namespace app
