// Writes the manual page and the bash completion from the flag table that -h
// prints, at build time, so that neither can list a flag the program does
// not take or miss one it does.
//
//   vorlie_docgen man <out> <date>    the manual page, vorlie.1
//   vorlie_docgen bash <out>          the completion for bash
//   vorlie_docgen formats <out>       the formats the program writes, as its
//                                     description names them (one line)
//
// Ends with status 1 (and writes nothing) when a string flag has no rule for
// what its value completes to.
#include <fmt/format.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/kinds.h"
#include "base/file.h"
#include "base/utf8.h"
#include "base/version.h"
#include "export/formats.h"
#include "i18n/i18n.h"
#include "main/flags.h"

namespace {

using startup::UsageLine;

// ---- the manual page ------------------------------------------------------------

// Text as roff reads it: backslashes escaped, a dash that starts a word a
// minus (so a flag can be searched for and copied), a line starting with a
// dot or quote kept as text, and every character past ASCII by its code.
std::string roff(std::string_view text) {
  std::string out;
  char prev = ' ';
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = text[i];
    if (c >= 0x80) {
      const auto [cp, n] = base::DecodeRune(text, i);
      out += fmt::format("\\[u{:04X}]", uint32_t(cp));
      i += n > 0 ? n : 1;
      prev = 'x';
      continue;
    }
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-' && (prev == ' ' || prev == '(' || prev == '"' || prev == '\n' || prev == '/')) {
      out += "\\-";
    } else if ((c == '.' || c == '\'') && (out.empty() || out.back() == '\n')) {
      out += "\\&";
      out += char(c);
    } else {
      out += char(c);
    }
    prev = char(c);
    ++i;
  }
  return out;
}

// A flag as the page sets it: every dash a minus, so that it reads and copies
// as typed.
std::string flag(std::string_view name) {
  std::string out = "\\-";
  for (char c : name) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

// A paragraph of the page: one request, then the text on lines of its own.
std::string para(std::string_view text) { return ".PP\n" + roff(text) + "\n"; }

// A tagged entry: the tag in bold, its text indented below.
std::string item(std::string_view tag, std::string_view text) {
  return fmt::format(".TP\n.B {}\n{}\n", roff(tag), roff(text));
}

std::string manPage(std::string_view date) {
  const std::string version(base::Version());
  std::string m;
  m += fmt::format(".\\\" The manual page of vorlie {}, written by the build from its flag table.\n", version);
  m += fmt::format(".TH VORLIE 1 \"{}\" \"Vorlie {}\" \"User Commands\"\n", date, version);
  m += ".SH NAME\nvorlie \\- pixel\\-art sprite editor whose drawings become live 3D models\n";
  m += ".SH SYNOPSIS\n.B vorlie\n[\\fIflags\\fR] [\\fIproject\\fR]\n";
  m += ".SH DESCRIPTION\n";
  m += roff(
           "Vorlie is a desktop editor for small pixel-art sprites: every cell you paint is extruded into a live "
           "3D model beside the canvas. The model can be rigged and animated, rendered in flat vector styles, "
           "recorded as a GIF or MP4 and exported as " +
           exporter::FormatSentence() + ".") +
       "\n";
  m += para(
      "project is a project folder, or the project.vorle inside one: it opens as -open opens it. The flags come "
      "before it; a flag takes one dash or two (-open or --open), its value after a blank or an equals sign "
      "(-frames 5 or -frames=5), and a switch stands alone or takes a value joined by an equals sign "
      "(-save or -save=false). \"--\" ends the flags.");
  m += ".SH OPTIONS\n";
  for (const UsageLine& l : startup::UsageLines()) {
    if (l.type.empty())
      m += fmt::format(".TP\n.B {}\n", flag(l.name));
    else
      m += fmt::format(".TP\n.BI {} \" {}\"\n", flag(l.name), l.type);
    m += roff(l.help) + "\n";
  }
  m += ".SH EXIT STATUS\n";
  m += item("0", "The window was closed, a headless save or export wrote its files, or -h or -version answered.");
  m += item("1",
            "Start-up failed: a project that cannot be opened or used, two projects given, a layout, pane or tool "
            "that does not exist, no window could be opened, or a save, export, screenshot or recording failed. "
            "One line on standard error says why.");
  m += item("2", "The command line is malformed (an unknown flag, a value that does not parse), or -theme names "
                 "no theme. The error and the list of flags go to standard error.");
  m += ".SH ENVIRONMENT\n";
  m += item("XDG_CONFIG_HOME",
            "Where the configuration folder vorlie is made (~/.config when it is not set).");
  m += item("XDG_CACHE_HOME", "Where the cache folder vorlie is made (~/.cache when it is not set).");
  m += item("XDG_DATA_HOME", "One of the folders searched for fonts, under fonts (~/.local/share when it is not set).");
  m += item("DISPLAY, WAYLAND_DISPLAY",
            "The display the window opens on. -save and -export need none.");
  m += item("VORLIE_FRAME_DUMP",
            "A file to which every frame shown is described as one line of JSON (what each control shows and "
            "where), for tests that drive the program from outside. Unset in ordinary use.");
  m += ".SH FILES\n";
  m += item("~/.config/vorlie/config.json",
            "The configuration: preferences, key bindings, workspaces, recent projects and layouts, recorder, "
            "shader and vector settings.");
  m += item("~/.config/vorlie/palettes/, media/, layouts/, themes/",
            "The libraries, one file per item. Runs with -project, -save, -export, -screenshot or -record leave "
            "them and the configuration as they were.");
  m += item("~/.cache/vorlie/",
            "The font scan (fonts.json) and the media thumbnails (thumbs/). Deleting it loses nothing.");
  m += item("project/project.vorle",
            "A project: a folder holding project.vorle (JSON, each layer a PNG in base64) and exports/, with the "
            "time-stamped exports and the newest of each kind in exports/latest/. New projects go under ~/Vorlie/.");
  m += ".SH EXAMPLES\n";
  struct Example {
    std::string_view what, command;
  };
  for (const Example& e : {
           Example{"Make the project folder ./cloud from a demo drawing, with no window:",
                   "vorlie -demo cloud -name cloud -project cloud -save"},
           Example{"Write its glTF, the glTF's sidecar and a PNG, with no window:", "vorlie -open cloud -export"},
           Example{"Open it in the editor, as the file manager does:", "vorlie cloud/project.vorle"},
           Example{"Record it as the Recorder pane is set, then quit:", "vorlie -open cloud -record"},
           Example{"Take a picture of the window:",
                   "vorlie -open cloud -layout default -width 1280 -height 800 -screenshot cloud.png"},
       }) {
    m += para(e.what);
    m += ".RS\n.EX\n" + roff(e.command) + "\n.EE\n.RE\n";
  }
  m += ".SH SEE ALSO\n.BR ffmpeg (1),\n.BR xdg\\-open (1)\n";
  return m;
}

// ---- the completion ---------------------------------------------------------

// What a string flag's value completes to, where its help names no choices.
enum class Value { Nothing, Files, Folders, Project, Languages, Panes };
struct Rule {
  std::string_view flag;
  Value value;
};
constexpr Rule kRules[] = {
    {"screenshot", Value::Files}, {"lang", Value::Languages},  {"project", Value::Folders},
    {"name", Value::Nothing},     {"palette", Value::Files},   {"open", Value::Project},
    {"edit-image", Value::Files}, {"place-image", Value::Files}, {"popout", Value::Panes},
};

std::vector<std::string> words(Value v) {
  std::vector<std::string> out;
  if (v == Value::Languages)
    for (const auto& l : i18n::Available()) out.push_back(l);
  if (v == Value::Panes)
    for (app::Kind k = 0; k < app::kKinds; ++k)
      if (app::knownKind(k)) out.emplace_back(app::kindSlug(k));
  return out;
}

// The shell's case pattern for a flag: both spellings.
std::string spellings(std::string_view name) { return fmt::format("-{0}|--{0}", name); }

bool completion(std::string& c) {
  c += "# bash completion for vorlie, written by the build from its flag table.\n";
  c += "_vorlie() {\n";
  c += "  local cur prev\n";
  c += "  cur=\"${COMP_WORDS[COMP_CWORD]}\"\n";
  c += "  prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n";
  c += "  COMPREPLY=()\n";
  c += "  case \"$prev\" in\n";
  std::vector<std::string_view> names;
  for (const UsageLine& l : startup::UsageLines()) {
    names.push_back(l.name);
    if (l.type == "int") {
      c += fmt::format("    {}) return ;;\n", spellings(l.name));
      continue;
    }
    if (l.type != "string") continue;
    std::vector<std::string> choices;
    for (std::string_view w : startup::FlagChoices(l.name)) choices.emplace_back(w);
    const Rule* rule = nullptr;
    for (const Rule& r : kRules)
      if (r.flag == l.name) rule = &r;
    if (choices.empty() && !rule) {
      std::fprintf(stderr, "vorlie_docgen: no completion rule for -%.*s\n", int(l.name.size()), l.name.data());
      return false;
    }
    if (choices.empty()) choices = words(rule->value);
    std::string action;
    if (!choices.empty())
      action = fmt::format("COMPREPLY=($(compgen -W \"{}\" -- \"$cur\"))", fmt::join(choices, " "));
    else if (rule->value == Value::Files)
      action = "compopt -o filenames; COMPREPLY=($(compgen -f -- \"$cur\"))";
    else if (rule->value == Value::Folders)
      action = "compopt -o filenames; COMPREPLY=($(compgen -d -- \"$cur\"))";
    else if (rule->value == Value::Project)
      action = "_vorlie_project";
    c += fmt::format("    {}) {}; return ;;\n", spellings(l.name), action.empty() ? ":" : action);
  }
  c += "  esac\n";
  std::vector<std::string> flags;
  for (std::string_view n : names) flags.push_back(fmt::format("-{}", n));
  c += fmt::format("  if [[ \"$cur\" == -* ]]; then\n    COMPREPLY=($(compgen -W \"{}\" -- \"$cur\"))\n",
                   fmt::join(flags, " "));
  c += "    return\n  fi\n";
  c += "  _vorlie_project\n";
  c += "}\n";
  c += "# A project: its folder, or the project.vorle inside it.\n";
  c += "_vorlie_project() {\n";
  c += "  compopt -o filenames\n";
  c += "  COMPREPLY=($(compgen -d -- \"$cur\") $(compgen -f -X '!*/project.vorle' -- \"$cur\")"
       " $(compgen -f -X '!project.vorle' -- \"$cur\"))\n";
  c += "}\n";
  c += "complete -F _vorlie vorlie\n";
  return true;
}

int usage() {
  std::fputs("usage: vorlie_docgen man <out> <date> | bash <out> | formats <out>\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string_view what = argv[1];
  std::string text;
  if (what == "man" && argc == 4) {
    text = manPage(argv[3]);
  } else if (what == "bash" && argc == 3) {
    if (!completion(text)) return 1;
  } else if (what == "formats" && argc == 3) {
    text = exporter::FormatSentence() + "\n";
  } else {
    return usage();
  }
  if (auto st = base::WriteFileAtomic(argv[2], text); !st) {
    std::fprintf(stderr, "vorlie_docgen: %s\n", st.error().What().c_str());
    return 1;
  }
  return 0;
}
