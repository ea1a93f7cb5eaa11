#pragma once
// The tag field's jobs and the library each works on.

namespace app {

// The tag field's jobs: tag the items, untag them, respell a tag
// everywhere, remove a tag from everything.
inline constexpr int kTagJobTag = 0;
inline constexpr int kTagJobUntag = 1;
inline constexpr int kTagJobRespell = 2;
inline constexpr int kTagJobDrop = 3;
// Which library a tag job works on.
enum class tagLibrary { None, Palettes, Media };

}  // namespace app
