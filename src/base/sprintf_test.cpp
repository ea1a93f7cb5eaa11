/*
 * Table-driven checks pair each Sprintf or Errorf result with the expected text. They cover the
 * supported verbs and flags, the visible marks for mismatched, missing, extra and unknown
 * arguments, and Errorf's copying of a wrapped error's kind.
 */
#include "base/sprintf.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(Sprintf, Verbs) {
  Error err("disk full");
  struct Case {
    std::string got, want;
  };
  // Several cases trace specific paths. -42 under %05d keeps the sign ahead of the zeros,
  // 1000000.0 and 1e21 switch to the e form at exponent 6, and 0.1f prints float32's shortest
  // digits.
  const Case cases[] = {
      {Sprintf("saved %s", "a.png"), "saved a.png"},
      {Sprintf("%d layers", 3), "3 layers"},
      {Sprintf("%d", int64_t(-9000000000)), "-9000000000"},
      {Sprintf("%d", uint64_t(18446744073709551615ull)), "18446744073709551615"},
      {Sprintf("%q", "a\"b\\c\n"), "\"a\\\"b\\\\c\\n\""},
      {Sprintf("%q", "z\x01\xff"), "\"z\\x01\\xff\""},
      {Sprintf("%q", "żółw"), "\"żółw\""},
      {Sprintf("%v|%v|%v|%v", 7, "x", true, 2.5), "7|x|true|2.5"},
      {Sprintf("%x %X %02X", 255, 255, 10), "ff FF 0A"},
      {Sprintf("%x", -255), "-ff"},
      {Sprintf("%+d %+d", 5, -5), "+5 -5"},
      {Sprintf("[%3d] [%-3d] [%05d] [%05d]", 7, 7, 42, -42), "[  7] [7  ] [00042] [-0042]"},
      {Sprintf("%.0f %.1f %.2f %+.1f", 2.5, 0.25, 3.14159, 1.04), "2 0.2 3.14 +1.0"},
      {Sprintf("%.3g %.3g", 1234.5, 0.000123456), "1.23e+03 0.000123"},
      {Sprintf("%+g %+g %g", 1.5, -0.25, 1e21), "+1.5 -0.25 1e+21"},
      {Sprintf("%g %g %g", 100000.0, 1000000.0, 0.0001), "100000 1e+06 0.0001"},
      {Sprintf("%g %v", 0.1f, 0.1f), "0.1 0.1"},
      {Sprintf("%g", 1234567.0), "1.234567e+06"},
      {Sprintf("reading %s: %w", "x.json", err), "reading x.json: disk full"},
      {Sprintf("100%%"), "100%"},
      {Sprintf("%5s|%-5s|", "ab", "ab"), "   ab|ab   |"},
      {Sprintf("%3s|", "żó"), " żó|"},
      {Sprintf("%.2s", "żółw"), "żó"},
      {Sprintf("%c", char32_t(0x17C)), "ż"},
  };
  // EXPECT_EQ keeps going after a mismatch, so a single run reports every failing case.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Sprintf, MismatchedArgumentsAreVisible) {
  struct Case {
    std::string got, want;
  };
  // The %z case shows that an unknown verb still consumes its argument and displays it.
  const Case cases[] = {
      {Sprintf("%d", "abc"), "%!d(string=abc)"},
      {Sprintf("%s", 5), "%!s(int=5)"},
      {Sprintf("%f", 5), "%!f(int=5)"},
      {Sprintf("%w", "not an error"), "%!w(string=not an error)"},
      {Sprintf("%d and %d", 1), "1 and %!d(MISSING)"},
      {Sprintf("%d", 1, "x", 2), "1%!(EXTRA string=x, int=2)"},
      {Sprintf("%z", 3), "%!z(int=3)"},
      {Sprintf("tail %"), "tail %!(NOVERB)"},
      {Sprintf("%s"), "%!s(MISSING)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Sprintf, ErrorfKeepsTheKindOfTheWrappedError) {
  // NotFound reaches the outer error through %w. The plain Errorf call has no Error argument and
  // is expected to report Other.
  Error inner("no such file", ErrKind::NotFound);
  Error e = Errorf("config: reading %s: %w", "/x/config.json", inner);
  EXPECT_EQ(e.msg, "config: reading /x/config.json: no such file");
  EXPECT_TRUE(e.Is(ErrKind::NotFound));
  EXPECT_TRUE(Errorf("plain").Is(ErrKind::Other));
}

}  // namespace
}  // namespace base
