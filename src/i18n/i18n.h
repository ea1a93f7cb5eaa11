#pragma once
// Interface translations.
//
// Every English interface text is its own translation key: pass the English
// text (often a printf-style format) and receive the text of the active
// language, or the English text when the active catalog has no entry.
//
//   i18n::T("Undo")                          plain text
//   i18n::TV("Undo")                         plain text, not copied
//   i18n::Tf("saved %s", path)               formatted text
//   i18n::N("%d layer", "%d layers", n)      plural text, n is the argument
//   i18n::N("%d of %d", "%d of %d", n, a, b) plural text with own arguments
//
// Every literal passed to T, TV, Tf and N (and to Mark and MarkN) must be a key of
// src/i18n/locales/en.json with a translation in every other catalog. Write
// the calls qualified (i18n::T("...")): the i18n tests find them that way in
// the sources and fail when sources and catalogs disagree
// (scripts/i18n_keys.py lists, checks and adds the keys).
//
// Formatting goes through base::SprintfV, which checks every verb against
// its argument at run time, so a catalog text can never crash the program.
// A translation whose verbs differ from its key's is dropped when the
// catalog loads, so the English text shows instead.
//
// T, TV, Tf, N and Current may be called from any thread; Set only from the
// main thread.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/sprintf.h"

namespace i18n {

// A language code: "en", "de", "es", "pl" or "pt".
using Lang = std::string;

// The translation of text in the active catalog, or text itself.
std::string T(std::string_view text);

// The same answer as T without copying it, so drawing code can translate
// every frame without touching the heap. How long the view is valid:
// - a translation lies in its catalog, and no catalog is changed or freed
//   before the process exits: Set makes another catalog active but keeps the
//   one it retires. A view taken before a language switch therefore stays
//   valid for the rest of the run (it keeps showing the old language; take a
//   new view on the next frame to see the switch);
// - with no translation the view is text itself, valid as long as the
//   caller's text: for a literal, the whole run.
std::string_view TV(std::string_view text);

// The translation of format, formatted printf-style with args.
std::string TfV(std::string_view format, std::span<const base::Arg> args);
template <class... A>
std::string Tf(std::string_view format, const A&... args) {
  const base::Arg list[] = {base::Arg(args)..., base::Arg(0)};
  return TfV(format, std::span<const base::Arg>(list, sizeof...(A)));
}

// The plural text for n: the active language's form stored under the
// English plural text, else the English singular (n == 1) or plural.
// With no args, n itself is the single argument.
std::string NV(std::string_view singular, std::string_view plural, int64_t n,
               std::span<const base::Arg> args);
template <class... A>
std::string N(std::string_view singular, std::string_view plural, int64_t n, const A&... args) {
  const base::Arg list[] = {base::Arg(args)..., base::Arg(0)};
  return NV(singular, plural, n, std::span<const base::Arg>(list, sizeof...(A)));
}

// Marks a text that is stored now (in a table) and translated later with T;
// returns it unchanged. Marked texts are catalog keys like those of T.
constexpr std::string_view Mark(std::string_view text) { return text; }

// The same for a plural text, translated later with NV; the plural is the
// key, as with N.
struct Plural {
  std::string_view one, other;
};
constexpr Plural MarkN(std::string_view one, std::string_view other) { return {one, other}; }

// Makes the code's catalog active; an unsupported code makes English active.
// Main thread only.
void Set(std::string_view code);

// The code of the active catalog.
Lang Current();

// Whether code is one of the five supported codes.
bool Supported(std::string_view code);

// The five codes: en, de, es, pl, pt.
std::vector<Lang> Available();

// The name of the language in its own language ("Deutsch"), or code itself
// when it is not supported.
std::string Endonym(std::string_view code);

// The supported code named by LC_ALL, LC_MESSAGES or LANG (the first that
// names one), "en" when none does.
Lang Detect();

// The supported code a locale value names ("pt_BR.UTF-8" gives "pt"), or
// nothing ("C", "POSIX", "fr_FR", "").
std::optional<Lang> ParseLocale(std::string_view value);

// The plural category of n in a language: "one", "few", "many" or "other".
std::string_view PluralCategory(std::string_view lang, int64_t n);

// The plural categories a language's catalog gives, in order.
std::span<const std::string_view> PluralCategories(std::string_view lang);

// The verbs of a format text in order, one letter each ("%-5d of %q" gives
// "dq"); "%%" is no verb, and a malformed or unknown directive gives '!'.
std::string Verbs(std::string_view format);

}  // namespace i18n
