#pragma once
// Reading the sources in tests that check them.
#include <algorithm>
#include <regex>
#include <set>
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

// The names a header declares as members: a name with its return type before
// it on the same line (a call in an inline body has none), or the class's own
// special members.
inline std::set<std::string> declaredMembers(const std::string& code) {
  static const std::regex decl(
      R"(^(?!\s*(?:return|else)\b)\s*(?:(?:static|virtual|explicit|inline|constexpr)\s+)*(?:[\w:<>,\s*&]|\(\))*?[\w>*&]\s*[*&]?\s+(\w+)\s*\()");
  static const std::regex special(R"(^\s*(~?App)\s*\()");
  std::set<std::string> names;
  size_t from = 0;
  while (from < code.size()) {
    size_t end = code.find('\n', from);
    if (end == std::string::npos) end = code.size();
    const std::string line = code.substr(from, end - from);
    std::smatch m;
    if (std::regex_search(line, m, decl) || std::regex_search(line, m, special)) names.insert(m[1].str());
    from = end + 1;
  }
  return names;
}

}  // namespace app
