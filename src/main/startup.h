#pragma once
// The start-up steps after the window exists, in their fixed order.
#include <string>
#include <string_view>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "doc/document.h"
#include "main/flags.h"
#include "project/file.h"

namespace app {
class App;
}

namespace startup {

struct Stop {
  int status = -1;  // < 0: go on; otherwise the process ends with it
  std::string message;  // for standard error
  std::string out;      // for standard output (a headless run's report)

  Stop() = default;
  Stop(int st, std::string msg, std::string o = {}) : status(st), message(std::move(msg)), out(std::move(o)) {}
};

// The project a start names (after the flags or with -open), checked and
// read before the window opens and before anything is written: a refused
// one ends a terminal or scripted start at once, and shows in the launcher
// of a desktop start.
struct StartPath {
  std::string Why;  // the refusal in the run's language ("open failed: …"); empty when none
  std::string Folder;
  std::unique_ptr<doc::Document> Doc;  // the project read, null when none
  std::vector<std::string> Notices;
  project::DiskStamp Stamp;
};
StartPath CheckStartPath(const Flags& f);

// Sets the interface language the application will choose (the flag's,
// the settings', else the locale's) before it exists, writing nothing, so
// that what is said before it is said in that language.
void EarlyLanguage(std::string_view lang);

// Whether a refused start path ends the run (status 1, the reason on
// standard error) rather than showing the launcher: a scripted or headless
// run, one with a flag after the project, or one whose standard error is a
// terminal, where the reason is read.
bool RefusalEnds(const Flags& f, bool terminal);

// Steps 8 to 21 on a built application object. With a start path checked
// already (main), its project is taken as read and its refusal opens the
// launcher; without (tests), the path is checked here.
Stop Apply(app::App& a, const Flags& f, StartPath* start = nullptr);

// What is wrong with a path -open names, in the language of the run: empty
// for a folder, a project file, or a path that is not there (opening it says
// why); else that a project is a folder or its project file.
std::string NotAProject(std::string_view path);

// The driver's shader cache (Mesa's, beside ours under the cache folder)
// maps an index file of about 1.3 MB and fills it and its entries as the
// first shaders build: below this much free space it can die on touching a
// page the disk has no room for.
inline constexpr int64_t kShaderCacheNeeds = int64_t(16) << 20;
// The free bytes of the file system holding path, or of its nearest
// existing folder above (the cache folder may not be made yet); -1 when
// none can be asked.
int64_t FreeBytesNear(const std::string& path);
// With less than kShaderCacheNeeds free (and a known size), turns the
// driver's shader cache off for this run (MESA_SHADER_CACHE_DISABLE, unless
// set already) and says so once on standard error; answers whether the
// caches may be used.
bool GuardCacheDisk(const std::string& cacheDir, int64_t freeBytes);
// What killed runs left in the cache folder: the temporary files of its
// atomic writes (the font list's), swept at every start.
void SweepCache(const std::string& cacheDir);

// Why the window could not be opened.
std::string WindowFailure();

// Both sizes above 0: that size; otherwise the monitor's; both 0: also
// maximised.
void SizeWindow(int width, int height);

}  // namespace startup
