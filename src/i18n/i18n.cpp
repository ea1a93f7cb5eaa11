/*
 * Keeps translation catalogs parsed from the embedded locale JSON and answers every lookup against
 * one active catalog. Set loads a language once under the cache mutex, keeps it in the cache for
 * the rest of the run and swaps the active pointer. T, TV, TfV and NV read that pointer with a
 * single atomic load and take no lock. Parse drops entries whose format verbs differ from the
 * key's, so lookups format text whose verbs agree with the key. Plural lookups pick a Forms slot
 * through PluralCategory and CategoryIndex, and fall back to English when that slot is empty.
 */
#include "i18n/i18n.h"

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include <nlohmann/json.hpp>

#include "embed/embed.h"
#include "i18n/catalog.h"

namespace i18n {
namespace {

using detail::Catalog;

// The order of kLanguages is the order Available returns, and its codes are the only ones
// Supported accepts.
struct Language {
  std::string_view code;
  std::string_view endonym;
};

constexpr Language kLanguages[] = {
    {"en", "English"}, {"de", "Deutsch"}, {"es", "Español"}, {"pl", "Polski"}, {"pt", "Português"},
};

// Positions here are the slots of Forms. kPolish and kOneOther are what PluralCategories reports;
// Polish has no "other".
constexpr std::string_view kCategories[] = {"one", "few", "many", "other"};
constexpr std::string_view kPolish[] = {"one", "few", "many"};
constexpr std::string_view kOneOther[] = {"one", "other"};

// Catalogs loaded so far, by code, and catalogs published by tests. They
// are never changed or freed before exit, so readers need no reference count
// and the views TV hands out never dangle, whatever Set does meanwhile.
struct Cache {
  std::mutex mu;
  std::map<std::string, std::unique_ptr<const Catalog>, std::less<>> byCode;
  std::vector<std::unique_ptr<const Catalog>> published;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

const Catalog* EmptyEnglish() {
  // The starting active catalog. It is empty, so every lookup falls back to the English key until
  // Set or Publish runs.
  static const Catalog english{"en", {}, {}};
  return &english;
}

// The active catalog: readers take one atomic load, Set swaps it with one
// store.
std::atomic<const Catalog*>& Active() {
  static std::atomic<const Catalog*> active{EmptyEnglish()};
  return active;
}

// Negates in unsigned arithmetic, so INT64_MIN gives 2^63 without overflow; -3 gives 3.
uint64_t Magnitude(int64_t n) { return n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n); }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

namespace detail {

int CategoryIndex(std::string_view name) {
  for (int i = 0; i < 4; i++) {
    if (kCategories[i] == name) return i;
  }
  return -1;
}

Catalog Parse(std::string_view lang, std::string_view json) {
  Catalog c;
  c.lang = std::string(lang);
  nlohmann::json root = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  // Unparsable text or a non-object root leaves c with lang set and no entries.
  if (!root.is_object()) return c;
  for (const auto& [key, value] : root.items()) {
    const std::string verbs = Verbs(key);
    if (value.is_string()) {
      const auto& s = value.get_ref<const std::string&>();
      // An empty string counts as untranslated and is not stored, so the English text shows.
      if (!s.empty() && Verbs(s) == verbs) c.text.emplace(key, s);
      continue;
    }
    // A plural entry with any non-string form is dropped whole. An unknown category, an empty form
    // or a form with other verbs drops only that form.
    if (!value.is_object() || value.empty()) continue;
    bool allText = true;
    for (const auto& [cat, form] : value.items()) {
      (void)cat;
      if (!form.is_string()) allText = false;
    }
    if (!allText) continue;
    Forms forms;
    bool any = false;
    for (const auto& [cat, form] : value.items()) {
      const int i = CategoryIndex(cat);
      const auto& s = form.get_ref<const std::string&>();
      if (i < 0 || s.empty() || Verbs(s) != verbs) continue;
      forms[size_t(i)] = s;
      any = true;
    }
    // An entry with no usable form is left out, so NV falls back to English.
    if (any) c.plural.emplace(key, std::move(forms));
  }
  return c;
}

void Publish(Catalog c) {
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mu);
  // The cache owns the published catalog until exit, so views taken from earlier catalogs stay
  // valid.
  cache.published.push_back(std::make_unique<const Catalog>(std::move(c)));
  Active().store(cache.published.back().get());
}

}  // namespace detail

std::string_view TV(std::string_view text) {
  const Catalog* c = Active().load();
  auto it = c->text.find(text);
  // On a miss the caller's own view is returned, so neither case allocates.
  return it != c->text.end() ? std::string_view(it->second) : text;
}

std::string T(std::string_view text) { return std::string(TV(text)); }

std::string TfV(std::string_view format, std::span<const base::Arg> args) {
  const Catalog* c = Active().load();
  auto it = c->text.find(format);
  return base::SprintfV(it != c->text.end() ? std::string_view(it->second) : format, args);
}

std::string NV(std::string_view singular, std::string_view plural, int64_t n,
               std::span<const base::Arg> args) {
  // count lives until NV returns, which covers every use of the span that may point at it.
  const base::Arg count[] = {base::Arg(n)};
  if (args.empty()) args = count;
  const Catalog* c = Active().load();
  auto it = c->plural.find(plural);
  if (it != c->plural.end()) {
    // PluralCategory returns only names from kCategories, so i is between 0 and 3. Example: pl
    // with n = 22 gives few, which is slot 1.
    const int i = detail::CategoryIndex(PluralCategory(c->lang, n));
    const std::string& form = it->second[size_t(i)];
    if (!form.empty()) return base::SprintfV(form, args);
  }
  // The English fallback takes the singular only for n == 1 exactly; 0 and -1 take the plural.
  return base::SprintfV(n == 1 ? singular : plural, args);
}

void Set(std::string_view code) {
  const std::string_view lang = Supported(code) ? code : std::string_view("en");
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mu);
  // Each language is parsed once; later Set calls reuse the cached catalog.
  auto it = cache.byCode.find(lang);
  if (it == cache.byCode.end()) {
    const std::string file = "i18n/locales/" + std::string(lang) + ".json";
    auto c = std::make_unique<const Catalog>(detail::Parse(lang, embed::Text(file)));
    it = cache.byCode.emplace(std::string(lang), std::move(c)).first;
  }
  Active().store(it->second.get());
}

Lang Current() { return Active().load()->lang; }

bool Supported(std::string_view code) {
  for (const auto& l : kLanguages) {
    if (l.code == code) return true;
  }
  return false;
}

std::vector<Lang> Available() {
  std::vector<Lang> out;
  for (const auto& l : kLanguages) out.emplace_back(l.code);
  return out;
}

std::string Endonym(std::string_view code) {
  for (const auto& l : kLanguages) {
    if (l.code == code) return std::string(l.endonym);
  }
  return std::string(code);
}

std::optional<Lang> ParseLocale(std::string_view v) {
  while (!v.empty() && IsSpace(v.front())) v.remove_prefix(1);
  while (!v.empty() && IsSpace(v.back())) v.remove_suffix(1);
  if (v.empty()) return std::nullopt;
  // The codeset and modifier are cut first, then the territory: "pt_BR.UTF-8" becomes "pt_BR",
  // then "pt".
  v = v.substr(0, v.find_first_of(".@"));
  v = v.substr(0, v.find_first_of("_-"));
  std::string code(v);
  for (char& ch : code) {
    if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
  }
  if (code.empty() || code == "c" || code == "posix" || !Supported(code)) return std::nullopt;
  return code;
}

Lang Detect() {
  // Variables are tried in precedence order. A value that is set but names no supported language,
  // such as "C" or "fr_FR", falls through to the next variable.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (!v) continue;
    if (auto code = ParseLocale(v)) return *code;
  }
  return "en";
}

std::string_view PluralCategory(std::string_view lang, int64_t n) {
  const uint64_t a = Magnitude(n);
  if (lang == "pl") {
    if (a == 1) return "one";
    // few covers magnitudes ending in 2 to 4, except those ending in 12 to 14: 22 and 102 give
    // few; 12, 112, 0, 5 and 21 give many.
    const uint64_t m10 = a % 10, m100 = a % 100;
    if (m10 >= 2 && m10 <= 4 && (m100 < 12 || m100 > 14)) return "few";
    return "many";
  }
  // Portuguese puts 0 and 1 in one.
  if (lang == "pt") return a <= 1 ? "one" : "other";
  return a == 1 ? "one" : "other";
}

std::span<const std::string_view> PluralCategories(std::string_view lang) {
  if (lang == "pl") return kPolish;
  return kOneOther;
}

// Follows printf directive syntax: flags, digit width, optional precision, then one verb letter. A
// * width is read as an unknown verb and gives '!'.
std::string Verbs(std::string_view f) {
  std::string out;
  for (size_t i = 0; i < f.size(); i++) {
    if (f[i] != '%') continue;
    size_t j = i + 1;
    if (j < f.size() && f[j] == '%') {
      i = j;
      continue;
    }
    while (j < f.size() && std::string_view("+-# 0").find(f[j]) != std::string_view::npos) j++;
    while (j < f.size() && f[j] >= '0' && f[j] <= '9') j++;
    if (j < f.size() && f[j] == '.') {
      j++;
      while (j < f.size() && f[j] >= '0' && f[j] <= '9') j++;
    }
    // A directive with no verb letter left, such as a trailing %, appends '!' and ends the scan.
    if (j >= f.size()) {
      out += '!';
      break;
    }
    out += std::string_view("sdqvxXgfew").find(f[j]) != std::string_view::npos ? f[j] : '!';
    i = j;
  }
  return out;
}

}  // namespace i18n
