/*
 * Tests FormatFloat against fixed cases and on random bit patterns for exact round trip, and
 * checks Writer and Marshal output in compact, space-indented and tabbed layouts, including
 * escaping, replacement of invalid UTF-8 and refusal of non-finite numbers.
 */
#include "export/glb/json.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>

namespace exporter::glb {
namespace {

TEST(JSON, FloatsInShortestForm) {
  const struct {
    float v;
    const char* want;
  } cases[] = {
      {1, "1"},           {0.5f, "0.5"},        {0.0625f, "0.0625"},   {0.1f, "0.1"},
      {-2.75f, "-2.75"},  {0, "0"},             {100, "100"},          {1e20f, "100000000000000000000"},
      {1e21f, "1e+21"},   {3.4e38f, "3.4e+38"}, {1e-6f, "0.000001"},   {1e-7f, "1e-7"},
      {-2.5e-7f, "-2.5e-7"}, {1.5e-12f, "1.5e-12"}, {0.7071068f, "0.7071068"}, {16777216, "16777216"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.v), c.want) << c.v;
}

TEST(JSON, FloatsReadBackExactly) {
  // A fixed seed keeps the run repeatable; random 32-bit patterns also reach subnormals and
  // negative values.
  std::mt19937 rng(11);
  std::uniform_int_distribution<uint32_t> bits;
  for (int i = 0; i < 20000; i++) {
    float v = std::bit_cast<float>(bits(rng));
    if (!std::isfinite(v)) continue;
    const std::string s = FormatFloat(v);
    float back = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), back);
    ASSERT_EQ(r.ec, std::errc()) << s;
    // Bits are compared, not values, so a sign lost from zero would fail.
    EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(v)) << s;
  }
}

TEST(JSON, CompactAndIndentedText) {
  base::Json j = base::Json::object();
  // One string needing every kind of escape: the HTML characters, quote, backslash, newline and a
  // control byte.
  j["name"] = "a<b>&c\"\\\n\x01";
  j["list"] = base::Json::array({1, Float(0.25f), Float(2)});
  j["empty"] = base::Json::array();
  j["none"] = base::Json::object();
  j["sub"] = base::Json{{"x", true}};
  auto compact = Marshal(j);
  ASSERT_TRUE(compact.has_value());
  EXPECT_EQ(*compact,
            R"({"name":"a\u003cb\u003e\u0026c\"\\\n\u0001","list":[1,0.25,2],"empty":[],"none":{},"sub":{"x":true}})");
  auto pretty = Marshal(base::Json{{"a", 1}, {"b", base::Json::array({Float(1e-7f), "x"})}}, 2);
  ASSERT_TRUE(pretty.has_value());
  // Two spaces a level, a space after each colon and a final line break.
  EXPECT_EQ(*pretty, "{\n  \"a\": 1,\n  \"b\": [\n    1e-7,\n    \"x\"\n  ]\n}\n");
}

TEST(JSON, TabbedTextHasNoFinalBreak) {
  Writer w = Writer::Tabbed();
  w.BeginObject().Key("a").Int(1).Key("b").BeginArray().Float(0.5f).BeginObject().EndObject().EndArray();
  w.Key("c").BeginObject().Key("d").String("<").EndObject().EndObject();
  auto text = w.Finish();
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, "{\n\t\"a\": 1,\n\t\"b\": [\n\t\t0.5,\n\t\t{}\n\t],\n\t\"c\": {\n\t\t\"d\": \"\\u003c\"\n\t}\n}");
}

TEST(JSON, InvalidUTF8IsReplacedAndNonFiniteRefused) {
  auto text = Marshal(base::Json{{"n\xff", "ok\xc3"}});
  ASSERT_TRUE(text.has_value());
  // Each invalid sequence becomes the UTF-8 bytes of U+FFFD, in keys as well as values.
  EXPECT_EQ(*text, "{\"n\xef\xbf\xbd\":\"ok\xef\xbf\xbd\"}");
  auto bad = Marshal(base::Json{{"v", Float(std::nanf(""))}});
  ASSERT_FALSE(bad.has_value());
  EXPECT_FALSE(Marshal(base::Json::array({Float(INFINITY)})).has_value());
}

}  // namespace
}  // namespace exporter::glb
