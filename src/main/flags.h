#pragma once
// The command line: the 43 flags in their declared order, a parser with the
// usual single-dash conventions (also "--f"; "-f v" and "-f=v"; a boolean
// alone or "-b=false"; "--" ends the flags), and the usage text. Parsing
// needs no display: it runs before the window opens.
#include <span>
#include <string>
#include <string_view>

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
};

enum class FlagType { String, Int, Bool };

struct FlagDef {
  std::string_view name;  // without the dash
  FlagType type;
  std::string_view help;  // stored in English, never translated
};

// The 43 flags in declaration order.
std::span<const FlagDef> FlagDefs();

// The outcome of parsing: status < 0 means go on with flags; otherwise the
// process prints out (standard output) and err (standard error) and ends
// with status (0 for -h/-help, 2 for a malformed command line).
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
