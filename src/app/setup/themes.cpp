// UI themes on the application's side: which theme the window wears at
// start and for one run, wearing one and remembering it, the Appearance
// pane's model and what its answers do (wear, copy, delete, import, and
// every edit of a user theme), the colour picker on a theme colour and the
// menu of roles a theme may state.
//
// A user theme is edited in place on the library's own record and written
// at once; a slider drag or the colour disc changes it in memory every
// frame (the worn theme installed again, so the window follows the hand)
// and writes its file once, when the gesture ends. Built-in themes are
// never changed: they are worn, copied or shown read-only.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "app/app.h"
#include "app/dialogs/colorroute.h"
#include "app/failure.h"
#include "app/picker/picker.h"
#include "base/file.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/draw.h"
#include "uitheme/uitheme.h"
#include "views/setup/themepane.h"

namespace app {

namespace {

// The theme worn when the saved one is gone, and after the worn one is
// deleted.
constexpr std::string_view kFallbackTheme = uitheme::kFreshID;

// The editor's palette keys in its order, and the role names in theirs:
// texts that live for the run, so the editor's slots can point at them.
std::span<const std::string_view> editorPaletteKeys() {
  static const std::vector<std::string_view> keys = [] {
    std::vector<std::string_view> k;
    for (const uitheme::PaletteSlot& s : uitheme::Default().PaletteSlots()) k.push_back(s.Key);
    return k;
  }();
  return keys;
}

std::span<const std::string> roleNames() {
  static const std::vector<std::string> names = theme::RoleNames();
  return names;
}

bool isBuiltinID(std::string_view id) {
  static const std::vector<std::string_view> ids = uitheme::BuiltinIDs();
  for (std::string_view b : ids)
    if (b == id) return true;
  return false;
}

void fillEntry(views::ThemeEntry& e, const uitheme::Theme& t, bool builtin) {
  e.ID.assign(t.Meta.ID);
  e.Name.assign(t.Meta.Name);
  e.Builtin = builtin;
  e.Swatches = {t.Palette.Bg, t.Palette.Panel, t.Palette.Accent, t.Palette.Fg};
  e.NSwatches = 4;
}

}  // namespace

// ---- resolving and wearing ----

const uitheme::Theme* App::userTheme(std::string_view id) const {
  // A file placed by hand under a built-in's id is never one of the user's.
  if (id.empty() || isBuiltinID(id)) return nullptr;
  return themes_.Find(id);
}

const uitheme::Theme* App::resolveTheme(std::string_view id) const {
  if (id.empty()) return nullptr;
  for (const auto& t : builtinThemes_)
    if (t.Meta.ID == id) return &t;
  return userTheme(id);
}

bool App::hasThemeLibrary() const { return !themes_.Dir().empty(); }

void App::wearTheme(const uitheme::Theme& t) {
  t.Apply();
  themeID_ = t.Meta.ID;
}

void App::useSavedTheme() {
  const uitheme::Theme* t = resolveTheme(cfg_.ActiveTheme);
  if (!t) t = resolveTheme(kFallbackTheme);
  if (t) wearTheme(*t);
}

bool App::UseTheme(std::string_view id) {
  const uitheme::Theme* t = resolveTheme(id);
  if (!t) return false;
  wearTheme(*t);
  return true;
}

std::vector<std::string> App::ThemeNames() const {
  std::vector<std::string> names;
  for (const auto& t : builtinThemes_) names.push_back(t.Meta.ID);
  for (const auto& t : themes_.All())
    if (!isBuiltinID(t->Meta.ID)) names.push_back(t->Meta.ID);
  return names;
}

void App::applyTheme(const uitheme::Theme* t) {
  if (!t) return;
  wearTheme(*t);
  if (cfg_.ActiveTheme == t->Meta.ID) return;
  cfg_.ActiveTheme = t->Meta.ID;
  saveConfig();
}

// ---- the pane's model ----

const uitheme::Theme* App::editTarget(const views::ThemeState* st) const {
  if (st && !st->selected.empty())
    if (const uitheme::Theme* t = resolveTheme(st->selected)) return t;
  return resolveTheme(themeID_);
}

void App::themeEditInto(const uitheme::Theme* t, views::ThemeEdit& e) const {
  e.Palette.clear();
  e.Overrides.clear();
  e.Available.clear();
  if (!t) {
    e = views::ThemeEdit{};
    return;
  }
  e.Editable = !t->Builtin;
  for (std::string_view key : editorPaletteKeys())
    if (const rl::Color* c = uitheme::PaletteField(t->Palette, key)) e.Palette.push_back({key, *c});
  for (const std::string& name : roleNames()) {
    if (auto it = t->Roles.find(name); it != t->Roles.end()) {
      e.Overrides.push_back({name, it->second});
    } else {
      e.Available.push_back(name);
    }
  }
  const theme::Shape& s = t->Shape;
  const uitheme::Space& p = t->Space;
  e.RadiusCard = s.RadiusCard, e.RadiusTool = s.RadiusTool, e.RadiusControl = s.RadiusControl;
  e.RadiusKey = s.RadiusKey, e.RadiusMark = s.RadiusMark, e.RadiusTile = s.RadiusTile;
  e.BorderW = s.BorderW, e.RingW = s.RingW, e.RuleW = s.RuleW, e.GlowRadius = s.GlowRadius;
  e.GlowAlpha = s.GlowAlpha;
  e.Pad = p.Pad, e.Gap = p.Gap, e.GapRow = p.GapRow, e.GapTight = p.GapTight, e.GapSection = p.GapSection;
  e.SectionPad = p.SectionPad, e.GapChip = p.GapChip, e.GapSwatch = p.GapSwatch, e.SwatchReach = p.SwatchReach;
  e.GapSwatchReach = p.GapSwatchReach, e.TileSize = p.TileSize, e.ThumbH = p.ThumbH, e.RowH = p.RowH;
  e.WidgetH = p.WidgetH, e.WidgetHSmall = p.WidgetHSmall, e.TitleBarH = p.TitleBarH;
  e.DividerSize = p.DividerSize;
  e.SectionCaps = t->Type.SectionCaps;
}

views::ThemeEdit App::themeEdit(const uitheme::Theme* t) const {
  views::ThemeEdit e;
  themeEditInto(t, e);
  return e;
}

const views::ThemeModel& App::themeModel(const views::ThemeState& st) {
  // Refilled in place: once warm, a frame of the pane allocates nothing.
  views::ThemeModel& m = themeModel_;
  m.CurrentID.assign(themeID_);
  m.Builtin.resize(builtinThemes_.size());
  for (size_t i = 0; i < builtinThemes_.size(); ++i) fillEntry(m.Builtin[i], builtinThemes_[i], true);
  size_t n = 0;
  if (hasThemeLibrary()) {
    m.Dir.assign(themes_.Dir());
    if (const auto& err = themes_.Err()) {
      // Put in the user's words once for each error and language.
      const std::string_view lang = i18n::TV("Name");
      if (themeErrFrom_ != err->What() || themeErrLang_ != lang.data()) {
        themeErrFrom_ = err->What();
        themeErrLang_ = lang.data();
        themeErrShown_ = userError(*err);
      }
      m.Err.assign(themeErrShown_);
    } else {
      m.Err.clear();
    }
    for (const auto& t : themes_.All()) {
      if (isBuiltinID(t->Meta.ID)) continue;
      if (m.User.size() <= n) m.User.emplace_back();
      fillEntry(m.User[n++], *t, false);
    }
  } else {
    m.Dir.clear();
    m.Err.clear();
  }
  m.User.resize(n);
  const uitheme::Theme* target = editTarget(&st);
  themeEditInto(target, m.Edit);
  if (target) {
    m.EditName.assign(target->Meta.Name);
  } else {
    m.EditName.clear();
  }
  return m;
}

void App::drawThemePane(std::string_view id, int paneID, views::ThemeState& st, rl::Rectangle r) {
  const views::ThemeModel& m = themeModel(st);
  views::ThemeAction act;
  ui::Clip(r, [&] { act = views::DrawThemePane(ctx_, id, r, m, st); });
  themeEditState_ = {paneID, kKindTheme};
  applyThemeAction(st, act);
}

// ---- the pane's answers ----

views::ThemeState* App::themeStateOf(paneRef p) {
  if (p.id == 0) return nullptr;
  return dynamic_cast<views::ThemeState*>(paneStates_.Find(p.id, p.kind));
}

void App::applyThemeAction(views::ThemeState& st, const views::ThemeAction& a) {
  // The state whose action came last decides what the picker, the role
  // menu and every edit act on; it is remembered by pane id.
  if (themeStateOf(themeEditState_) != &st) {
    themeEditState_ = {};
    paneStates_.Each([&](int id, Kind k, views::PaneState* s) {
      if (s == &st) themeEditState_ = {id, k};
    });
  }
  if (a.Apply) {
    applyTheme(resolveTheme(a.ApplyID));
  } else if (a.Copy) {
    copyTheme(a.CopyID);
  } else if (a.Delete) {
    deleteTheme(a.DeleteID);
  } else if (a.Import) {
    importTheme();
  } else if (a.OpenColorWheel) {
    openThemeColorWheel(a.ColorKey, a.ColorWheelAt);
  } else if (a.SetNumber) {
    const views::ThemeNumber n = a.Number;
    const float v = a.Value;
    // A drag writes once, when the slider is let go; a click or a typed
    // value writes now.
    editTheme(&st, [n, v](uitheme::Theme& t) { setThemeNumber(t, n, v); }, !ctx_.DragID().empty());
  } else if (a.SetCaps) {
    const bool on = a.CapsOn;
    editTheme(&st, [on](uitheme::Theme& t) { t.Type.SectionCaps = on; }, false);
  } else if (a.OpenRolePicker) {
    openRolePicker(a.RolePickerAt);
  }
}

void App::setThemeNumber(uitheme::Theme& t, views::ThemeNumber n, float v) {
  // Stored as given: only wearing a theme clamps its numbers.
  struct field {
    std::string_view key;
    float* at;
  };
  theme::Shape& s = t.Shape;
  uitheme::Space& p = t.Space;
  const field fields[] = {
      {"radiusCard", &s.RadiusCard},     {"radiusTool", &s.RadiusTool},
      {"radiusControl", &s.RadiusControl}, {"radiusKey", &s.RadiusKey},
      {"radiusMark", &s.RadiusMark},     {"radiusTile", &s.RadiusTile},
      {"borderW", &s.BorderW},           {"ringW", &s.RingW},
      {"ruleW", &s.RuleW},               {"glowRadius", &s.GlowRadius},
      {"glowAlpha", &s.GlowAlpha},       {"pad", &p.Pad},
      {"gap", &p.Gap},                   {"gapRow", &p.GapRow},
      {"gapTight", &p.GapTight},         {"gapSection", &p.GapSection},
      {"gapSwatch", &p.GapSwatch},       {"swatchReach", &p.SwatchReach},
      {"gapSwatchReach", &p.GapSwatchReach}, {"tileSize", &p.TileSize},
      {"thumbH", &p.ThumbH},             {"gapChip", &p.GapChip},
      {"sectionPad", &p.SectionPad},     {"rowH", &p.RowH},
      {"widgetH", &p.WidgetH},           {"widgetHSmall", &p.WidgetHSmall},
      {"titleBarH", &p.TitleBarH},       {"dividerSize", &p.DividerSize},
  };
  for (const field& f : fields)
    if (f.key == n) *f.at = v;
}

bool App::editTheme(const views::ThemeState* st, const std::function<void(uitheme::Theme&)>& change, bool held) {
  const uitheme::Theme* target = editTarget(st);
  if (!target || target->Builtin || !hasThemeLibrary()) return false;
  uitheme::Theme* rec = themes_.Find(target->Meta.ID);
  if (!rec) return false;
  const std::string id = rec->Meta.ID;
  change(*rec);
  ++themeLibGen_;
  if (heldThemeWrite_ && *heldThemeWrite_ != id) saveHeldTheme();
  if (held) {
    heldThemeWrite_ = id;
  } else {
    heldThemeWrite_.reset();
    if (!saveTheme(id)) return false;
  }
  if (id == themeID_) wearTheme(*rec);
  return true;
}

bool App::saveTheme(std::string_view id) {
  uitheme::Theme* rec = themes_.Find(id);
  if (!rec) return false;
  ++themeLibGen_;
  if (auto r = themes_.Update(id, *rec); !r) {
    status_ = i18n::Tf("could not save the theme: %v", userError(r.error()));
    return false;
  }
  return true;
}

void App::saveHeldTheme() {
  if (auto id = std::exchange(heldThemeWrite_, std::nullopt)) saveTheme(*id);
}

void App::flushThemeWrites(bool now) {
  if (!heldThemeWrite_) return;
  if (!now && (!ctx_.DragID().empty() || picker_.Edits(views::ColorTarget::Theme))) return;
  saveHeldTheme();
}

void App::copyTheme(std::string_view id) {
  const uitheme::Theme* t = resolveTheme(id);
  if (!t || !hasThemeLibrary()) return;
  auto added = themes_.Add(i18n::Tf("%s copy", t->Meta.Name), *t);
  ++themeLibGen_;
  if (!added) {
    status_ = i18n::Tf("could not save the theme: %v", userError(added.error()));
    return;
  }
  selectThemeEverywhere((*added)->Meta.ID);
  status_ = i18n::Tf("copied to %s", (*added)->Meta.Name);
}

void App::deleteTheme(std::string_view id) {
  if (!hasThemeLibrary() || !userTheme(id)) return;
  const std::string gone(id);
  const bool worn = gone == themeID_;
  if (heldThemeWrite_ == gone) heldThemeWrite_.reset();
  ++themeLibGen_;
  if (!themes_.Delete(gone)) {
    status_ = i18n::T("could not remove the theme");
    return;
  }
  selectThemeEverywhere("");
  if (worn) applyTheme(resolveTheme(kFallbackTheme));
  status_ = i18n::T("theme removed");
}

void App::selectThemeEverywhere(std::string_view id) {
  eachPaneState<views::ThemeState>(kKindTheme, [&](views::ThemeState& st) { st.Select(id); });
}

// ---- importing ----

std::string App::themeStartDir() const {
  // The themes folder, made when it is missing (as the library would on its
  // first write); else home; never a folder that is not there.
  if (hasThemeLibrary() && base::MakeDirs(themes_.Dir(), 0755)) return themes_.Dir();
  if (const char* home = std::getenv("HOME"); home && base::IsDir(home)) return home;
  return browseStart();
}

void App::importTheme() {
  static const std::vector<std::string> exts{".json"};
  pickerJob_ = pickerJob::ImportTheme;
  dirPicker_.OpenFile(i18n::T("IMPORT A THEME"),
                      i18n::T("a .json theme file — it is copied into your themes, so the original can go anywhere"),
                      themeStartDir(), exts, pickerModel());
}

void App::adoptTheme(const std::string& path) {
  if (!hasThemeLibrary()) return;
  auto t = uitheme::Load(path);
  if (!t) {
    status_ = i18n::Tf("not a theme: %v", userError(t.error()));
    return;
  }
  auto added = themes_.Add(t->Meta.Name, *t);
  ++themeLibGen_;
  if (!added) {
    status_ = i18n::Tf("could not save the theme: %v", userError(added.error()));
    return;
  }
  selectThemeEverywhere((*added)->Meta.ID);
  status_ = i18n::Tf("imported %s", (*added)->Meta.Name);
}

// ---- the colour picker on a theme colour ----

void App::openThemeColorWheel(std::string_view key, rl::Rectangle at) {
  const uitheme::Theme* t = editTarget(themeStateOf(themeEditState_));
  if (!t || t->Builtin || !themeStateOf(themeEditState_)) return;
  const auto [c, ok] = t->ColorOf(key);
  if (!ok) return;
  themeColorKey_.assign(key);
  picker_.Open(views::ColorTarget::Theme, {at.x, at.y + at.height}, c);
}

void App::setThemeColor(std::string_view key, rl::Color c) {
  const views::ThemeState* st = themeStateOf(themeEditState_);
  if (!st) return;  // the pane that opened the picker is gone
  const uitheme::Theme* t = editTarget(st);
  if (!t || t->Builtin) return;
  const auto [now, ok] = t->ColorOf(key);
  if (ok && now.r == c.r && now.g == c.g && now.b == c.b && now.a == c.a) return;
  const std::string k(key);
  editTheme(st, [&k, c](uitheme::Theme& th) { th.SetColor(k, c); }, picker_.IsOpen());
}

// A theme colour is edited live and written once the picker closes; a
// cancel has put the opening colour back by then.
constinit const colorRoute kThemeColorRoute{
    .target = views::ColorTarget::Theme,
    .title = i18n::Mark("THE COLOUR YOU PAINT WITH"),
    .every = &App::colorIntoTheme,
    .kept = &App::colorDoneInTheme,
    .cancelled = &App::colorDoneInTheme,
};

void App::colorIntoTheme(views::ColorTarget, rl::Color c) { setThemeColor(themeColorKey_, c); }

void App::colorDoneInTheme(views::ColorTarget, rl::Color) { flushThemeWrites(true); }

// ---- stating a role ----

void App::openRolePicker(rl::Rectangle at) {
  const views::ThemeState* st = themeStateOf(themeEditState_);
  const uitheme::Theme* t = st ? editTarget(st) : nullptr;
  if (!t || t->Builtin) return;
  themeRoleChoices_ = t->AvailableRoles();
  if (themeRoleChoices_.empty()) {
    status_ = i18n::T("this theme already states every role");
    return;
  }
  openMenuUnder(roleMenuTheme_, "themerolemenu", at, themeRoleChoices_);
}

void App::stateRole(int i) {
  if (i < 0 || size_t(i) >= themeRoleChoices_.size()) return;
  const std::string role = std::move(themeRoleChoices_[size_t(i)]);
  themeRoleChoices_.clear();
  const views::ThemeState* st = themeStateOf(themeEditState_);
  if (!st) return;
  // The role starts with the colour the window shows for it now.
  const bool edited = editTheme(
      st,
      [&role](uitheme::Theme& t) {
        if (auto [c, ok] = theme::RoleValue(role); ok) t.SetColor(role, c);
      },
      false);
  if (edited) status_ = i18n::Tf("%s is this theme's own now", role);
}

void App::processThemeRoleMenu() {
  if (auto [i, picked] = roleMenuTheme_.Process(ctx_); picked) stateRole(i);
}

bool App::ThemeRoleMenuOpen() const { return roleMenuTheme_.popup().IsOpen(); }

constinit const pickerJobRow kImportThemeJob{
    .job = pickerJob::ImportTheme,
    .take = [](App& a, const std::string& path) { a.adoptTheme(path); },
};

}  // namespace app
