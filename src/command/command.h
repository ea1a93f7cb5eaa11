#pragma once
// Palette commands and the fuzzy ranking that orders them against a typed
// query. The same ranking orders font faces and built-in palettes by name.
// Pure: two constant fold tables, no drawing, no input.
#include <string>
#include <string_view>
#include <vector>

namespace command {

// A command's dotted id ("workspace.new").
using ID = std::string;

struct Item {
  command::ID ID;     // the command id
  std::string Name;   // translated display name; the text the query is matched against
  std::string Group;  // translated heading the command is listed under
  std::string On;     // key action whose chord is shown beside the name; may be empty
  std::string Why;    // why the command cannot run now; empty when it can
  bool Runnable() const { return Why.empty(); }
};

// A half-open range [Lo, Hi) of code-point positions in an item's Name.
struct Span {
  int Lo = 0;
  int Hi = 0;
  bool operator==(const Span&) const = default;
};

struct Result {
  command::Item Item;  // a copy of the ranked item
  int Score = 0;
  std::vector<Span> Spans;  // increasing, never overlapping or touching
};

// A name folded for matching: its code points, the folded code points and,
// for each folded one, the position of the code point it came from (a letter
// that folds to two shares one origin).
struct foldedName {
  std::u32string runes;
  std::u32string folded;
  std::vector<int> origin;
  bool upperAt(int unfoldedPos) const;
};

// Lower-cases c and folds accents: one or two code points (ß → ss).
std::u32string foldRune(char32_t c);
// The folded code points of a text and the origin position of each.
std::pair<std::u32string, std::vector<int>> FoldString(std::string_view text);
std::u32string FoldPlain(std::string_view text);
foldedName foldName(std::string_view text);
// The query folded, trimmed and with every inner white space removed.
std::u32string trimQuery(std::string_view query);
// Whether folded position p starts a word: after a non-letter, non-digit, or
// at a lower-to-upper change of the unfolded text.
bool startsWord(const foldedName& n, int p);

// The items that match the query, best first. An empty query returns every
// item unscored in input order. A name that is exactly the query (folded,
// outer white space trimmed) ranks before every other match: the score alone
// could put "aB" above "ab" for the query "ab".
std::vector<Result> Rank(const std::vector<Item>& items, std::string_view query);

}  // namespace command
