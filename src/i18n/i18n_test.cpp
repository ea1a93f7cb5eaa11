/*
 * Tests the public i18n functions against three kinds of catalog: the starting empty English one,
 * hand-made catalogs installed with detail::Publish, and the embedded catalogs that Set loads. The
 * WithCatalog fixture sets English again after each test, because the active catalog is shared by
 * the whole process. Further tests cover plural categories, format verb extraction, the language
 * table, locale detection from environment variables, and readers running while the main thread
 * switches languages.
 */
#include "i18n/i18n.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "alloc_count.h"
#include "i18n/catalog.h"
#include "testsupport.h"

namespace i18n {
namespace {

// Installs a hand-made catalog for one test and restores English after it.
class WithCatalog : public ::testing::Test {
 protected:
  void Use(std::string_view lang, std::string_view json) {
    // Parse applies the same filtering Set uses when loading, so these catalogs behave like
    // shipped files with the same content.
    detail::Publish(detail::Parse(lang, json));
  }
  void TearDown() override { Set("en"); }
};

TEST(Start, EnglishShowsEveryTextFormatted) {
  // Relies on English being active: it is the starting state, and every test that switches
  // language restores it.
  EXPECT_EQ(Current(), "en");
  EXPECT_EQ(T("Save the project"), "Save the project");
  EXPECT_EQ(T("no such key at all"), "no such key at all");
  EXPECT_EQ(Tf("saved %s in %d ms", "a.png", 12), "saved a.png in 12 ms");
  // %q quotes its argument and escapes the inner quote.
  EXPECT_EQ(Tf("%q", "x\"y"), "\"x\\\"y\"");
  EXPECT_EQ(N("%d layer", "%d layers", 1), "1 layer");
  EXPECT_EQ(N("%d layer", "%d layers", 0), "0 layers");
  // -1 takes the plural because the English singular is chosen only when n == 1.
  EXPECT_EQ(N("%d layer", "%d layers", -1), "-1 layers");
  // With arguments of its own, n only chooses the form, and "a" is the sole argument.
  EXPECT_EQ(N("one file in %s", "%d files in %s", 1, "a"), "one file in a");
  EXPECT_EQ(N("%d file in %s", "%d files in %s", 3, 3, "b"), "3 files in b");
}

TEST(Plural, CategoriesPerLanguage) {
  struct Case {
    const char* lang;
    int64_t n;
    const char* want;
  };
  // INT64_MIN has magnitude 2^63 = 9223372036854775808, which ends in 8 and so gives many.
  const Case cases[] = {
      {"pl", 1, "one"},    {"pl", 2, "few"},    {"pl", 5, "many"},  {"pl", 12, "many"},
      {"pl", 22, "few"},   {"pl", 112, "many"}, {"pl", -3, "few"},  {"pl", 0, "many"},
      {"pl", 21, "many"},  {"pl", 25, "many"},  {"pl", 102, "few"}, {"pl", 14, "many"},
      {"pl", -1, "one"},   {"pl", INT64_MIN, "many"},
      {"pt", 0, "one"},    {"pt", 1, "one"},    {"pt", -1, "one"},  {"pt", 2, "other"},
      {"de", 0, "other"},  {"de", 1, "one"},    {"de", -1, "one"},  {"de", 2, "other"},
      {"es", 1, "one"},    {"es", 0, "other"},  {"en", 1, "one"},   {"en", 11, "other"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PluralCategory(c.lang, c.n), c.want) << c.lang << " " << c.n;
  }
}

TEST_F(WithCatalog, PolishPluralFormsAndFallbacks) {
  Use("pl", R"({
    "%d layers": {"one": "%d warstwa", "few": "%d warstwy", "many": "%d warstw"},
    "%d files": {"one": "%d plik", "many": "%d plików"},
    "%d of %d": {"one": "%d z %d", "few": "%d z %d", "many": "%d z %d"}
  })");
  EXPECT_EQ(N("%d layer", "%d layers", 1), "1 warstwa");
  EXPECT_EQ(N("%d layer", "%d layers", 22), "22 warstwy");
  EXPECT_EQ(N("%d layer", "%d layers", 112), "112 warstw");
  // -3 has magnitude 3, so it takes few.
  EXPECT_EQ(N("%d layer", "%d layers", -3), "-3 warstwy");
  // "few" missing: English, chosen by n == 1 exactly.
  EXPECT_EQ(N("%d file", "%d files", 3), "3 files");
  EXPECT_EQ(N("%d file", "%d files", 5), "5 plików");
  // With arguments the count is not added.
  EXPECT_EQ(N("%d of %d", "%d of %d", 4, 4, 9), "4 z 9");
}

TEST_F(WithCatalog, PortugueseZeroTakesOne) {
  Use("pt", R"({"%d layers": {"one": "%d camada", "other": "%d camadas"}})");
  // Portuguese puts 0 in one, so the singular form is used where English would use the plural.
  EXPECT_EQ(N("%d layer", "%d layers", 0), "0 camada");
  EXPECT_EQ(N("%d layer", "%d layers", 2), "2 camadas");
}

TEST_F(WithCatalog, EntriesThatCannotShowAreSkipped) {
  // Expected drops: Redo is empty; Quit and List are not texts; Empty has no forms; Mixed has a
  // non-string form; "%d von %s" has verbs ds against sd; "Elemente" has no verbs against d. "%5d"
  // keeps verb d and is used.
  Use("de", R"({
    "Undo": "Rückgängig",
    "Redo": "",
    "Quit": 3,
    "List": ["a"],
    "Empty": {},
    "Mixed": {"one": "x", "other": 2},
    "%s of %d": "%d von %s",
    "%d items": "Elemente",
    "saved %s": "%s gespeichert",
    "width %d": "Breite %5d",
    "%d rows": {"one": "eine Zeile", "other": "%d Zeilen"}
  })");
  EXPECT_EQ(T("Undo"), "Rückgängig");
  EXPECT_EQ(T("Redo"), "Redo");
  EXPECT_EQ(T("Quit"), "Quit");
  EXPECT_EQ(T("List"), "List");
  EXPECT_EQ(T("Empty"), "Empty");
  EXPECT_EQ(T("Mixed"), "Mixed");
  // Verbs in another order or another count: the English text shows.
  EXPECT_EQ(Tf("%s of %d", "a", 2), "a of 2");
  EXPECT_EQ(Tf("%d items", 4), "4 items");
  // Same verbs, placed anywhere and with other widths: used.
  EXPECT_EQ(Tf("saved %s", "a"), "a gespeichert");
  EXPECT_EQ(Tf("width %d", 7), "Breite     7");
  // A form without the count is dropped; the other form stays.
  EXPECT_EQ(N("%d row", "%d rows", 1), "1 row");
  EXPECT_EQ(N("%d row", "%d rows", 4), "4 Zeilen");
}

// A view answers as T does, and one taken before a language switch keeps its
// text for the rest of the run: retired catalogs are never freed.
TEST_F(WithCatalog, ViewsOutliveLanguageSwitches) {
  Use("de", R"({"Undo": "Rückgängig", "saved %s": "%s gespeichert"})");
  const std::string_view undo = TV("Undo");
  EXPECT_EQ(undo, "Rückgängig");
  EXPECT_EQ(TV("saved %s"), T("saved %s"));
  // No translation: the caller's own text, not a copy.
  const std::string_view missing = "not in any catalog";
  // Comparing data pointers shows that a miss returns the caller's view itself, not a copy.
  EXPECT_EQ(TV(missing).data(), missing.data());

  // Publishing Polish, then switching to es and to the unsupported fr, which gives English,
  // retires the German catalog; undo still reads from it.
  Use("pl", R"({"Undo": "Cofnij"})");
  Set("es");
  Set("fr");
  EXPECT_EQ(TV("Undo"), "Undo");
  EXPECT_EQ(undo, "Rückgängig");
}

// Looking up a view allocates nothing, found or not, in a shipped catalog.
TEST_F(WithCatalog, ViewLookupAllocatesNothing) {
  // Loading happens before the counter starts, so the one-time parse allocations are not counted.
  Set("de");
  testsupport::AllocCounter count;
  std::string_view found, missing;
  for (int i = 0; i < 100; i++) {
    found = TV("Undo");
    missing = TV("a text that no catalog holds");
  }
  EXPECT_EQ(count.Allocations(), 0u);
  // Confirms that German really translates Undo, so the found case was exercised.
  EXPECT_NE(found, "Undo");
  EXPECT_EQ(missing, "a text that no catalog holds");
}

TEST_F(WithCatalog, DamagedFileGivesEmptyCatalog) {
  // The inputs are an empty text, an unclosed object, an array, a bare string and an object with a
  // trailing comma. Each is either rejected by the parser or is not an object.
  for (const char* json : {"", "{", "[1,2]", "\"text\"", "{\"Undo\": \"x\",}"}) {
    detail::Catalog c = detail::Parse("de", json);
    EXPECT_TRUE(c.text.empty() && c.plural.empty()) << json;
    EXPECT_EQ(c.lang, "de");
  }
}

TEST(Verbs, Sequence) {
  struct Case {
    const char* format;
    const char* want;
  };
  const Case cases[] = {
      {"plain", ""},         {"100%%", ""},        {"%s and %d", "sd"},      {"%+d %.2f %-5q", "dfq"},
      {"%x%X%g%e%v%w", "xXgevw"}, {"%08.3f", "f"}, {"trailing %", "!"},      {"%y", "!"},
      {"%5", "!"},           {"%%%d%%", "d"},     {"% d", "d"},
  };
  for (const auto& c : cases) EXPECT_EQ(Verbs(c.format), c.want) << c.format;
}

TEST(Languages, TableAndNames) {
  EXPECT_EQ(Available(), (std::vector<Lang>{"en", "de", "es", "pl", "pt"}));
  EXPECT_EQ(Endonym("es"), "Español");
  EXPECT_EQ(Endonym("pt"), "Português");
  EXPECT_EQ(Endonym("fr"), "fr");
  EXPECT_TRUE(Supported("pl"));
  // Supported is case-sensitive; ParseLocale lowercases its input before checking.
  EXPECT_FALSE(Supported("PL"));
  EXPECT_FALSE(Supported(""));
}

TEST(Languages, SetSwitchesAndUnsupportedMeansEnglish) {
  Set("pl");
  EXPECT_EQ(Current(), "pl");
  Set("fr");
  EXPECT_EQ(Current(), "en");
  Set("de");
  EXPECT_EQ(Current(), "de");
  Set("en");
  EXPECT_EQ(Current(), "en");
}

// The locale variables are put back afterwards.
TEST(Env, DetectTable) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* want;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "en"},
      {nullptr, nullptr, "pt_BR.UTF-8", "pt"},
      {nullptr, nullptr, "de-AT", "de"},
      {"C", nullptr, "es_ES.UTF-8", "es"},
      {"C.UTF-8", "POSIX", "pl_PL", "pl"},
      {"fr_FR", nullptr, "de_DE", "de"},
      {"", "  ", "es", "es"},
      {"pl_PL.UTF-8", "de_DE", "es_ES", "pl"},
      {nullptr, "de_DE@euro", "es_ES", "de"},
      {nullptr, nullptr, "PT", "pt"},
      {"fr_FR", "it_IT", "ja_JP", "en"},
      {nullptr, nullptr, "C", "en"},
  };
  // ScopedEnv puts the variables back when the test ends.
  testsupport::ScopedEnv env;
  auto put = [&env](const char* name, const char* value) {
    if (value) {
      env.Set(name, value);
    } else {
      env.Unset(name);
    }
  };
  for (const auto& c : cases) {
    put("LC_ALL", c.lcAll);
    put("LC_MESSAGES", c.lcMessages);
    put("LANG", c.lang);
    EXPECT_EQ(Detect(), c.want) << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-")
                                << " " << (c.lang ? c.lang : "-");
  }
}

TEST(ParseLocale, Values) {
  EXPECT_EQ(ParseLocale(" es_ES.UTF-8\n"), "es");
  EXPECT_EQ(ParseLocale("de@euro"), "de");
  EXPECT_EQ(ParseLocale("En_GB"), "en");
  EXPECT_EQ(ParseLocale("posix"), std::nullopt);
  // Cutting at '.' leaves nothing, so there is no code.
  EXPECT_EQ(ParseLocale(".UTF-8"), std::nullopt);
  EXPECT_EQ(ParseLocale("fr"), std::nullopt);
}

// Readers on other threads see either the old or the new catalog, never a
// torn one, while the main thread switches languages.
TEST(Concurrency, ReadersDuringSwitches) {
  std::atomic<bool> stop{false};
  std::vector<std::jthread> readers;
  for (int i = 0; i < 4; i++) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        // A reader may see any language. Every kept translation has the key's %d, so the 3 always
        // appears.
        std::string s = Tf("Go to workspace %d", 3);
        ASSERT_FALSE(s.empty());
        ASSERT_NE(s.find('3'), std::string::npos);
        (void)N("%d layer", "%d layers", 5);
      }
    });
  }
  // Cycles through all five languages 40 times; in the first round each catalog is parsed while
  // the readers are running.
  for (int i = 0; i < 200; i++) Set(Available()[size_t(i) % 5]);
  stop = true;
  // Destroying the jthreads joins them, once stop has ended their loops.
  readers.clear();
  Set("en");
}

}  // namespace
}  // namespace i18n
