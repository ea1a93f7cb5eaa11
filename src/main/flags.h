#pragma once
// The command line: the 43 flags in their declared order, a parser with the
// usual single-dash conventions (also "--f"; "-f v" and "-f=v"; a boolean
// alone or "-b=false"; "--" ends the flags), a project path after the flags,
// and the usage text. Parsing needs no display: it runs before the window
// opens.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace startup {

// Every flag's value, defaults as declared.
struct Flags {
  std::string screenshot;
  int frames = 30;
  int width = 0;
  int height = 0;
  std::string demo, layout, theme, lang, project, name, palette, open;
  bool exportNow = false, save = false;
  bool showHelp = false, showKnife = false, showPicker = false, showNewProject = false,
       showTexturePicker = false;
  std::string editImage, placeImage;
  bool showQuit = false, showUnsaved = false, showLayouts = false, showMedia = false,
       showPaletteInstall = false, showVector = false, showBones = false, showRig3D = false, showAnim = false,
       showGlyphs = false, showKeys = false, showWheel = false, showCommands = false, showSetup = false;
  std::string popout;
  bool showLauncher = false;
  int workspaces = 0;
  bool noLauncher = false, showRedraw = false, showRecorder = false, record = false;
  std::string tool;
  // The words after the flags beyond the one project they may name (which
  // sets open, as -open does): start-up refuses them.
  std::vector<std::string> extra;
};

enum class FlagType { String, Int, Bool };

struct FlagDef {
  std::string_view name;  // without the dash
  FlagType type;
  std::string_view help;  // stored in English, never translated
};

// The 43 flags in declaration order.
std::span<const FlagDef> FlagDefs();

// A line of the usage list: the 43 flags, then -help and -version, which
// the parser answers itself. The manual page and the shell completion are
// written from the same lines (docgen.cpp), so they list what -h lists.
struct UsageLine {
  std::string_view name;  // without the dash
  std::string_view type;  // "string", "int" or empty for a switch
  std::string help;       // with "(default …)" when the default is not empty
};
std::vector<UsageLine> UsageLines();

// What a flag accepts when its help names the choices ("cloud", "layers" …),
// empty for the others.
std::vector<std::string_view> FlagChoices(std::string_view flag);

// The outcome of parsing: status < 0 means go on with flags; otherwise the
// process prints out (standard output) and err (standard error) and ends
// with status (0 for -h/-help and -version, 2 for a malformed command line).
struct Parsed {
  Flags flags;
  int status = -1;
  std::string out;
  std::string err;
};

// args excludes the program name.
Parsed Parse(std::span<const std::string_view> args);

// The usage list: every flag with its type, help text and default.
std::string Usage();

// Why the words after the flags cannot all be opened, in the interface
// language: a second project, or a flag given after the project. Empty when
// there is at most one project.
std::string ExtraWordsRefusal(const Flags& f);

// A scripted run writes no configuration and leaves the libraries as they
// were: one with -project, -screenshot or -record, and a headless save or
// export (which prints the files it writes, and only those). Decided right
// after parsing, before anything could write.
bool Scripted(const Flags& f);

// A run with -save or -export draws no frame and needs no window.
bool Headless(const Flags& f);

// The start-up project chooser is wanted when the configuration does not
// turn it off, -no-launcher is not given and no project, demo or screenshot
// is asked for; -show-launcher opens it in any case.
bool LauncherWanted(const Flags& f, bool configShows);
bool LauncherOpens(const Flags& f, bool configShows);

}  // namespace startup
