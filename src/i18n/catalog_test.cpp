// The shipped catalogs agree with each other and with the sources: en.json
// holds exactly the literals passed to i18n::T, TV, Tf, N, Mark and MarkN in src/
// (tests excluded), every other catalog translates every key with the same
// format verbs and the plural categories of its language.
// scripts/i18n_keys.py makes the same checks and can add missing keys.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/file.h"
#include "base/utf8.h"
#include "embed/embed.h"
#include "i18n/i18n.h"

namespace i18n {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// Blanks out comments, keeping string and character literals.
std::string StripComments(std::string_view s) {
  // The output keeps every newline a comment spans, so line numbers counted later in ScanSources
  // still match the file. A line comment stops just before its newline, and the final branch then
  // copies that newline.
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (s.substr(i, 2) == "//") {
      size_t j = s.find('\n', i);
      i = j == std::string_view::npos ? s.size() : j;
    } else if (s.substr(i, 2) == "/*") {
      size_t j = s.find("*/", i + 2);
      for (size_t k = i; k < std::min(j, s.size()); k++) {
        if (s[k] == '\n') out += '\n';
      }
      i = j == std::string_view::npos ? s.size() : j + 2;
      out += ' ';
    } else if (s[i] == '"' || s[i] == '\'') {
      const char q = s[i];
      size_t j = i + 1;
      while (j < s.size() && s[j] != q) j += s[j] == '\\' ? 2 : 1;
      out.append(s.substr(i, j + 1 - i));
      i = j + 1;
    } else {
      out += s[i++];
    }
  }
  return out;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Reads adjacent string literals from i on; false when there is none.
bool ReadLiterals(std::string_view s, size_t& i, std::string& value) {
  // On success i moves past the last literal read. On failure i is left unchanged.
  bool any = false;
  size_t j = i;
  for (;;) {
    while (j < s.size() && IsSpace(s[j])) j++;
    // A u8 prefix is skipped. A raw literal is taken verbatim with no escape processing; its
    // closing sequence is rebuilt from the delimiter, e.g. R"x(a)x" gives close )x" and value a.
    size_t k = s.substr(j, 2) == "u8" ? j + 2 : j;
    if (s.substr(k, 2) == "R\"") {
      const size_t open = s.find('(', k);
      const std::string close = ")" + std::string(s.substr(k + 2, open - k - 2)) + "\"";
      const size_t end = s.find(close, open);
      value.append(s.substr(open + 1, end - open - 1));
      j = end + close.size();
      any = true;
      continue;
    }
    // Any token other than a literal ends the loop, so adjacent literals such as "a " "b" are
    // joined into one value, as the compiler joins them.
    if (k >= s.size() || s[k] != '"') break;
    j = k + 1;
    while (j < s.size() && s[j] != '"') {
      if (s[j] != '\\') {
        value += s[j++];
        continue;
      }
      const char e = s[j + 1];
      // Reads at most maxLen hex digits starting at from and stores in len how many were used.
      // With no digits it returns 0 and sets len to 0.
      auto hex = [&](size_t from, size_t maxLen, size_t& len) {
        uint32_t v = 0;
        for (len = 0; len < maxLen && from + len < s.size(); len++) {
          const char c = s[from + len];
          const int d = c >= '0' && c <= '9' ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
          if (d < 0) break;
          v = v * 16 + uint32_t(d);
        }
        return v;
      };
      size_t len = 0;
      switch (e) {
        case 'n': value += '\n'; j += 2; break;
        case 't': value += '\t'; j += 2; break;
        case 'r': value += '\r'; j += 2; break;
        case 'x': value += char(hex(j + 2, 8, len)); j += 2 + len; break;
        case 'u': base::AppendUTF8(value, hex(j + 2, 4, len)); j += 2 + len; break;
        case 'U': base::AppendUTF8(value, hex(j + 2, 8, len)); j += 2 + len; break;
        default:
          // Up to three octal digits follow the backslash, e.g. \101 gives 65 ('A') and j moves 4
          // bytes. \0 gives a zero byte and j moves 2.
          if (e >= '0' && e <= '7') {
            uint32_t v = 0;
            size_t n = 1;
            while (n <= 3 && s[j + n] >= '0' && s[j + n] <= '7') v = v * 8 + uint32_t(s[j + n++] - '0');
            value += char(v);
            j += n;
          } else {
            // Any other escape, such as \" or \\, stands for its own character.
            value += e;
            j += 2;
          }
      }
    }
    // Steps over the closing quote before looking for an adjacent literal.
    j++;
    any = true;
  }
  if (any) i = j;
  return any;
}

// plural records whether the key came from N or MarkN. where is the first use as path:line, used
// in problem messages.
struct Use {
  bool plural = false;
  std::string where;
};

// The keys the sources pass to the translation calls.
std::map<std::string, Use> ScanSources(std::vector<std::string>& problems) {
  // Only .h and .cpp files outside *_test.cpp are scanned. They are read in sorted order, so the
  // first use recorded for each key is the same on every run.
  std::map<std::string, Use> keys;
  const fs::path src = fs::path(VORLIE_SOURCE_DIR) / "src";
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || name.ends_with("_test.cpp")) continue;
    if (name.ends_with(".h") || name.ends_with(".cpp")) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    auto bytes = base::ReadFile(path.string());
    if (!bytes) {
      problems.push_back("cannot read " + path.string());
      continue;
    }
    const std::string text = StripComments(std::string(bytes->begin(), bytes->end()));
    // A preceding identifier character, as in my_i18n::, means a different name, so that
    // occurrence is skipped.
    for (size_t at = text.find("i18n::"); at != std::string::npos; at = text.find("i18n::", at + 1)) {
      if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_')) continue;
      size_t i = at + 6;
      size_t nameEnd = i;
      while (nameEnd < text.size() && std::isalnum(static_cast<unsigned char>(text[nameEnd]))) nameEnd++;
      const std::string fn = text.substr(i, nameEnd - i);
      // Only the six translation functions supply keys; other i18n:: names such as Set or Detect
      // are ignored.
      if (fn != "T" && fn != "TV" && fn != "Tf" && fn != "N" && fn != "Mark" && fn != "MarkN") continue;
      i = nameEnd;
      while (i < text.size() && IsSpace(text[i])) i++;
      // A call whose first argument is not a literal, such as a variable, adds no key. Such texts
      // reach the catalog through Mark or MarkN.
      if (i >= text.size() || text[i] != '(') continue;
      i++;
      std::string key;
      if (!ReadLiterals(text, i, key)) continue;
      bool plural = false;
      // For N and MarkN the key is the second literal, the English plural, because NV looks
      // plurals up by that text. The singular read first is discarded.
      if (fn == "N" || fn == "MarkN") {
        while (i < text.size() && IsSpace(text[i])) i++;
        if (i >= text.size() || text[i] != ',') continue;
        i++;
        key.clear();
        if (!ReadLiterals(text, i, key)) continue;
        plural = true;
      }
      // The line number is the count of newlines before the match plus one. This matches the file
      // because StripComments kept every newline.
      const std::string where = fs::relative(path, VORLIE_SOURCE_DIR).string() + ":" +
                                std::to_string(std::count(text.begin(), text.begin() + long(at), '\n') + 1);
      // emplace keeps the first use of a key. A key used both as text and as plural is reported at
      // the later use.
      auto [it, fresh] = keys.emplace(key, Use{plural, where});
      if (!fresh && it->second.plural != plural) {
        problems.push_back(where + ": \"" + key + "\" is used as a text and as a plural key");
      }
    }
  }
  return keys;
}

// A catalog as embedded in the program; duplicate keys are problems.
ordered_json LoadCatalog(const std::string& lang, std::vector<std::string>& problems) {
  // Reads the copy embedded in the program, so the test checks what actually ships.
  const std::string_view text = embed::Text("i18n/locales/" + lang + ".json");
  if (text.empty()) {
    problems.push_back(lang + ".json is not embedded");
    return ordered_json::object();
  }
  // seen holds one key set per open object, pushed and popped with the parse events. The same
  // category name in two different plural objects is therefore not a duplicate.
  std::vector<std::set<std::string>> seen;
  auto cb = [&](int depth, ordered_json::parse_event_t ev, ordered_json& parsed) {
    if (ev == ordered_json::parse_event_t::object_start) seen.emplace_back();
    if (ev == ordered_json::parse_event_t::object_end) seen.pop_back();
    if (ev == ordered_json::parse_event_t::key && depth >= 1) {
      const std::string key = parsed.get<std::string>();
      if (!seen.back().insert(key).second) problems.push_back(lang + ".json: \"" + key + "\" appears twice");
    }
    return true;
  };
  // Without exceptions, malformed text parses to a discarded value, which is not an object. A
  // broken file then gives one problem and counts as empty.
  ordered_json j = ordered_json::parse(text, cb, /*allow_exceptions=*/false);
  if (!j.is_object()) {
    problems.push_back(lang + ".json is not a JSON object");
    return ordered_json::object();
  }
  return j;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// Checks both directions: every source key must be in en.json, and every en.json key must be used
// in src. en.json values must be placeholders: "" for texts and {"one":"","other":""} for plurals.
TEST(Catalogs, EnglishHoldsExactlyTheKeysOfTheSources) {
  std::vector<std::string> problems;
  const auto keys = ScanSources(problems);
  const ordered_json en = LoadCatalog("en", problems);
  ASSERT_FALSE(keys.empty());
  for (const auto& [key, use] : keys) {
    if (!en.contains(key)) problems.push_back("en.json: missing \"" + key + "\" (" + use.where + ")");
  }
  for (const auto& [key, value] : en.items()) {
    auto it = keys.find(key);
    if (it == keys.end()) {
      problems.push_back("en.json: \"" + key + "\" is used nowhere in src/");
      continue;
    }
    // '!' is how Verbs marks a trailing % or an unknown verb letter, e.g. "50% off" gives "!"
    // because the space is read as a flag and 'o' is no verb.
    if (Verbs(key).find('!') != std::string::npos) {
      problems.push_back("en.json: \"" + key + "\" has a malformed format verb");
    }
    const ordered_json want = it->second.plural ? ordered_json{{"one", ""}, {"other", ""}} : ordered_json("");
    if (value != want) problems.push_back("en.json: \"" + key + "\" must be " + want.dump());
  }
  EXPECT_TRUE(problems.empty()) << Join(problems) << "(scripts/i18n_keys.py sync adds missing keys)";
}

// Each other language must have every en.json key and no extra ones. Plural entries must have
// exactly that language's categories, and every form must be non-empty with the key's verbs.
// continue after a shape error keeps one fault from producing follow-on messages.
TEST(Catalogs, TranslationsCoverEveryKeyWithTheirLanguagesForms) {
  std::vector<std::string> problems;
  const ordered_json en = LoadCatalog("en", problems);
  for (const std::string lang : {"de", "es", "pl", "pt"}) {
    const ordered_json cat = LoadCatalog(lang, problems);
    const auto cats = PluralCategories(lang);
    const std::set<std::string> wantCats(cats.begin(), cats.end());
    for (const auto& [key, value] : en.items()) {
      if (!cat.contains(key)) problems.push_back(lang + ".json: missing \"" + key + "\"");
    }
    for (const auto& [key, value] : cat.items()) {
      const std::string where = lang + ".json: \"" + key + "\"";
      if (!en.contains(key)) {
        problems.push_back(where + " is not a key of en.json");
        continue;
      }
      std::vector<std::string> forms;
      // Whether a key is plural is decided by en.json, whatever the translation holds.
      if (en[key].is_object()) {
        std::set<std::string> got;
        if (value.is_object()) {
          for (const auto& [c, f] : value.items()) got.insert(c);
        }
        // For pl the wanted set is one, few, many; for the other languages it is one, other. A
        // non-object value leaves got empty and fails here.
        if (got != wantCats) {
          problems.push_back(where + " needs exactly the plural forms of " + lang);
          continue;
        }
        for (const auto& [c, f] : value.items()) {
          if (!f.is_string()) {
            problems.push_back(where + " has a form that is not a text");
            continue;
          }
          forms.push_back(f.get<std::string>());
        }
      } else if (value.is_string()) {
        forms.push_back(value.get<std::string>());
      } else {
        problems.push_back(where + " must be a text");
        continue;
      }
      for (const auto& f : forms) {
        if (f.empty()) problems.push_back(where + " is not translated");
        if (!f.empty() && Verbs(f) != Verbs(key)) {
          problems.push_back(where + ": \"" + f + "\" changes the format verbs");
        }
      }
    }
  }
  EXPECT_TRUE(problems.empty()) << Join(problems);
}

// Every shipped translation survives loading: nothing is dropped for its
// verbs, so each language shows all of its texts.
TEST(Catalogs, EveryLanguageTranslatesAKnownText) {
  for (const std::string lang : {"de", "es", "pl", "pt"}) {
    // Set loads the embedded catalog through Parse, so if the translation of Undo had been dropped
    // for its verbs, T would return the English text.
    Set(lang);
    EXPECT_EQ(Current(), lang);
    EXPECT_NE(T("Undo"), "Undo") << lang;
  }
  // Puts English back so the tests that follow start from it.
  Set("en");
  EXPECT_EQ(T("Undo"), "Undo");
}

TEST(KeyScan, ReadsLiteralsAndSkipsComments) {
  const std::string src = StripComments(
      "// i18n::T(\"in a comment\")\n"
      "/* i18n::T(\"in a block\") */ x = i18n::T( \"a \\\"b\\\"\\n\" \"c\\u2014\" );\n");
  size_t at = src.find("i18n::T(");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(src.find("comment"), std::string::npos);
  // at + 8 is just past i18n::T(, where ScanSources starts reading the arguments.
  size_t i = at + 8;
  std::string v;
  ASSERT_TRUE(ReadLiterals(src, i, v));
  EXPECT_EQ(v, "a \"b\"\nc\xE2\x80\x94");
}

}  // namespace
}  // namespace i18n
