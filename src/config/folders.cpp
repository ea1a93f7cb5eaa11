/*
 * Resolves the per-user folders the program reads and writes: a config root and a cache root, each
 * taken from an XDG variable or else a dot folder in $HOME, with "vorlie" appended, plus named
 * subfolders under them. Each getter chains through In, so an error from locating a root is passed
 * up unchanged.
 */
#include <cstdlib>

#include "base/file.h"
#include "base/sprintf.h"
#include "config/config.h"

namespace config {
namespace {

// The folder an XDG variable names (absolute paths only, as the XDG rules
// say), else the given folder inside the home folder.
base::Result<std::string> UserDir(const char* var, const char* homeSub, const char* what) {
  // An empty or relative value is skipped, not rejected: XDG_CONFIG_HOME=cfg with HOME=/h falls
  // back to /h/.config.
  const char* x = std::getenv(var);
  if (x && *x && base::IsAbs(x)) return base::CleanPath(x);
  const char* home = std::getenv("HOME");
  if (home && *home) return base::JoinPath(home, homeSub);
  // The cause carries the NotFound kind and is wrapped with %w under a message naming the wanted
  // directory.
  base::Error cause(base::Sprintf("neither $%s nor $HOME is set", var), base::ErrKind::NotFound);
  return base::Fail(base::Errorf("config: locating the user %s directory: %w", what, cause));
}

base::Result<std::string> In(base::Result<std::string> dir, std::string_view name) {
  if (!dir) return dir;
  return base::JoinPath(*dir, name);
}

}  // namespace

// With HOME=/h and no XDG_CONFIG_HOME this gives /h/.config/vorlie, and Path gives
// /h/.config/vorlie/config.json.
base::Result<std::string> Dir() { return In(UserDir("XDG_CONFIG_HOME", ".config", "config"), "vorlie"); }
base::Result<std::string> Path() { return In(Dir(), "config.json"); }
base::Result<std::string> CacheDir() { return In(UserDir("XDG_CACHE_HOME", ".cache", "cache"), "vorlie"); }
base::Result<std::string> PalettesDir() { return In(Dir(), "palettes"); }
base::Result<std::string> MediaDir() { return In(Dir(), "media"); }
base::Result<std::string> LayoutsDir() { return In(Dir(), "layouts"); }
base::Result<std::string> ThemesDir() { return In(Dir(), "themes"); }
// Thumbnails live under the cache root, not the config root.
base::Result<std::string> ThumbsDir() { return In(CacheDir(), "thumbs"); }

}  // namespace config
