#pragma once
// The text of the one live text field: code points with a caret and a
// selection anchor. Every position is clamped to 0..length; the selection is
// [min(caret, anchor), max(caret, anchor)). The buffer knows no font: hit
// testing takes a measuring function from its caller.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

// 0 white space, 1 letters, decimal digits and "_", 2 anything else.
int classOf(char32_t c);

struct textBuf {
  std::vector<char32_t> buf;
  int caret = 0;
  int anchor = 0;

  std::string String() const;
  int length() const { return int(buf.size()); }
  bool hasSel() const { return caret != anchor; }
  std::pair<int, int> selRange() const;
  std::string selText() const;
  int clamp(int i) const;

  void setCaret(int i, bool extend);
  void moveBy(int delta, bool extend);
  void wordLeft(bool extend) { setCaret(wordLeftIndex(caret), extend); }
  void wordRight(bool extend) { setCaret(wordRightIndex(caret), extend); }
  void home(bool extend) { setCaret(0, extend); }
  void end(bool extend) { setCaret(length(), extend); }
  void selectAll();
  void selectWordAt(int i);
  // The position whose prefix width is nearest x (the later one on a tie).
  int indexAt(float x, const std::function<float(std::string_view)>& measure) const;

  void insert(std::span<const char32_t> cps);
  bool deleteSel();
  void backspace();
  void del();
  void deleteWordLeft();
  void deleteWordRight();

  int wordLeftIndex(int i) const;
  int wordRightIndex(int i) const;
};

// The text's code points, caret and anchor at the end.
textBuf newTextBuf(std::string_view text);

}  // namespace ui
