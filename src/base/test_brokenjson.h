#pragma once
// Damaged JSON files every reader of the program's files must refuse in its
// own words (tests only). Each case gives the bytes and the cause that
// base::ParseJson reports for them without a file name.
#include <string>
#include <string_view>

namespace base::testing {

struct BrokenJson {
  const char* label;
  std::string bytes;
  std::string cause;
};

inline const BrokenJson kBrokenJson[] = {
    {"empty", "", "the file is empty"},
    {"blank", "\n  \n", "the file is empty"},
    {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "not a text file"},
    {"cut in half", "{\"version\": 1,\n  \"name\": \"Ha", "line 2, column 14: the text ends before the JSON value is complete"},
    {"stray comma", "{\"version\": 1,}", "line 1, column 15: unexpected \"}\""},
};

}  // namespace base::testing
