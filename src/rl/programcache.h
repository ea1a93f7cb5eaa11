#pragma once
// Linked GLSL programs kept on disk between runs. The driver's first compile
// of a run sets up its whole GLSL compiler (tens of milliseconds on a
// software renderer) before the first frame can be drawn; a program handed
// back to the driver as the binary it gave out skips the compiler entirely.
// A file is taken only for the very sources and the same driver (vendor,
// renderer and version) it was made for, and only whole: anything else, or a
// binary the driver refuses, is built from source and kept anew. The folder
// is rl::SetShaderCacheDir's.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rl::detail {

// A program linked from the kept binary for these sources, or 0 when none is
// kept, the file is damaged or of another driver, or the driver refuses it.
unsigned CachedProgram(std::string_view vs, std::string_view fs);

// Whether programs are kept: a folder is set and the driver hands binaries
// out. Then the program is linked retrievable (ProgramRetrievable before
// glLinkProgram) and KeepProgram stores it; a folder that cannot be written
// keeps nothing and says nothing.
bool KeepingPrograms();
void ProgramRetrievable(unsigned prog);
void KeepProgram(unsigned prog, std::string_view vs, std::string_view fs);

// A kept file: a header (what it is, the driver's binary format, its length,
// what it was made for and the binary's SHA-1), then the binary.
using programKey = std::array<uint8_t, 20>;
std::vector<uint8_t> MakeKept(uint32_t format, std::span<const uint8_t> binary, const programKey& key);
// The binary in a kept file made for key, or nothing when the file is not
// whole, not one of ours or made for something else.
struct keptBinary {
  uint32_t format = 0;
  std::span<const uint8_t> binary;
};
std::optional<keptBinary> ReadKept(std::span<const uint8_t> file, const programKey& key);

// A kept file no start has used for this long (its time of change, renewed
// at most daily when a start uses it) is of another driver or of sources no
// longer built: the sweep removes it.
inline constexpr int64_t kUnusedFor = int64_t(30) * 24 * 60 * 60;
// What SetShaderCacheDir does with the folder at every start: removes the
// temporary files killed writes left (older than a minute, unlocked) and
// the kept files unused for kUnusedFor; how many went.
int SweepKept(const std::string& dir, int64_t now);

// Programs linked from the folder in this run (for tests).
uint64_t ProgramsFromCache();

}  // namespace rl::detail
