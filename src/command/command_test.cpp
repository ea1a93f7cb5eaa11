#include "command/command.h"

#include <gtest/gtest.h>

#include <random>

#include "base/textcase.h"
#include "base/utf8.h"

namespace command {
namespace {

Item Named(std::string id, std::string name) {
  Item it;
  it.ID = std::move(id);
  it.Name = std::move(name);
  return it;
}

std::vector<Item> Named(std::initializer_list<const char*> names) {
  std::vector<Item> items;
  for (const char* n : names) items.push_back(Named(n, n));
  return items;
}

std::vector<std::string> NamesOf(const std::vector<Result>& rs) {
  std::vector<std::string> out;
  for (const auto& r : rs) out.push_back(r.Item.Name);
  return out;
}

TEST(Rank, WorkedExample) {
  const auto rs = Rank(Named({"Open project", "Export PNG", "Open recent"}), "op");
  ASSERT_EQ(NamesOf(rs), (std::vector<std::string>{"Open recent", "Open project", "Export PNG"}));
  EXPECT_EQ(rs[0].Score, 28);
  EXPECT_EQ(rs[1].Score, 28);
  EXPECT_EQ(rs[2].Score, 6);
  EXPECT_EQ(rs[0].Spans, (std::vector<Span>{{0, 2}}));
  EXPECT_EQ(rs[2].Spans, (std::vector<Span>{{3, 4}, {7, 8}}));
}

// One name against one query: whether it matches, its score (-1: not
// checked) and its spans.
struct MatchCase {
  const char* name;
  const char* query;
  bool matches;
  int score;
  std::vector<Span> spans;
};

TEST(Rank, MatchTable) {
  const MatchCase cases[] = {
      // The sharp s folds to two letters that share one position of the name.
      {"Straße", "strasse", true, -1, {{0, 6}}},
      {"Œuvre", "oeu", true, -1, {{0, 2}}},
      {"Łódź", "lodz", true, -1, {{0, 4}}},
      {"Þór", "tor", true, -1, {{0, 3}}},
      {"Open project", " o p ", true, 28, {{0, 2}}},
      // Æ is two folded letters: +16 at 0, +8 adjacent, no case bonus.
      {"Æ", "ae", true, 24, {{0, 1}}},
      // All letters adjacent from the start: 16 + 8 × 2 + three case bonuses.
      {"abc", "abc", true, 16 + 16 + 12, {{0, 3}}},
      // Gaps above 12 cost exactly 12.
      {"a-------------------b", "ab", true, 16 + 8 + 8 - 12, {{0, 1}, {20, 21}}},
      {"a--------------b", "ab", true, 16 + 8 + 8 - 12, {{0, 1}, {15, 16}}},
      // Word starts: after a dash, after a slash, at a lower-to-upper change.
      {"x-y", "y", true, 8 + 4 - 2, {{2, 3}}},
      {"x/y", "y", true, 8 + 4 - 2, {{2, 3}}},
      {"pixelArt", "a", true, 8 - 5, {{5, 6}}},
      // Inside a run of capitals only the first letter after a space starts a word.
      {"Export PNG", "n", true, -8, {{8, 9}}},
      {"Export PNG", "g", true, -9, {{9, 10}}},
      {"Export PNG", "p", true, 4 - 2, {{2, 3}}},
      {"ab", "abc", false, 0, {}},
      {"", "a", false, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.query);
    const auto rs = Rank(Named({c.name}), c.query);
    ASSERT_EQ(rs.size(), c.matches ? 1u : 0u);
    if (!c.matches) continue;
    if (c.score != -1) {
      EXPECT_EQ(rs[0].Score, c.score);
    }
    EXPECT_EQ(rs[0].Spans, c.spans);
  }
}

TEST(Rank, OrderTable) {
  struct Case {
    std::vector<Item> items;
    const char* query;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      // An empty or all-space query keeps every item in input order.
      {Named({"b", "a", "Zed"}), "", {"b", "a", "Zed"}},
      {Named({"b", "a", "Zed"}), "  \t", {"b", "a", "Zed"}},
      // Equal scores and lengths keep input order.
      {Named({"xa", "ya"}), "a", {"xa", "ya"}},
      // A name that is exactly the query comes first even when the score
      // would put another above it.
      // Exactness is folded: "aB" and "ab" are both exact for "ab", so the
      // score decides between them (the capital B starts a word).
      {Named({"ab", "aB", "abc"}), "ab", {"aB", "ab", "abc"}},
      {Named({"DejaVuSans", "DejaVu Sans"}), "DejaVu Sans", {"DejaVu Sans", "DejaVuSans"}},
      {Named({"Openproject", "Open project"}), "Open project", {"Open project", "Openproject"}},
      // Exactness folds case and accents and ignores outer white space.
      {Named({"CAFEs", " Café "}), "cafe", {" Café ", "CAFEs"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(NamesOf(Rank(c.items, c.query)), c.want);
  }
}

TEST(Rank, ArbitraryBytesFoldWithoutCrashing) {
  const std::string bytes[] = {"\xff\xfe", "a\xc3", "\xed\xa0\x80", std::string("a\0b", 3)};
  for (const auto& b : bytes) {
    EXPECT_EQ(FoldPlain(b).size(), base::DecodeUTF8(b).size());
    Rank(Named({"a\xff", "ab"}), b);
  }
}

// Random names of capitals, accents, ß/æ/œ, spaces and dashes: each name used
// as the query ranks first (or ties with another exact name); the order is
// stable by (exact, score, bytes, index); spans ascend, never touch and stay
// inside the name.
TEST(Rank, RandomNamesProperty) {
  const std::u32string alphabet = U"aAbBoOéÉßæŒœ -xXŁł";
  std::mt19937 rng(20261212);
  for (int round = 0; round < 200; ++round) {
    std::vector<Item> items;
    const int count = 1 + static_cast<int>(rng() % 12);
    for (int i = 0; i < count; ++i) {
      std::u32string name;
      const int len = 1 + static_cast<int>(rng() % 10);
      for (int k = 0; k < len; ++k) name.push_back(alphabet[rng() % alphabet.size()]);
      items.push_back(Named(std::to_string(i), base::EncodeUTF8(name)));
    }
    const Item& pick = items[rng() % items.size()];
    SCOPED_TRACE(pick.Name);
    const auto rs = Rank(items, pick.Name);
    if (trimQuery(pick.Name).empty()) {
      EXPECT_EQ(rs.size(), items.size());
      continue;
    }
    ASSERT_FALSE(rs.empty());
    auto exact = [&](const Result& r) {
      return FoldPlain(base::TrimSpace(r.Item.Name)) == FoldPlain(base::TrimSpace(pick.Name));
    };
    EXPECT_TRUE(exact(rs[0]));
    for (size_t i = 0; i < rs.size(); ++i) {
      const int runes = static_cast<int>(base::DecodeUTF8(rs[i].Item.Name).size());
      for (size_t s = 0; s < rs[i].Spans.size(); ++s) {
        EXPECT_LT(rs[i].Spans[s].Lo, rs[i].Spans[s].Hi);
        EXPECT_LE(rs[i].Spans[s].Hi, runes);
        if (s > 0) {
          EXPECT_GT(rs[i].Spans[s].Lo, rs[i].Spans[s - 1].Hi);
        }
      }
      if (i == 0) continue;
      const auto key = [&](const Result& r) {
        return std::tuple(!exact(r), -r.Score, r.Item.Name.size(), std::stoi(r.Item.ID));
      };
      EXPECT_LT(key(rs[i - 1]), key(rs[i]));
    }
  }
}

}  // namespace
}  // namespace command
