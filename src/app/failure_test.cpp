// Library failures as the user reads them: a known one translated whole,
// any other without the package names, and the formats read back into their
// arguments.
#include "app/failure.h"

#include <gtest/gtest.h>

#include "i18n/i18n.h"

namespace app {
namespace {

TEST(Failure, TheArgumentsOfAFormat) {
  using args = std::vector<std::string>;
  const struct {
    const char* format;
    const char* text;
    std::optional<args> want;
  } cases[] = {
      {"the library is full (%d is the limit)", "the library is full (500 is the limit)", args{"500"}},
      {"%s is %dx%d, past the %d-pixel limit", "a b.png is 600x2, past the 512-pixel limit",
       args{"a b.png", "600", "2", "512"}},
      {"%q is not a tag", R"("say \"hi\"\t\u00e9\x41" is not a tag)", args{"say \"hi\"\t\xC3\xA9" "A"}},
      {"deleting %s: %w", "deleting x: remove /a: b: Is a directory", args{"x", "remove /a: b: Is a directory"}},
      {"%d%%", "-7%", args{"-7"}},
      {"%s is version %d, newer than this build understands (%d)", "t.json is version 2, newer", std::nullopt},
      {"%q is not a tag", "x is not a tag", std::nullopt},
      {"%q is not a tag", R"("open is not a tag)", std::nullopt},
      {"the library is full (%d is the limit)", "the library is full (many is the limit)", std::nullopt},
      {"there is nowhere to keep these", "there is nowhere to keep these, really", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(unformat(c.format, c.text), c.want) << c.format << " / " << c.text;
}

TEST(Failure, PackageNamesComeOutAtTheStartAndBeforeEachCause) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"uitheme: reading a.json: open /x/a.json: No such file", "reading a.json: open /x/a.json: No such file"},
      {"palette: reading p.json: userlib: deleting p: remove /p: Busy", "reading p.json: deleting p: remove /p: Busy"},
      {"not a theme: uitheme: t.json is not a regular file", "not a theme: t.json is not a regular file"},
      {"media: photo: media: x", "photo: x"},
      {"a file called userlib: here", "a file called userlib: here"},
      {"mediamix: stays", "mediamix: stays"},
      {"open /home/userlib: x", "open /home/userlib: x"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(withoutPackages(c.in), c.out) << c.in;
}

TEST(Failure, KnownFailuresReadInTheUsersLanguage) {
  i18n::Set("en");
  EXPECT_EQ(userError(base::Error("userlib: the library is full (500 is the limit)")),
            "the library is full (500 is the limit)");
  EXPECT_EQ(userError(base::Error("uitheme: reading a.json: open a.json: No such file or directory")),
            "reading a.json: open a.json: No such file or directory")
      << "an unknown failure keeps its detail";
  for (const char* lang : {"de", "es", "pl", "pt"}) {
    SCOPED_TRACE(lang);
    i18n::Set(lang);
    EXPECT_EQ(userError(base::Error("userlib: the library is full (500 is the limit)")),
              i18n::Tf("the library is full (%d is the limit)", 500));
    EXPECT_EQ(userError(base::Error(R"(media: there is nothing called "a\"b")")),
              i18n::Tf("there is nothing called %q", "a\"b"));
    EXPECT_EQ(userError(base::Error("uitheme: big.json is too large to be a theme")),
              i18n::Tf("%s is too large to be a theme", "big.json"));
    EXPECT_EQ(userError(base::Error("media: tall.png is 10x513, past the 512-pixel limit")),
              i18n::Tf("%s is %dx%d, past the %d-pixel limit", "tall.png", 10, 513, 512));
    EXPECT_NE(userError(base::Error("userlib: the library is full (500 is the limit)")),
              "the library is full (500 is the limit)")
        << "translated";
  }
  i18n::Set("en");
}

}  // namespace
}  // namespace app
