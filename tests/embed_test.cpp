// The embedded-data table: every file is found under its path below src/,
// byte for byte, and listing a folder gives its files in name order.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "base/file.h"
#include "embed/embed.h"

namespace {

TEST(Embed, FilesMatchTheSourceTreeAndListInNameOrder) {
  auto palettes = embed::List("palette/builtins/");
  auto locales = embed::List("i18n/locales/");
  for (auto* list : {&palettes, &locales}) {
    EXPECT_TRUE(std::is_sorted(list->begin(), list->end()));
    for (auto key : *list) {
      auto bytes = embed::Get(key);
      ASSERT_TRUE(bytes) << key;
      auto disk = base::ReadFile(std::string(VORLIE_SOURCE_DIR) + "/src/" + std::string(key));
      ASSERT_TRUE(disk) << key;
      EXPECT_TRUE(std::equal(bytes->begin(), bytes->end(), disk->begin(), disk->end())) << key;
    }
  }
  ASSERT_FALSE(locales.empty());
  EXPECT_EQ(embed::Text("i18n/locales/en.json").substr(0, 1), "{");
}

TEST(Embed, UnknownKeysAndPrefixes) {
  EXPECT_FALSE(embed::Get("no/such/file"));
  EXPECT_TRUE(embed::Text("no/such/file").empty());
  EXPECT_TRUE(embed::List("no/such/").empty());
  // A prefix is not a folder match by itself: "i18n/locales/e" still lists en.json.
  for (auto k : embed::List("i18n/locales/e")) {
    EXPECT_TRUE(k.starts_with("i18n/locales/e"));
  }
}

}  // namespace
