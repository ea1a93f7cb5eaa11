#pragma once
// A library's failure as the user reads it. The libraries word their errors
// and notices in English, behind their package's name ("userlib: the
// library is full (500 is the limit)"); the status line shows the same text
// in the user's language and without the package names. A failure or notice
// the table in failure.cpp knows is translated whole, the texts it was
// formed from each in turn (a decoder's detail with no translation follows
// it in parentheses); the system's common reasons ("Permission denied") are
// translated by their errno, the name of the system call before the path
// taken out; anything else keeps its technical detail with the package
// names taken out. Callers put their own catalog text in front ("could not
// save the theme: %s").
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace app {

// The failure e in the user's words.
std::string userError(const base::Error& e);
std::string userError(std::string_view message);

// Each notice (what a reader cut, repaired or left out) after status, in the
// user's words, each after " — ".
void appendNotices(std::string& status, std::span<const std::string> notices);

// The text of a message without the package names in front of it and of
// each wrapped cause ("uitheme: reading a.json: userlib: …" gives
// "reading a.json: …").
std::string withoutPackages(std::string_view message);

// The arguments that format (with the verbs %d, %s, %v, %w and %q) was
// filled with to give text, when it gave text; %q's argument comes back
// unquoted.
std::optional<std::vector<std::string>> unformat(std::string_view format, std::string_view text);

}  // namespace app
