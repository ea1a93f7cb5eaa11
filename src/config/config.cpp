/*
 * Reads and writes the settings file as JSON. Fields names each setting once and is run with
 * either a Writer, which skips zero values, or a Reader, which fills a Config from a FieldReader.
 * Decode starts from Defaults, so a missing key keeps its default. It refuses a file newer than
 * kVersion before reading further, drops unusable ids and folders, and stamps the current version.
 * Load and Save share path_, loadFailed_ and keptAs_: a file that failed to load is renamed aside
 * once, before the first save overwrites it.
 */
#include "config/config.h"

#include <cerrno>
#include <cstdio>

#include "base/file.h"
#include "base/json.h"
#include "base/sprintf.h"
#include "base/jsonfield.h"
#include "i18n/i18n.h"

namespace config {
namespace {

// Every stored field after "version" and "appVersion", in file order. The
// same list drives writing and reading, so the two can never disagree.
template <class V, class C>
void Fields(V& v, C& c) {
  // Each key appears once. On both sides the overload is chosen by the member's type, so a member
  // of a new type needs a Writer overload, while Reader's template hands any type without its own
  // overload to FieldReader.
  v("recentProjects", c.RecentProjects);
  v("newProjectParent", c.NewProjectParent);
  v("confirmQuit", c.ConfirmQuit);
  v("showLauncher", c.ShowLauncher);
  v("language", c.Lang);
  v("invertZoom", c.InvertZoom);
  v("invertPan", c.InvertPan);
  v("panSpeed", c.PanSpeed);
  v("pixelGrid", c.PixelGrid);
  v("smoothPatterns", c.SmoothPatterns);
  v("showFPS", c.ShowFPS);
  v("showModelStats", c.ShowModelStats);
  v("exportUnlit", c.ExportUnlit);
  v("exportPosed", c.ExportPosed);
  v("revealExports", c.RevealExports);
  v("imageSize", c.ImageSize);
  v("shotShape", c.ShotShape);
  v("shotTransparent", c.ShotTransparent);
  v("recordSize", c.RecordSize);
  v("recordShape", c.RecordShape);
  v("recordFit", c.RecordFit);
  v("recordMotion", c.RecordMotion);
  v("recordQuality", c.RecordQuality);
  v("recordSource", c.RecordSource);
  v("recordBackground", c.RecordBackground);
  v("recordSecs", c.RecordSecs);
  v("recordFps", c.RecordFPS);
  v("recordTurns", c.RecordTurns);
  v("recordLoops", c.RecordLoops);
  v("recordCanvasMaxMins", c.RecordCanvasMaxMins);
  v("recordGif", c.RecordGIF);
  v("recordMp4", c.RecordMP4);
  v("recordFrames", c.RecordFrames);
  v("recordWindowFps", c.RecordWindowFPS);
  v("recordWindowSize", c.RecordWindowSize);
  v("recordWindowQuality", c.RecordWindowQuality);
  v("recordWindowMaxMins", c.RecordWindowMaxMins);
  v("recordWindowCursor", c.RecordWindowCursor);
  v("recordWindowClicks", c.RecordWindowClicks);
  v("recordKeysInFooter", c.RecordKeysInFooter);
  v("gridStyle3d", c.GridStyle3D);
  v("modelStyle3d", c.ModelStyle3D);
  v("shaderParams", c.ShaderParams);
  v("vectorRenderer", c.VectorRenderer);
  v("vectorParams", c.VectorParams);
  v("generator", c.Generator);
  v("generatorParams", c.GeneratorParams);
  v("generatorShelves", c.GeneratorShelves);
  v("session", c.Session);
  v("recentLayouts", c.RecentLayouts);
  v("recentFolders", c.RecentFolders);
  v("pickerSidebarW", c.PickerSidebarW);
  v("pickerSort", c.PickerSort);
  v("pickerSortDesc", c.PickerSortDesc);
  v("keys", c.Keys);
  v("activePalette", c.ActivePalette);
  v("activeTheme", c.ActiveTheme);
  v("glyphFace", c.GlyphFace);
  v("recentGlyphs", c.RecentGlyphs);
}

// ---- writing: every member but the always-written ones is left out when it
// holds its zero value.

struct Writer {
  base::Json& j;

  void operator()(const char* k, const std::string& v) {
    if (!v.empty()) j[k] = v;
  }
  void operator()(const char* k, int v) {
    if (v != 0) j[k] = v;
  }
  void operator()(const char* k, float v) {
    if (v != 0) j[k] = base::JsonFloat(v);
  }
  // false is never written; an absent key reads back as the default.
  void operator()(const char* k, bool v) {
    if (v) j[k] = true;
  }
  // An optional bool is written whenever it holds a value, false included, so a value set to false
  // stays distinct from an unset one.
  void operator()(const char* k, const std::optional<bool>& v) {
    if (v) j[k] = *v;
  }
  void operator()(const char* k, const std::vector<std::string>& v) {
    if (!v.empty()) j[k] = v;
  }
  void operator()(const char* k, const std::map<std::string, std::string>& v) {
    if (v.empty()) return;
    base::Json o = base::Json::object();
    for (const auto& [key, s] : v) o[key] = s;  // std::map: ascending keys
    j[k] = std::move(o);
  }
  void operator()(const char* k, const TuningMap& v) {
    if (v.empty()) return;
    base::Json o = base::Json::object();
    for (const auto& [id, values] : v) {
      base::Json inner = base::Json::object();
      for (const auto& [key, f] : values) inner[key] = base::JsonFloat(f);
      o[id] = std::move(inner);
    }
    j[k] = std::move(o);
  }
  void operator()(const char* k, const std::map<std::string, std::vector<std::string>>& v) {
    if (v.empty()) return;
    base::Json o = base::Json::object();
    for (const auto& [id, list] : v) o[id] = list;
    j[k] = std::move(o);
  }
  void operator()(const char* k, const std::vector<RecentProject>& v) {
    if (v.empty()) return;
    base::Json a = base::Json::array();
    for (const RecentProject& p : v) {
      base::Json e = base::Json::object();
      // dir is always written. title and opened go through a nested Writer, so each is left out
      // when it holds its zero value.
      e["dir"] = p.Dir;
      Writer w{e};
      w("title", p.Title);
      w("opened", p.Opened);
      a.push_back(std::move(e));
    }
    j[k] = std::move(a);
  }
  void operator()(const char* k, const std::vector<LayoutRef>& v) {
    if (v.empty()) return;
    base::Json a = base::Json::array();
    for (const LayoutRef& r : v) {
      base::Json e = base::Json::object();
      e["id"] = r.ID;
      // builtin is written only when it is true.
      if (r.Builtin) e["builtin"] = true;
      a.push_back(std::move(e));
    }
    j[k] = std::move(a);
  }
  void operator()(const char* k, const std::vector<GlyphMark>& v) {
    if (v.empty()) return;
    base::Json a = base::Json::array();
    for (const GlyphMark& g : v) {
      base::Json e = base::Json::object();
      // code is always written; face is written only when it is not empty.
      e["code"] = g.Code;
      if (!g.Face.empty()) e["face"] = g.Face;
      a.push_back(std::move(e));
    }
    j[k] = std::move(a);
  }
  void operator()(const char* k, const std::optional<WorkspaceSet>& v) {
    if (v) j[k] = WorkspaceSetToJson(*v);
  }
  // A Keys value that is present is written even when both maps are empty, as an object, so it
  // reads back as present.
  void operator()(const char* k, const std::optional<config::Keys>& v) {
    if (!v) return;
    base::Json o = base::Json::object();
    Writer w{o};
    w("bindings", v->Bindings);
    w("mouse", v->Mouse);
    j[k] = std::move(o);
  }
};

// ---- reading

struct Reader {
  base::FieldReader& r;
  // Set when the session key held a non-null value that WorkspaceSetFromJson could not use.
  bool sessionDropped = false;  // a session was there but could not be read
  // Warnings gathered while reading; Decode moves them into Config::Notices.
  std::vector<std::string> notices;

  template <class T>
  void operator()(std::string_view k, T& v) {
    // Types without their own overload go straight to FieldReader, whose status Decode checks once
    // every field has been read.
    r(k, v);
  }

  // A list of records: each element an object read by fill.
  template <class T, class Fill>
  void list(std::string_view k, std::vector<T>& out, Fill fill) {
    // A missing key leaves out unchanged.
    const base::Json* a = r.Get(k);
    if (!a) return;
    if (!a->is_array()) return r.WrongType(r.Path(k), "a list", *a);
    // Elements collect in items and replace out only when every one of them was read. A bad
    // element leaves the default list in place and fails the outer reader.
    std::vector<T> items;
    for (size_t i = 0; i < a->size(); ++i) {
      const base::Json& e = (*a)[i];
      // The path appends the element's index to the key's path, so errors name the bad element.
      std::string path = base::Sprintf("%s[%d]", r.Path(k), i);
      if (!e.is_object()) return r.WrongType(path, "an object", e);
      base::FieldReader er(e, path);
      T item;
      fill(er, item);
      if (!er.Ok()) return r.Fail(er.Status().error());
      items.push_back(std::move(item));
    }
    out = std::move(items);
  }

  void operator()(std::string_view k, std::vector<RecentProject>& v) {
    list(k, v, [](base::FieldReader& e, RecentProject& p) {
      e("dir", p.Dir);
      e("title", p.Title);
      e("opened", p.Opened);
    });
  }
  void operator()(std::string_view k, std::vector<LayoutRef>& v) {
    list(k, v, [](base::FieldReader& e, LayoutRef& p) {
      e("id", p.ID);
      e("builtin", p.Builtin);
    });
  }
  void operator()(std::string_view k, std::vector<GlyphMark>& v) {
    list(k, v, [](base::FieldReader& e, GlyphMark& g) {
      e("code", g.Code);
      e("face", g.Face);
    });
  }
  // The saved workspaces are disposable: a session that cannot be read (a
  // wrong type, panes nested too deep) is dropped and the rest of the file
  // still loads; the shell then starts with its built-in layout.
  void operator()(std::string_view k, std::optional<WorkspaceSet>& v) {
    const base::Json* s = r.Get(k);
    if (!s) return;
    auto set = WorkspaceSetFromJson(*s, std::string(k), &notices);
    if (set) {
      v = std::move(*set);
    } else {
      // An explicit null is not reported as dropped; any other value that fails is. r is not
      // failed either way, so the rest of the file still loads.
      sessionDropped = !s->is_null();
    }
  }
  void operator()(std::string_view k, std::optional<config::Keys>& v) {
    const base::Json* o = r.Get(k);
    if (!o) return;
    if (!o->is_object()) return r.WrongType(r.Path(k), "an object", *o);
    base::FieldReader kr(*o, r.Path(k));
    config::Keys keys;
    // Only the first entries of a map past what a person binds are read, so
    // that a file of a hundred thousand cannot stall the start.
    for (auto [key, map] : {std::pair{"bindings", &keys.Bindings}, std::pair{"mouse", &keys.Mouse}}) {
      const base::Json* m = kr.Get(key);
      // Only an object larger than kMaxBindings is cut. Smaller objects and non-objects are read
      // by kr directly, where a wrong type becomes an error.
      if (m && m->is_object() && m->size() > kMaxBindings) {
        base::Json cut = base::Json::object();
        // Entries are copied in the JSON object's iteration order until kMaxBindings have been
        // taken.
        for (auto it = m->begin(); it != m->end() && cut.size() < kMaxBindings; ++it) cut[it.key()] = it.value();
        notices.push_back(
            base::Sprintf("%q holds more than %d entries; only the first %d were read", kr.Path(key), kMaxBindings,
                          kMaxBindings));
        // The cut map is wrapped under its own key so that a FieldReader rooted at the keys' path
        // reads it and reports errors with the same paths an uncut map would get.
        const base::Json holder = base::Json::object({{key, std::move(cut)}});
        base::FieldReader cr(holder, r.Path(k));
        cr(key, *map);
        if (!cr.Ok()) return r.Fail(cr.Status().error());
        // Skips the kr read below, which would read the full map.
        continue;
      }
      kr(key, *map);
    }
    // An error in either map fails the whole reader and leaves v empty.
    if (!kr.Ok()) return r.Fail(kr.Status().error());
    v = std::move(keys);
  }
};

Config Defaults() { return Config{}; }

// Ids and folders from the file name files and folders: an id that is not
// a plain file name (base::ValidID) and a folder that is not an absolute
// path without NUL are dropped, and the notices say so.
void dropUnusableIDs(Config& c, std::string_view name) {
  // Removals from every list and both ids are counted together, so they share one notice.
  int dropped = 0;
  auto folderOK = [](const std::string& dir) {
    return base::IsAbs(dir) && dir.find('\0') == std::string::npos;
  };
  dropped += int(std::erase_if(c.RecentProjects, [&](const RecentProject& p) { return !folderOK(p.Dir); }));
  dropped += int(std::erase_if(c.RecentFolders, [&](const std::string& d) { return !folderOK(d); }));
  dropped += int(std::erase_if(c.RecentLayouts, [](const LayoutRef& l) { return !base::ValidID(l.ID); }));
  // An empty palette or theme id is left alone; only a non-empty invalid one is cleared.
  for (std::string* id : {&c.ActivePalette, &c.ActiveTheme}) {
    if (!id->empty() && !base::ValidID(*id)) {
      id->clear();
      ++dropped;
    }
  }
  if (dropped > 0) {
    // Worked: two relative recent folders and an invalid theme id give dropped 3 and the plural
    // message.
    const char* said = dropped == 1 ? "config: %s: %d id or folder that could name no file of ours was left out"
                                    : "config: %s: %d ids or folders that could name no file of ours were left out";
    c.Notices.push_back(base::Sprintf(said, name, dropped));
  }
}

}  // namespace

base::Result<std::string> Encode(const Config& c) {
  base::Json j = base::Json::object();
  // version and appVersion are always written, ahead of every field from Fields.
  j["version"] = c.Version;
  j["appVersion"] = c.AppVersion;
  Writer w{j};
  Fields(w, c);
  return base::DumpJson(j);
}

base::Result<Config> Decode(std::string_view data, std::string_view name) {
  auto parsed = base::ParseJson(data);
  if (!parsed) return base::Fail(base::ErrorfK(base::ErrKind::Invalid, "config: %s is not valid JSON: %w", name,
                                               parsed.error()));
  const base::Json& j = *parsed;
  Config c = Defaults();
  // A file holding only null yields the defaults without any further reading.
  if (j.is_null()) return c;  // "null" holds no settings
  if (!j.is_object()) {
    return base::Fail(base::ErrorfK(base::ErrKind::Invalid, "config: %s is not valid JSON: it holds %s, not an object",
                                    name, base::JsonKindName(j)));
  }
  base::FieldReader fr(j);
  // The version decides whether the rest can be read at all.
  int version = 0;
  // If reading version fails, the newer check is skipped and that failure is reported after the
  // remaining fields have been read.
  fr("version", version);
  // A newer file is refused before any of its other fields are read.
  if (fr.Ok() && version > kVersion) {
    return base::Fail(base::ErrorfK(base::ErrKind::Newer,
                                    "config: %s is version %d, newer than this build understands (%d)", name,
                                    version, kVersion));
  }
  fr("appVersion", c.AppVersion);
  Reader rd{fr, false, {}};
  Fields(rd, c);
  c.SessionDropped = rd.sessionDropped;
  c.Notices = std::move(rd.notices);
  // This runs before the status check, so its notices reach the caller only when decoding
  // succeeds.
  dropUnusableIDs(c, name);
  if (!fr.Ok()) {
    return base::Fail(base::ErrorfK(base::ErrKind::Invalid, "config: %s is not valid JSON: %w", name,
                                    fr.Status().error()));
  }
  // Older files are taken as they are.
  c.Version = kVersion;
  c.AppVersion = std::string(kAppVersion);
  return c;
}

base::Status Load(Config& out) {
  // Reset first, so that after any failure below out holds the defaults, with path_ set once the
  // path is known.
  out = Defaults();
  auto path = Path();
  if (!path) return base::Fail(path.error());
  out.path_ = *path;
  // Saves cut short by a kill or a crash leave their temporary files behind.
  base::RemoveStaleTemporaries(*path);
  auto data = base::ReadFileText(*path, kMaxFileBytes);
  if (!data) {
    // A not-found error counts as a first run only when the path really does not exist; the
    // defaults then load without an error.
    if (data.error().Is(base::ErrKind::NotFound) && !base::Exists(*path)) return {};
    // loadFailed_ makes the next Save move this file aside before replacing it.
    out.loadFailed_ = true;
    return base::Fail(base::Errorf("config: reading %s: %w", *path, data.error()));
  }
  auto c = Decode(*data, *path);
  if (!c) {
    out.loadFailed_ = true;
    return base::Fail(c.error());
  }
  // Decode does not set path_, so it is set here before out is replaced, letting Save write back
  // to the same file.
  c->path_ = *path;
  out = std::move(*c);
  return {};
}

base::Status Config::Save() {
  // Finds the path here when Load never set it.
  if (path_.empty()) {
    auto p = Path();
    if (!p) return base::Fail(p.error());
    path_ = *p;
  }
  Version = kVersion;
  AppVersion = std::string(kAppVersion);
  auto text = Encode(*this);
  if (!text) return base::Fail(text.error());
  // This happens once per run: after keptAs_ is set, later saves overwrite path_ without renaming
  // it again.
  if (loadFailed_ && keptAs_.empty()) {
    // Keep the file this run could not use before replacing it.
    std::string keep = path_ + ".unreadable";  // "config.json.unreadable"
    if (std::rename(path_.c_str(), keep.c_str()) != 0) {
      int err = errno;
      // ENOENT means there is no old file to keep, so the save goes ahead and keptAs_ stays empty.
      if (err != ENOENT) {
        return base::Fail(base::Errorf("config: keeping %s as %s: %w", path_, keep, base::ErrnoError("", err)));
      }
    } else {
      keptAs_ = keep;
    }
  }
  return base::WriteAtomic(path_, *text);
}

std::string Config::KeptNotice() const {
  // Empty when nothing was kept, so there is no notice to show.
  if (keptAs_.empty()) return {};
  return i18n::Tf("The old settings could not be read; they were kept as %s", keptAs_);
}

}  // namespace config
