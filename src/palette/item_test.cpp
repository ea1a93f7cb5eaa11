/*
 * Tests the palette file codec, the embedded built-ins, the state of an installed copy and the
 * export file name. The decode tests drive Decode with inline JSON and compare ids, names, colours
 * and error text; the encode test pins the exact bytes written and reads them back. The built-in
 * tests check every embedded file against the shipping rules and that the files are exactly what
 * Encode writes, then that the copies handed out are independent of the shared list. StateOf is
 * tested with copies of one built-in changed in different ways.
 */
#include "palette/item.h"

#include <map>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "base/test_brokenjson.h"
#include "base/json.h"
#include "config/config.h"
#include "embed/embed.h"

namespace palette {
namespace {

using doc::Color;

constexpr Color kWhite{255, 255, 255, 255};

std::string Text(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

TEST(PaletteFile, Decode) {
  std::string many = R"({"version": 1, "colors": [)";
  // The first 512 entries differ from the rest, though only the count is checked here.
  for (int i = 0; i < 600; ++i) many += (i ? ", " : "") + std::string("\"#") + (i < 512 ? "010203" : "FFFFFF") + "\"";
  many += "]}";

  struct Case {
    std::string file, json;
    std::string id, name;
    std::vector<Color> colors;  // checked when size() <= 4
    size_t count;
  };
  // Cases cover skipped entries, the 512 cap, the white fallback, a missing or blank name falling
  // back to the id, a three-digit colour with each digit doubled ("abc" gives 170, 187, 204) and a
  // stem that keeps inner dots.
  const Case cases[] = {
      {"sunset.json", R"({"version":1,"name":"Sunset","colors":["#FF0000","oops","#00FF0080"]})", "sunset", "Sunset",
       {{255, 0, 0, 255}, {0, 255, 0, 128}}, 2},
      {"many.json", many, "many", "many", {}, 512},
      {"bad.json", R"({"name":"Bad","colors":["nope", "#12345", "", 7, null]})", "bad", "Bad", {kWhite}, 1},
      {"empty.json", R"({"name":"Empty","colors":[]})", "empty", "Empty", {kWhite}, 1},
      {"nocolors.json", R"({"name":"None"})", "nocolors", "None", {kWhite}, 1},
      {"anon.json", R"({"colors":["abc"]})", "anon", "anon", {{170, 187, 204, 255}}, 1},
      {"blank.json", R"({"name":"   ","colors":["#000"]})", "blank", "blank", {{0, 0, 0, 255}}, 1},
      {"dots.v2.json", R"({"name":"Dots","colors":["#000"]})", "dots.v2", "Dots", {{0, 0, 0, 255}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto it = Decode(c.file, c.json);
    ASSERT_TRUE(it) << it.error().What();
    EXPECT_EQ(it->ID, c.id);
    EXPECT_EQ(it->Name, c.name);
    // The palette name matching shows that sync ran.
    EXPECT_EQ(it->Pal->Name, c.name);
    ASSERT_EQ(it->Pal->Colors.size(), c.count);
    // The "many" case has an empty colour list, so only its count is checked.
    if (c.colors.size() <= 4 && !c.colors.empty()) {
      EXPECT_EQ(it->Pal->Colors, c.colors);
    }
  }
  // A column count the swatch grid cannot use reads as none.
  for (std::string cols : {"-3", "0", "4294967296"}) {
    // -3 and 0 are not above 0 and 4294967296 is above INT_MAX, so each gives 0.
    auto it = Decode("c.json", R"({"columns": )" + cols + "}");
    ASSERT_TRUE(it) << cols;
    EXPECT_EQ(it->Pal->Columns, 0) << cols;
  }
  EXPECT_EQ(Decode("c.json", R"({"columns": 12})")->Pal->Columns, 12);
}

TEST(PaletteFile, DecodeFailures) {
  struct Case {
    std::string json, want;
  };
  // Type errors in any member give the invalid-JSON message; only its prefix is compared since the
  // cause text comes from the JSON reader.
  const Case cases[] = {
      {R"({"version": 2, "colors": ["#000"]})",
       "palette: p.json is version 2, newer than this build understands (1)"},
      {"{not json", "palette: p.json is not valid JSON: "},
      {"[1, 2]", "palette: p.json is not valid JSON: "},
      {R"({"colors": "#000"})", "palette: p.json is not valid JSON: "},
      {R"({"columns": "four"})", "palette: p.json is not valid JSON: "},
      {R"({"origin": ["x"]})", "palette: p.json is not valid JSON: "},
      {R"({"origin": {"builtin": 3}})", "palette: p.json is not valid JSON: "},
      {R"({"onKnife": "yes"})", "palette: p.json is not valid JSON: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto it = Decode("p.json", c.json);
    ASSERT_FALSE(it);
    EXPECT_EQ(it.error().What().substr(0, c.want.size()), c.want);
  }
  // The message starts with the base name only, not the folder.
  auto missing = Load("/nonexistent/folder/x.json");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().What().rfind("palette: reading x.json: ", 0), 0u) << missing.error().What();
}

TEST(PaletteFile, DamagedFilesAreReportedInOurWords) {
  for (const auto& b : base::testing::kBrokenJson) {
    auto it = Decode("p.json", b.bytes);
    ASSERT_FALSE(it) << b.label;
    // The full message must be the fixed prefix followed by the listed cause of each broken
    // sample.
    EXPECT_EQ(it.error().msg, "palette: p.json is not valid JSON: " + b.cause);
  }
}

TEST(PaletteFile, EncodeExactAndBack) {
  // "oops" is dropped and the lower-case hex comes back upper-case in the expected text.
  auto it = Decode("sunset.json", R"({"name":"Sunset","colors":["#ff0000","oops","#00FF0080"]})");
  ASSERT_TRUE(it);
  auto bytes = Encode(*it);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(Text(*bytes), R"({
  "version": 1,
  "generator": "Vorlie",
  "name": "Sunset",
  "colors": [
    "#FF0000",
    "#00FF0080"
  ]
}
)");

  Item full;
  full.ID = "x";
  full.Name = "Full";
  // The expected output keeps only "warm" and "sky": " Warm " is dropped as the same tag once
  // trimmed and case-folded.
  full.Tags = {"warm", " Warm ", "sky"};
  // 86400 seconds after the epoch is written as the next day at midnight UTC.
  full.Added = 86400;
  full.Pal->Description = "Evening";
  full.Pal->Author = "Ana";
  full.Pal->Columns = 8;
  full.Pal->OnKnife = true;
  full.Pal->Colors = {{1, 2, 3, 255}};
  full.Origin = Origin{"ceiling-bright", "0123456789ab"};
  bytes = Encode(full);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(Text(*bytes), R"({
  "version": 1,
  "generator": "Vorlie",
  "name": "Full",
  "tags": [
    "warm",
    "sky"
  ],
  "added": "1970-01-02T00:00:00Z",
  "description": "Evening",
  "author": "Ana",
  "columns": 8,
  "origin": {
    "builtin": "ceiling-bright",
    "rev": "0123456789ab"
  },
  "onKnife": true,
  "colors": [
    "#010203"
  ]
}
)");
  // Reading the encoded bytes back gives the same fields, with the duplicate tag still gone.
  auto back = Decode("x.json", *bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Name, "Full");
  EXPECT_EQ(back->Tags, (std::vector<std::string>{"warm", "sky"}));
  EXPECT_EQ(back->Added, 86400);
  EXPECT_EQ(back->Pal->Description, "Evening");
  EXPECT_EQ(back->Pal->Author, "Ana");
  EXPECT_EQ(back->Pal->Columns, 8);
  EXPECT_TRUE(back->Pal->OnKnife);
  EXPECT_EQ(back->Origin, full.Origin);
  EXPECT_EQ(back->Pal->Colors, full.Pal->Colors);
}

// The tag group of every shipped palette.
std::map<std::string, std::string> Groups() {
  const std::map<std::string, std::vector<std::string>> groups = {
      {"painters",
       {"apple-cart", "barricade", "blue-period", "cave-ochre", "ceiling-bright", "colour-as-music", "corazon", "crown",
        "desert-bloom", "diner-light", "fifty-three-stations", "floating-lovers", "gold-leaf", "golden-hush",
        "golden-hush-long-play", "great-wave", "grid", "halo-gold", "lapis-daydream", "meninas-grey",
        "museum-of-everything", "one-candle", "paper-cut-out", "pond-of-peace", "pond-of-peace-extended",
        "quiet-scream", "rose-period", "slow-burn", "starry-swirl", "starry-swirl-full-bloom", "sun-behind-the-smoke",
        "tahiti-flat", "temple-diagram", "tomb-blue", "venetian-slow-dance", "venus-rising", "villa-fresco"}},
      {"techniques",
       {"airbrush", "charcoal-and-chalk", "cross-hatch", "cyanotype", "egg-tempera", "flat-gouache", "ink-and-rainbow",
        "ink-wash", "pastel-dust", "pointillism", "riso-two-colour", "screenprint", "stained-glass", "thick-paint",
        "wet-on-wet"}},
      {"machines",
       {"amber-phosphor", "beige-box-boogie", "breadbox-sunset", "copper-bars", "demoscene-sixty-four",
        "pea-soup-handheld", "pocket-blossom", "pocket-dusk", "red-mist", "workbench-bloom"}},
      {"places",
       {"cloud-study", "concrete-garden", "deep-green", "island-time", "long-noon", "neon-hong-kong", "neon-rain",
        "neon-tokyo", "neon-york", "tide-line"}},
      {"celestial",
       {"earthrise", "jupiter-bands", "mars-rust", "mercury-grey", "moonlight-chorus", "neptune-deep",
        "saturn-butterscotch", "solar-family-reunion", "uranus-mint", "venus-haze"}},
      {"figures", {"cool-cat", "family-of-humankind", "feather-and-scale", "good-dog", "hair-eyes-lips"}},
  };
  std::map<std::string, std::string> out;
  for (const auto& [tag, ids] : groups)
    for (const auto& id : ids) out[id] = tag;
  return out;
}

TEST(Builtins, EveryFileMeetsTheRules) {
  const auto groups = Groups();
  ASSERT_EQ(groups.size(), 87u);
  // Counting the embedded keys apart from Builtins shows whether a file was dropped for failing to
  // decode.
  const auto keys = embed::List("palette/builtins/");
  ASSERT_EQ(keys.size(), 87u);
  const auto list = Builtins();
  ASSERT_EQ(list.size(), 87u) << "a shipped palette failed to decode";

  // Shipped colours are six upper-case digits with no alpha; revisions are twelve lower-case hex
  // digits.
  const std::regex hex6("#[0-9A-F]{6}"), rev12("[0-9a-f]{12}");
  std::set<std::string> names;
  int four = 0, eight = 0;
  // Strictly ascending ids also prove there are no duplicate ids.
  for (size_t i = 1; i < list.size(); ++i) EXPECT_LT(list[i - 1].ID, list[i].ID);
  for (const Item& it : list) {
    const std::string key = "palette/builtins/" + it.ID + ".json";
    SCOPED_TRACE(key);
    ASSERT_TRUE(groups.contains(it.ID)) << "not a shipped id";

    // The raw JSON is checked for file-level rules that Decode would hide by filling defaults.
    auto raw = base::ParseJson(embed::Text(key));
    ASSERT_TRUE(raw);
    const base::Json& j = *raw;
    EXPECT_EQ(j.value("version", 0), 1);
    EXPECT_TRUE(j.contains("generator") && j["generator"].is_string());
    // Built-in files carry no onKnife or usage times; those belong to a user's copy.
    EXPECT_FALSE(j.contains("onKnife"));
    EXPECT_FALSE(j.contains("added") || j.contains("used"));
    ASSERT_TRUE(j["colors"].is_array());
    for (const auto& c : j["colors"]) EXPECT_TRUE(std::regex_match(c.get<std::string>(), hex6)) << c;
    ASSERT_TRUE(j["origin"].is_object());
    EXPECT_EQ(j["origin"].value("builtin", ""), it.ID);
    const std::string rev = j["origin"].value("rev", "");
    EXPECT_TRUE(std::regex_match(rev, rev12)) << rev;

    // The slug of each name equals its id, so an exported copy is suggested the id as its file
    // name.
    EXPECT_EQ(config::Slug(it.Name), it.ID);
    EXPECT_TRUE(names.insert(it.Name).second) << "name used twice: " << it.Name;
    EXPECT_EQ(it.Tags, std::vector<std::string>{groups.at(it.ID)});
    EXPECT_FALSE(it.Pal->Description.empty());
    EXPECT_EQ(it.Pal->Description.find('\n'), std::string::npos);
    EXPECT_EQ(it.Pal->Author, "Vorlie");
    EXPECT_FALSE(it.Pal->OnKnife);
    four += it.Pal->Columns == 4;
    eight += it.Pal->Columns == 8;
    EXPECT_TRUE(it.Pal->Columns == 4 || it.Pal->Columns == 8) << it.Pal->Columns;
    EXPECT_GE(it.Pal->Colors.size(), 8u);
    EXPECT_LE(it.Pal->Colors.size(), 64u);
    // Equal counts show that no entry of the file was skipped as a non-colour.
    EXPECT_EQ(it.Pal->Colors.size(), j["colors"].size()) << "every entry is a colour";
    std::set<uint32_t> seen;
    for (Color c : it.Pal->Colors) {
      EXPECT_EQ(c.a, 255);
      // Packs red, green and blue into 24 bits; alpha is left out since it is checked as 255 just
      // above.
      EXPECT_TRUE(seen.insert(uint32_t(c.r) << 16 | c.g << 8 | c.b).second) << "colour twice: " << doc::HexA(c);
    }
    // The stored revision is the fingerprint of the palette as shipped.
    ASSERT_TRUE(it.Origin);
    EXPECT_EQ(it.Origin->Builtin, it.ID);
    // The stored revision must equal the fingerprint of the decoded palette, so a fresh copy reads
    // as AsShipped.
    EXPECT_EQ(it.Origin->Rev, doc::PaletteRev(it.Pal));
    EXPECT_EQ(BuiltinRev(it.ID), rev);
    EXPECT_EQ(StateOf(&it, rev), State::AsShipped);
    // The file is exactly what the codec writes for it.
    auto bytes = Encode(it);
    ASSERT_TRUE(bytes);
    // Byte-for-byte equality means each file is already in the form Encode writes.
    EXPECT_EQ(Text(*bytes), embed::Text(key));
  }
  // 48 plus 39 is 87, so every built-in uses four or eight columns.
  EXPECT_EQ(four, 48);
  EXPECT_EQ(eight, 39);
}

TEST(Builtins, CeilingBright) {
  // Pins one palette's name, columns and exact colour order.
  auto it = FindBuiltin("ceiling-bright");
  ASSERT_TRUE(it);
  EXPECT_EQ(it->Name, "Ceiling Bright");
  EXPECT_EQ(it->Pal->Columns, 8);
  std::vector<std::string> hex;
  for (Color c : it->Pal->Colors) hex.push_back(doc::HexA(c));
  EXPECT_EQ(hex, (std::vector<std::string>{"#120A07", "#8C3B4A", "#C0697A", "#6E3C2C", "#A05B36", "#CE8A4C", "#E6AFA9",
                                           "#E9BD7E", "#4C5B32", "#7E8F4A", "#B7C07A", "#2E3350", "#4B6A9E", "#7FA0C8",
                                           "#B9CDE2", "#F6EEDD"}));
}

TEST(Builtins, CopiesAreIndependent) {
  auto first = Builtins();
  ASSERT_EQ(first.size(), 87u);
  // The first and last ids confirm the ascending order of the copies.
  EXPECT_EQ(first.front().ID, "airbrush");
  EXPECT_EQ(first.back().ID, "workbench-bloom");
  const auto before = first[0].Pal->Colors;
  first[0].Pal->Colors.clear();
  first[0].Tags.push_back("mine");
  // Changes to palette, tags and origin of a copy must not show in the next call.
  first[0].Origin->Rev = "changed";
  auto second = Builtins();
  EXPECT_EQ(second[0].Pal->Colors, before);
  EXPECT_EQ(second[0].Tags, std::vector<std::string>{"techniques"});
  EXPECT_EQ(second[0].Origin->Rev, doc::PaletteRev(second[0].Pal));

  auto found = FindBuiltin("airbrush");
  ASSERT_TRUE(found);
  // A palette from FindBuiltin is a copy too.
  found->Pal->Colors[0] = Color{1, 2, 3, 255};
  EXPECT_EQ(FindBuiltin("airbrush")->Pal->Colors, before);

  EXPECT_FALSE(FindBuiltin("no-such-palette"));
  // Lookup is exact and case-sensitive.
  EXPECT_FALSE(FindBuiltin("Airbrush"));
  EXPECT_EQ(BuiltinRev("no-such-palette"), "");
}

TEST(PaletteState, StateOf) {
  Item shipped = *FindBuiltin("grid");
  const std::string rev = shipped.Origin->Rev;
  Item edited = shipped;
  // Flipping the lowest bit of one red value changes the fingerprint, so the copy reads as Edited.
  edited.Pal->Colors[0].r ^= 1;
  Item renamed = shipped;
  renamed.Pal->Name += " 2";  // the name is part of the fingerprint
  Item mine = shipped;
  mine.Origin.reset();
  Item blank = shipped;
  // An origin with an empty builtin id does not count as installed.
  blank.Origin->Builtin = "";

  struct Case {
    const Item* item;
    std::string shipped;
    State want;
  };
  // An empty shipped revision never makes an item Newer; only a different, non-empty one does.
  const Case cases[] = {
      {nullptr, rev, State::NotOurs},
      {&mine, rev, State::NotOurs},
      {&mine, "", State::NotOurs},
      {&blank, rev, State::NotOurs},
      {&shipped, rev, State::AsShipped},
      {&shipped, "", State::AsShipped},
      {&edited, rev, State::Edited},
      {&renamed, rev, State::Edited},
      {&edited, "", State::Edited},
      {&shipped, "ffffffffffff", State::Newer},
      {&edited, "ffffffffffff", State::EditedNewer},
  };
  for (const Case& c : cases) EXPECT_EQ(StateOf(c.item, c.shipped), c.want) << int(c.want);
}

TEST(PaletteFile, SuggestFileName) {
  struct Case {
    std::string name, ext, want;
  };
  // Punctuation is dropped from the slug, and a name with nothing left falls back to "palette".
  const Case cases[] = {
      {"Sea & Sky!", ".gpl", "sea-sky.gpl"},
      {"?!  ***", ".gpl", "palette.gpl"},
      {"", ".hex", "palette.hex"},
      {"Ceiling Bright", ".txt", "ceiling-bright.txt"},
  };
  for (const Case& c : cases) {
    Item it;
    it.Name = c.name;
    EXPECT_EQ(SuggestFileName(it, c.ext), c.want);
  }
  // %q puts the id in double quotes.
  EXPECT_EQ(errNotOurs("mine").What(), "palette \"mine\" did not come from the app, so there is nothing to go back to");
}

}  // namespace
}  // namespace palette
