// The paths e2e.h declares. This is the one source of the end-to-end
// binaries built with them (tests/CMakeLists.txt).
#include <string>

namespace e2e {

const std::string& SourceDir() { static const std::string dir = VORLIE_SOURCE_DIR; return dir; }
const std::string& BinaryDir() { static const std::string dir = VORLIE_BINARY_DIR; return dir; }
const std::string& Program() { static const std::string bin = VORLIE_BIN; return bin; }
const std::string& PackProbe() { static const std::string bin = PACK_PROBE; return bin; }
const std::string& GlyphProbe() { static const std::string bin = GLYPH_PROBE; return bin; }

}  // namespace e2e
