/*
 * Folds names and queries for matching: every code point is lower-cased, VariantBase strips
 * accents, and ß, æ and œ become two letters each, while origin records which code point of the
 * name each folded letter came from. Rank looks for the folded query as a subsequence of each
 * folded name and scores the positions Match picks. It maps those positions back through origin to
 * Spans over the name's code points. Results are ordered exact names first, then by score, then by
 * byte length.
 */
#include "command/command.h"

#include <algorithm>
#include <unordered_map>
#include <utf8proc.h>

#include "base/textcase.h"
#include "base/utf8.h"

namespace command {
namespace {

// Variants of each base letter; inverted once into variant → base.
const std::unordered_map<char32_t, char32_t>& VariantBase() {
  // Built once on the first call; emplace keeps the first base when a variant repeats.
  static const auto table = [] {
    const std::pair<char32_t, std::u32string_view> rows[] = {
        {U'a', U"àáâãäåāăą"}, {U'c', U"çćĉċč"},     {U'd', U"ďđð"},       {U'e', U"èéêëēĕėęě"},
        {U'g', U"ĝğġģ"},      {U'h', U"ĥħ"},        {U'i', U"ìíîïĩīĭįı"}, {U'j', U"ĵ"},
        {U'k', U"ķĸ"},        {U'l', U"ĺļľŀł"},     {U'n', U"ñńņňŉŋ"},    {U'o', U"òóôõöøōŏő"},
        {U'r', U"ŕŗř"},       {U's', U"śŝşš"},      {U't', U"ţťŧþ"},      {U'u', U"ùúûüũūŭůűų"},
        {U'w', U"ŵ"},         {U'y', U"ýÿŷ"},       {U'z', U"źżž"},
    };
    std::unordered_map<char32_t, char32_t> m;
    for (const auto& [base, variants] : rows)
      for (char32_t v : variants) m.emplace(v, base);
    return m;
  }();
  return table;
}

std::u32string_view TwoLetters(char32_t c) {
  switch (c) {
    case U'ß': return U"ss";
    case U'æ': return U"ae";
    case U'œ': return U"oe";
    default: return {};
  }
}

// utf8proc takes code points only up to U+10FFFF, so larger values pass through unchanged.
char32_t Lower(char32_t c) {
  return c > 0x10FFFF ? c : static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c)));
}

// Appends the one or two folded code points of c; ASCII skips the tables.
void FoldInto(char32_t c, std::u32string& out) {
  if (c < 0x80) {
    // ASCII is lower-cased by adding 32, without touching the tables.
    out.push_back(c >= U'A' && c <= U'Z' ? c + 32 : c);
    return;
  }
  const char32_t lower = Lower(c);
  // TwoLetters is checked on the lowered letter, so "Æ" also becomes "ae".
  if (auto two = TwoLetters(lower); !two.empty()) {
    out.append(two);
    return;
  }
  const auto& variants = VariantBase();
  const auto it = variants.find(lower);
  out.push_back(it != variants.end() ? it->second : lower);
}

// Matched folded positions of q in the name, or empty when q is not a
// subsequence: the forward pass finds the earliest end, the backward pass
// pulls the letters as close to it as they go.
std::vector<int> Match(const std::u32string& name, const std::u32string& q) {
  // Worked: for "export png" and "op", the forward pass ends at the p in position 7. The backward
  // pass then takes p at 7 and o at 3, giving [3, 7].
  size_t k = 0;
  int end = -1;
  for (size_t p = 0; p < name.size() && k < q.size(); ++p)
    if (name[p] == q[k] && ++k == q.size()) end = static_cast<int>(p);
  if (end < 0) return {};
  std::vector<int> pos(q.size());
  int at = end;
  for (size_t i = q.size(); i-- > 0;) {
    while (name[at] != q[i]) --at;  // the forward pass proved a match exists
    pos[i] = at--;
  }
  return pos;
}

int Score(const foldedName& n, const std::u32string& q, const std::vector<int>& pos) {
  int score = 0;
  // Letters skipped before the first match count toward the gap, which costs at most 12.
  int gap = pos[0];
  for (size_t i = 0; i < pos.size(); ++i) {
    const int p = pos[i];
    if (p == 0) score += 16;
    else if (startsWord(n, p)) score += 8;
    if (i > 0) {
      if (p == pos[i - 1] + 1) score += 8;
      gap += p - pos[i - 1] - 1;
    }
    // The case bonus goes to a name code point that already equals the folded query letter. For
    // "Export PNG" and "op": 4 for the o at 3, 8 for the p at 7 because it follows a space, and a
    // gap of 3 + 3, so 12 − 6 = 6.
    if (n.runes[n.origin[p]] == q[i]) score += 4;
  }
  return score - std::min(gap, 12);
}

std::vector<Span> Spans(const foldedName& n, const std::vector<int>& pos) {
  std::vector<Span> spans;
  for (int p : pos) {
    const int u = n.origin[p];
    // Folded positions increase, so their origins never decrease. The second letter of ß lands
    // inside the span its first letter opened, and a following code point extends that span.
    if (!spans.empty() && u >= spans.back().Lo && u < spans.back().Hi) continue;
    if (!spans.empty() && u == spans.back().Hi) ++spans.back().Hi;
    else spans.push_back({u, u + 1});
  }
  return spans;
}

}  // namespace

bool foldedName::upperAt(int unfoldedPos) const {
  if (unfoldedPos < 0 || unfoldedPos >= static_cast<int>(runes.size())) return false;
  const char32_t c = runes[unfoldedPos];
  return c <= 0x10FFFF && utf8proc_isupper(static_cast<utf8proc_int32_t>(c));
}

std::u32string foldRune(char32_t c) {
  std::u32string out;
  FoldInto(c, out);
  return out;
}

std::pair<std::u32string, std::vector<int>> FoldString(std::string_view text) {
  std::pair<std::u32string, std::vector<int>> out;
  out.first.reserve(text.size());
  out.second.reserve(text.size());
  int at = 0;
  // at counts code points the way DecodeUTF8 does, one per invalid byte, so origin indexes runes
  // correctly in foldName.
  for (size_t pos = 0; pos < text.size(); ++at) {
    const auto [c, len] = base::DecodeRune(text, pos);
    pos += len;
    FoldInto(c, out.first);
    // Each folded letter this code point produced, one or two, gets origin at.
    out.second.resize(out.first.size(), at);
  }
  return out;
}

std::u32string FoldPlain(std::string_view text) { return FoldString(text).first; }

foldedName foldName(std::string_view text) {
  foldedName n;
  n.runes = base::DecodeUTF8(text);
  auto [folded, origin] = FoldString(text);
  n.folded = std::move(folded);
  n.origin = std::move(origin);
  return n;
}

std::u32string trimQuery(std::string_view query) {
  std::u32string q;
  for (char32_t c : FoldPlain(base::TrimSpace(query)))
    if (!base::IsSpace(c)) q.push_back(c);
  return q;
}

bool startsWord(const foldedName& n, int p) {
  // Position 0 is not a word start here because Score rewards it separately.
  if (p <= 0 || p >= static_cast<int>(n.folded.size())) return false;
  if (!base::IsLetterOrDigit(n.folded[p - 1])) return true;
  const int here = n.origin[p];
  const int before = n.origin[p - 1];
  // Two folded letters of one unfolded letter are never a case change.
  if (here == before) return false;
  return !n.upperAt(before) && n.upperAt(here);
}

std::vector<Result> Rank(const std::vector<Item>& items, std::string_view query) {
  const std::u32string q = trimQuery(query);
  std::vector<Result> out;
  if (q.empty()) {
    out.reserve(items.size());
    for (const Item& it : items) out.push_back({it, 0, {}});
    return out;
  }
  // Unlike q, exact keeps inner white space, so "Openproject" matches the query "Open project" but
  // is not exact.
  const std::u32string exact = FoldPlain(base::TrimSpace(query));
  std::vector<char> isExact;
  for (const Item& it : items) {
    const foldedName n = foldName(it.Name);
    const std::vector<int> pos = Match(n.folded, q);
    if (pos.empty()) continue;
    out.push_back({it, Score(n, q, pos), Spans(n, pos)});
    isExact.push_back(FoldPlain(base::TrimSpace(it.Name)) == exact);
  }
  std::vector<size_t> order(out.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorting indices keeps isExact aligned with out, and stable_sort leaves equal keys in input
  // order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (isExact[a] != isExact[b]) return isExact[a] > isExact[b];
    if (out[a].Score != out[b].Score) return out[a].Score > out[b].Score;
    return out[a].Item.Name.size() < out[b].Item.Name.size();
  });
  std::vector<Result> sorted;
  sorted.reserve(out.size());
  for (size_t i : order) sorted.push_back(std::move(out[i]));
  return sorted;
}

}  // namespace command
