/*
 * Turns the command line into a Flags value using one table, kFlags. Each row pairs a FlagDef
 * (name, type, help) with a pointer to the Flags member it sets, and some rows also carry a
 * function that lists the names the flag accepts. defs() builds the finished help once, appending
 * those names, and FlagDefs, UsageLines, Usage and FlagChoices all read from it. Parse walks the
 * arguments, splits name=value, stores each value through set(), checks ranges, then treats the
 * first leftover word as -open. The predicates at the end decide the run mode from the parsed
 * Flags.
 */
#include "main/flags.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <optional>
#include <variant>
#include <vector>

#include "app/app.h"
#include "app/layouts.h"
#include "base/version.h"
#include "config/workspace.h"
#include "doc/tool.h"
#include "i18n/i18n.h"
#include "palette/import.h"
#include "uitheme/uitheme.h"

namespace startup {
namespace {

using Field = std::variant<std::string Flags::*, int Flags::*, bool Flags::*>;

// The names a flag accepts, from the table it is checked against.
using Names = std::vector<std::string_view> (*)();

// One row of the table: set() picks how to parse the value from which member-pointer alternative
// field holds, while Parse reads def.type to decide whether a bare flag means true.
struct Entry {
  FlagDef def;  // a flag with names: the help up to them
  Field field;
  // When set, defs() appends the returned names to the help text, and FlagChoices hands them to
  // the completion unless exts is set.
  Names names = nullptr;
  bool exts = false;  // the names are file extensions, listed in parentheses
};

std::vector<std::string_view> demos() {
  auto d = app::App::DemoNames();
  return {d.begin(), d.end()};
}
std::vector<std::string_view> layouts() {
  auto l = app::builtinIDs();
  return {l.begin(), l.end()};
}
std::vector<std::string_view> paletteExts() {
  auto e = palette::ImportExts();
  return {e.begin(), e.end()};
}
std::vector<std::string_view> tools() {
  auto t = doc::ToolSlugs();
  return {t.begin(), t.end()};
}

// One-letter aliases keep each table row on a line.
constexpr FlagType S = FlagType::String, I = FlagType::Int, B = FlagType::Bool;

// Row order is the order of -h, the manual page and the completion. The size 43 is repeated in
// defs(), whose arrays are indexed in step with this one.
const std::array<Entry, 43> kFlags{{
    {{"screenshot", S, "render N frames, write a PNG here, then exit"}, &Flags::screenshot},
    {{"frames", I, "frames to render before -screenshot fires"}, &Flags::frames},
    {{"width", I, "window width (0 = fill the monitor)"}, &Flags::width},
    {{"height", I, "window height (0 = fill the monitor)"}, &Flags::height},
    {{"demo", S, "seed test artwork: "}, &Flags::demo, demos},
    {{"layout", S, "start with a built-in layout instead of the saved workspaces: "}, &Flags::layout, layouts},
    {{"theme", S, "interface theme for this run only, without changing the saved setting: "}, &Flags::theme,
     uitheme::BuiltinIDs},
    {{"lang", S,
      "interface language for this run only, without changing the saved setting: \"en\", \"pl\", \"es\", "
      "\"de\" or \"pt\""},
     &Flags::lang},
    {{"project", S, "the project folder to work in; created by -save if it is not one yet"}, &Flags::project},
    {{"name", S, "project name (also sets the export filenames)"}, &Flags::name},
    {{"palette", S, "palette file to load "}, &Flags::palette, paletteExts, true},
    {{"open", S, "project to open: its folder, or its project.vorle"}, &Flags::open},
    {{"export", B, "export immediately and exit without showing a window"}, &Flags::exportNow},
    {{"save", B, "save the project immediately and exit"}, &Flags::save},
    {{"show-help", B, "open the app's help card at startup, as the ? at the right of the status bar does"},
     &Flags::showHelp},
    {{"show-knife", B, "spring the Swiss Army Knife open at startup"}, &Flags::showKnife},
    {{"show-picker", B, "open the project chooser at startup"}, &Flags::showPicker},
    {{"show-new-project", B, "open the New Project panel at startup"}, &Flags::showNewProject},
    {{"show-texture-picker", B, "open the file browser in file mode, as the texture library's + tile does"},
     &Flags::showTexturePicker},
    {{"edit-image", S, "open the image editor on this file at startup, on its way to the brush library"},
     &Flags::editImage},
    {{"place-image", S, "open the image editor on this file at startup, on its way onto the canvas"},
     &Flags::placeImage},
    {{"show-quit", B, "open the quit dialog at startup"}, &Flags::showQuit},
    {{"show-unsaved", B, "open the unsaved-changes dialog at startup"}, &Flags::showUnsaved},
    {{"show-layouts", B, "open the Layout pane at startup, as the setup panel's Layouts tile does"},
     &Flags::showLayouts},
    {{"show-media", B, "open the Media pane at startup, as the texture brush's Manage… button does"},
     &Flags::showMedia},
    {{"show-palette-install", B,
      "open the browser for the palettes that come with Vorlie, as the Palette pane's Install... button does"},
     &Flags::showPaletteInstall},
    {{"show-vector", B, "open the Vector pane at startup, as a pane's title menu does"}, &Flags::showVector},
    {{"show-bones", B, "open the Bones pane at startup, as a pane's title menu does"}, &Flags::showBones},
    {{"show-rig3d", B, "open the Rig 3D pane at startup, as a pane's title menu does"}, &Flags::showRig3D},
    {{"show-anim", B, "open the Animation pane at startup, as a pane's title menu does"}, &Flags::showAnim},
    {{"show-glyphs", B,
      "open the Glyphs pane at startup with the stamp in hand, as the tool panel's Browse… button does"},
     &Flags::showGlyphs},
    {{"show-keys", B, "open the Keys pane at startup, where every shortcut can be changed"}, &Flags::showKeys},
    {{"show-wheel", B, "open the colour wheel at startup, as clicking a colour chip does"}, &Flags::showWheel},
    {{"show-commands", B, "open the command palette at startup, as Ctrl+P does"}, &Flags::showCommands},
    {{"show-setup", B, "open the setup panel at startup, as the footer's setup key does"}, &Flags::showSetup},
    {{"popout", S,
      "pop a pane out over the workspace at startup, as the palette's \"Pop out the … pane\" does: "
      "\"settings\", \"keys\", \"theme\", \"view3d\" — any pane's written name"},
     &Flags::popout},
    {{"show-launcher", B, "open the project chooser even when a screenshot is requested"}, &Flags::showLauncher},
    {{"workspaces", I, "start with this many workspaces, showing an empty one"}, &Flags::workspaces},
    {{"no-launcher", B, "skip the startup project chooser"}, &Flags::noLauncher},
    {{"show-redraw", B, "tint each pane on the frame it is redrawn, to see which are being kept"},
     &Flags::showRedraw},
    {{"show-recorder", B, "open the Recorder pane at startup, as a pane's title menu does"}, &Flags::showRecorder},
    {{"record", B, "start a recording at startup and leave when it is written; needs -project or -open"},
     &Flags::record},
    {{"tool", S, "put a tool in hand, as the tool rail does: "}, &Flags::tool, tools},
}};

// What a few names in the lists below stand for.
struct note {
  // flag and name select one listed name; text is added after it in parentheses.
  std::string_view flag, name, text;
};
// listed() adds a note only where both the flag and the name match a row here; a name with no row
// is printed bare.
constexpr note kNotes[] = {
    {"demo", "mirror", "symmetry"},
    {"demo", "clip", "a paste in flight"},
    {"demo", "texture", "the texture brush, with a library to pick from"},
    {"demo", "lasso", "a lasso selection over the cloud"},
    {"demo", "palettes", "the example palettes imported"},
    {"demo", "rig", "the cloud with a posed bone"},
    {"demo", "deck", "layers at several depths, for the layer deck"},
    {"demo", "deckdrag", "the deck with its active card picked up"},
    {"demo", "deckback", "the deck with its back layer active"},
    {"demo", "decksolo", "the deck with its back layer solo"},
    {"layout", "focus", "Focus 11, what a fresh install opens on"},
    {"layout", "default", "Simple: canvas | 3D"},
    {"layout", "full", "Tobble: tools and palette, the model over the canvas, the layer stack"},
    {"layout", "vask-full", "Vask: Tobble plus the vector preview and the layer deck"},
    {"theme", uitheme::kFreshID, "the default"},
};

// The help of a flag that names what it accepts ends in those names, taken
// from the table the flag is checked against: "a", "b" (note) or "c"; file
// extensions as (.a, .b, .c).
std::string listed(std::string_view flag, std::span<const std::string_view> names, bool exts) {
  // Extensions are joined by commas in parentheses, for example names a and b give "(a, b)".
  if (exts) return fmt::format("({})", fmt::join(names, ", "));
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    // The last name is joined by " or " and the others by ", ": {"a"} gives "\"a\"", and
    // {"a","b","c"} gives "\"a\", \"b\" or \"c\"".
    if (i > 0) out += i + 1 == names.size() ? " or " : ", ";
    out += fmt::format("\"{}\"", names[i]);
    for (const note& n : kNotes)
      if (n.flag == flag && n.name == names[i]) out += fmt::format(" ({})", n.text);
  }
  return out;
}

// Every flag's definition, the help of those with names completed.
const std::array<FlagDef, 43>& defs() {
  // The built strings live in a function-local static so that the string_view help in d can point
  // into them for the whole run. texts is declared first, so it is built before d on the first
  // call.
  static const std::array<std::string, 43> texts = [] {
    std::array<std::string, 43> t;
    for (size_t i = 0; i < kFlags.size(); ++i)
      if (kFlags[i].names)
        t[i] = std::string(kFlags[i].def.help) + listed(kFlags[i].def.name, kFlags[i].names(), kFlags[i].exts);
    return t;
  }();
  static const std::array<FlagDef, 43> d = [] {
    std::array<FlagDef, 43> out{};
    for (size_t i = 0; i < kFlags.size(); ++i) {
      out[i] = kFlags[i].def;
      // Rows without a names function keep their literal help unchanged.
      if (kFlags[i].names) out[i].help = texts[i];
    }
    return out;
  }();
  return d;
}

// Linear search for the first row with this name; returns nullptr for an unknown name. help, h and
// version are not rows here, which is why Parse answers them before calling this.
const Entry* find(std::string_view name) {
  for (const Entry& e : kFlags)
    if (e.def.name == name) return &e;
  return nullptr;
}

// Only these twelve spellings parse; anything else, such as "yes", gives nullopt and so a parse
// error.
std::optional<bool> parseBool(std::string_view v) {
  for (std::string_view t : {"1", "t", "T", "true", "TRUE", "True"})
    if (v == t) return true;
  for (std::string_view f : {"0", "f", "F", "false", "FALSE", "False"})
    if (v == f) return false;
  return std::nullopt;
}

// One leading '+' is stripped before from_chars, which does not accept it. "" and "+" are refused,
// as is "5x" (by the end check) and anything outside int range. A leading minus goes through, so
// "-3" parses as -3.
std::optional<int> parseInt(std::string_view v) {
  int n = 0;
  std::string_view digits = v.starts_with('+') ? v.substr(1) : v;
  if (digits.empty()) return std::nullopt;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return n;
}

// Sets one flag; an error text when the value does not parse.
std::string set(Flags& f, const Entry& e, std::string_view value) {
  // The message Parse wraps into a status-2 answer.
  auto bad = [&] { return fmt::format("invalid value \"{}\" for flag -{}: parse error", value, e.def.name); };
  // The value is stored by the alternative the field holds; a string flag accepts any text, the
  // empty one included.
  if (auto* s = std::get_if<std::string Flags::*>(&e.field)) {
    f.*(*s) = std::string(value);
  } else if (auto* n = std::get_if<int Flags::*>(&e.field)) {
    auto v = parseInt(value);
    if (!v) return bad();
    f.*(*n) = *v;
  } else {
    auto v = parseBool(value);
    if (!v) return bad();
    // The only alternative left is bool Flags::*.
    f.*std::get<bool Flags::*>(e.field) = *v;
  }
  // An empty string means the value was stored.
  return {};
}

// The largest window side asked for on the command line: far past any
// monitor, and within what X11 and the GL drivers accept for a window.
constexpr int kMaxWindowSide = 16384;

// A number flag's range, or an error text.
std::string checkRange(const Flags& f) {
  // Only an upper bound is tested: -width 20000 gives an error, while -width 0 passes.
  for (auto [name, v] : {std::pair{"width", f.width}, std::pair{"height", f.height}}) {
    if (v > kMaxWindowSide)
      return fmt::format("invalid value \"{}\" for flag -{}: a window side is at most {} pixels", v, name,
                         kMaxWindowSide);
  }
  // The workspace count is bounded by the constant in config.
  if (f.workspaces > config::kMaxWorkspaces)
    return fmt::format("invalid value \"{}\" for flag -workspaces: at most {} workspaces", f.workspaces,
                       config::kMaxWorkspaces);
  return {};
}

// Status 2 with the message followed by the whole usage, as the manual page's EXIT STATUS
// describes.
Parsed malformed(std::string message) {
  Parsed p;
  p.status = 2;
  p.err = message + "\n" + Usage();
  return p;
}

}  // namespace

// A view into the static array defs() builds, so it stays valid after the call.
std::span<const FlagDef> FlagDefs() { return defs(); }

// Bool rows get an empty type, and the help and version lines are added after all rows. A default
// is shown only when a default-constructed Flags holds a non-empty string or a non-zero int, so a
// bool never shows one.
std::vector<UsageLine> UsageLines() {
  std::vector<UsageLine> lines;
  Flags defaults;
  for (size_t i = 0; i < kFlags.size(); ++i) {
    const Entry& e = kFlags[i];
    // defs()[i] is the same flag as kFlags[i], with its help completed.
    UsageLine l{e.def.name, {}, std::string(defs()[i].help)};
    std::string def;
    if (auto* s = std::get_if<std::string Flags::*>(&e.field)) {
      l.type = "string";
      if (!(defaults.*(*s)).empty()) def = fmt::format("\"{}\"", defaults.*(*s));
    } else if (auto* n = std::get_if<int Flags::*>(&e.field)) {
      l.type = "int";
      if (defaults.*(*n) != 0) def = std::to_string(defaults.*(*n));
    }
    if (!def.empty()) l.help += fmt::format(" (default {})", def);
    lines.push_back(std::move(l));
  }
  lines.push_back({"help", {}, "print this list and exit (also -h)"});
  lines.push_back({"version", {}, "print the version and exit"});
  return lines;
}

// Empty for an unknown flag, a flag with no names function, or one whose names are extensions;
// vorlie_docgen then falls back on its own rule table.
std::vector<std::string_view> FlagChoices(std::string_view flag) {
  const Entry* e = find(flag);
  if (!e || !e->names || e->exts) return {};
  return e->names();
}

std::string Usage() {
  std::string u =
      "Usage of vorlie:\n"
      "  vorlie [flags] [project]\n"
      "  project: a project folder, or the project.vorle in one, to open as -open does.\n"
      "  A flag takes one dash or two (-open or --open); the flags come before the project.\n";
  // Each flag on its own line, followed by a tab-indented line of help, the layout -h prints.
  for (const UsageLine& l : UsageLines()) {
    u += fmt::format("  -{}", l.name);
    if (!l.type.empty()) u += fmt::format(" {}", l.type);
    u += fmt::format("\n    \t{}\n", l.help);
  }
  return u;
}

Parsed Parse(std::span<const std::string_view> args) {
  Parsed p;
  std::vector<std::string> words;  // what follows the flags
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    // Everything after "--" is a project word, even a word that starts with a dash.
    if (a == "--") {
      words.assign(args.begin() + i + 1, args.end());
      break;
    }
    // The first word that is not a flag ends the flags, as "--" does: it
    // and everything after it name the project.
    if (!a.starts_with('-')) {
      words.assign(args.begin() + i, args.end());
      break;
    }
    // A lone "-" is neither a flag nor a project word here.
    if (a.size() < 2) return malformed(fmt::format("unexpected argument \"{}\": not a flag", a));
    // One dash or two are stripped; "---x" leaves body "-x" and "-=5" leaves "=5", and both are
    // refused on the next line.
    std::string_view body = a.substr(a[1] == '-' ? 2 : 1);
    if (body.empty() || body[0] == '-' || body[0] == '=') return malformed(fmt::format("bad flag syntax: {}", a));
    std::string_view name = body;
    std::optional<std::string_view> value;
    // "--frames=5" gives name "frames" and value "5"; "-name=" gives an empty value, which still
    // gets stored.
    if (size_t eq = body.find('='); eq != std::string_view::npos) {
      name = body.substr(0, eq);
      value = body.substr(eq + 1);
    }
    // This is answered as soon as it is seen, so flags after it are never parsed and a bad one
    // there is not reported.
    if (name == "h" || name == "help" || name == "version") {
      Parsed answer;
      answer.status = 0;
      answer.out = name == "version" ? fmt::format("vorlie {}\n", base::Version()) : Usage();
      return answer;
    }
    const Entry* e = find(name);
    if (!e) return malformed(fmt::format("flag provided but not defined: -{}", name));
    // A bare bool flag never takes the next word: in "-save false", "false" becomes the project
    // word.
    if (!value) {
      if (e->def.type == FlagType::Bool) {
        value = "true";
      } else {
        if (i + 1 >= args.size()) return malformed(fmt::format("flag needs an argument: -{}", name));
        // The next word is taken as it stands, so in "-name -save" the name becomes "-save".
        value = args[++i];
      }
    }
    // A repeated flag is set again, so its last value wins.
    if (std::string err = set(p.flags, *e, *value); !err.empty()) return malformed(err);
  }
  // Ranges are checked once, after all flags, against the final values.
  if (std::string err = checkRange(p.flags); !err.empty()) return malformed(err);
  // The project path is another way to say -open: the same option, opened
  // and refused by the same step.
  if (!words.empty() && p.flags.open.empty()) {
    p.flags.open = std::move(words.front());
    words.erase(words.begin());
  }
  p.flags.extra = std::move(words);
  return p;
}

// Only the first extra word is reported. "vorlie cloud -save" parses as open "cloud" with extra
// ["-save"], so the message says the flags come after the project; any other word means a second
// project.
std::string ExtraWordsRefusal(const Flags& f) {
  if (f.extra.empty()) return {};
  const std::string& word = f.extra.front();
  if (word.starts_with('-')) return i18n::Tf("%q comes after the project %q — put the flags before it", word, f.open);
  return i18n::Tf("two projects given, %q and %q — open one at a time", f.open, word);
}

// A run is scripted when it names a project folder, takes a screenshot, records, or saves or
// exports with no window.
bool Scripted(const Flags& f) {
  return !f.project.empty() || !f.screenshot.empty() || f.record || Headless(f);
}

bool Headless(const Flags& f) { return f.save || f.exportNow; }

// The chooser shows only when the configuration asks for it, -no-launcher is absent and no flag
// names a project, a demo or a screenshot.
bool LauncherWanted(const Flags& f, bool configShows) {
  return configShows && !f.noLauncher && f.project.empty() && f.open.empty() && f.demo.empty() &&
         f.screenshot.empty();
}

// -show-launcher opens the chooser whatever LauncherWanted says, even alongside -no-launcher.
bool LauncherOpens(const Flags& f, bool configShows) { return LauncherWanted(f, configShows) || f.showLauncher; }

}  // namespace startup
