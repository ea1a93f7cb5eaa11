#pragma once
// Reading the sources in tests that check them.
#include <algorithm>
#include <string>
#include <string_view>

namespace app {

// The source with comments blanked and every string or character literal
// emptied ("" and ''), so that neither hides or fakes code. Lines keep
// their numbers.
inline std::string codeOnly(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    if (s.substr(i, 2) == "//") {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (s.substr(i, 2) == "/*") {
      const size_t end = std::min(s.find("*/", i + 2), s.size() - 2) + 2;
      out += ' ';
      out.append(size_t(std::count(s.begin() + i, s.begin() + end, '\n')), '\n');
      i = end;
    } else if (s.substr(i, 2) == "R\"") {
      const size_t open = s.find('(', i);
      const std::string close = ")" + std::string(s.substr(i + 2, open - i - 2)) + "\"";
      const size_t end = std::min(s.find(close, open), s.size() - close.size()) + close.size();
      out += "\"\"";
      out.append(size_t(std::count(s.begin() + i, s.begin() + end, '\n')), '\n');
      i = end;
    } else if (s[i] == '"' || s[i] == '\'') {
      const char q = s[i];
      for (++i; i < s.size() && s[i] != q; ++i)
        if (s[i] == '\\') ++i;
      ++i;
      out += q;
      out += q;
    } else {
      out += s[i++];
    }
  }
  return out;
}

}  // namespace app
