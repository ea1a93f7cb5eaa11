// fuzz-links: ui
// Labels come from files (layer, palette and picture names): measuring,
// shortening and wrapping any bytes never crashes or reads past the end,
// counts each bad byte as one character, never splits a sequence, and keeps
// every word's bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "rl/rl.h"
#include "ui/text.h"

namespace {

bool Init() {
  rl::SetTraceLogLevel(rl::LOG_NONE);
  rl::InitHeadless(640, 480);
  return true;
}

size_t WidestLine(std::string_view s) {
  size_t line = 0, widest = 0;
  for (size_t i = 0; i < s.size();) {
    const auto [c, n] = base::DecodeRune(s, i);
    i += n;
    line = c == '\n' ? 0 : line + 1;
    if (line > widest) widest = line;
  }
  return widest;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string WithoutSpace(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (!IsSpace(c)) out += c;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = Init();
  (void)ready;
  if (size < 1) return 0;
  const float maxW = float(data[0] % 64) * 7;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  if (ui::TextWidth(text) != float(WidestLine(text)) * 7) __builtin_trap();

  const std::string_view tail = ui::EllipsizeTail(text, maxW);
  if (tail != text) {
    if (tail != "..." && ui::TextWidth(tail) > maxW) __builtin_trap();
    const std::string_view head = tail.substr(0, tail.size() - 3);
    if (!tail.ends_with("...") || text.compare(0, head.size(), head) != 0) __builtin_trap();
    // The cut falls between two characters of the text.
    if (base::RuneCount(head) + base::RuneCount(text.substr(head.size())) != base::RuneCount(text)) __builtin_trap();
  }
  const std::string_view front = ui::Ellipsize(text, maxW);
  if (front != text) {
    const std::string_view rest = front.substr(3);
    if (!front.starts_with("...") || !text.ends_with(rest)) __builtin_trap();
  }

  std::string joined;
  for (const std::string& line : ui::WrapText(text, maxW)) {
    if (line.empty()) __builtin_trap();
    if (ui::TextWidth(line) > maxW && maxW > 0 && base::RuneCount(line) > 1 && line.find(' ') == std::string::npos) {
      __builtin_trap();  // an over-long piece of more than one character
    }
    joined += line;
  }
  if (WithoutSpace(joined) != WithoutSpace(text)) __builtin_trap();
  return 0;
}
