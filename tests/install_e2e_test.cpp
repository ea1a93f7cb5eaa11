// Vorlie as a desktop installs it: `cmake --install` into a DESTDIR and the
// Debian package, each run from where it landed and nowhere else; the
// desktop's files held to the desktop's own validators; the manual page and
// the completion to the flags -h lists; and a project path on the command
// line, as a file manager passes one, opened or refused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e.h"
#include "testsupport.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;
using testsupport::ShellQuote;

const std::string kBuild = VORLIE_BINARY_DIR;
const std::string kID = VORLIE_APP_ID;
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A command's status, standard output and standard error apart.
struct Ran3 {
  int status = -1;
  std::string out, err;
};
Ran3 run3(const testsupport::TempDir& t, const std::string& cmd) {
  static int runs = 0;
  const std::string errFile = t.Join("stderr-" + std::to_string(++runs) + ".txt");
  Ran3 r;
  r.status = testsupport::Run("(" + cmd + ") 2>" + ShellQuote(errFile), &r.out);
  r.err = readFile(errFile);
  fs::remove(errFile);
  return r;
}

// The program installed under t/root with the prefix /usr, as a package
// would have it; the binary stripped, as `make install` leaves it.
struct Installed {
  std::string root, usr, bin;
};
Installed install(const testsupport::TempDir& t) {
  Installed in{t.Join("root"), t.Join("root") + "/usr", t.Join("root") + "/usr/bin/vorlie"};
  std::string out;
  const int st = testsupport::Run("DESTDIR=" + ShellQuote(in.root) + " " + ShellQuote(CMAKE_COMMAND) +
                                      " --install " + ShellQuote(kBuild) + " --prefix /usr --strip 2>&1",
                                  &out);
  EXPECT_EQ(st, 0) << out;
  return in;
}

// The program run from an installed tree, in a working folder and XDG
// folders of the test's own, with no display and a PATH without the build.
Ran3 runInstalled(const testsupport::TempDir& t, const std::string& bin, const std::string& args) {
  fs::create_directories(t.Join("work"));
  return run3(t, "cd " + ShellQuote(t.Join("work")) + " && env -u DISPLAY -u WAYLAND_DISPLAY PATH=/usr/bin:/bin" +
                     " XDG_CONFIG_HOME=" + ShellQuote(t.Join("xdg/c")) + " XDG_CACHE_HOME=" +
                     ShellQuote(t.Join("xdg/k")) + " XDG_DATA_HOME=" + ShellQuote(t.Join("xdg/d")) + " " +
                     ShellQuote(bin) + " " + args);
}

// The flags a usage text lists, each with its type ("" for a switch), in order.
std::vector<std::string> helpFlags(const std::string& usage) {
  std::vector<std::string> out;
  static const std::regex line(R"(^  -([a-z0-9-]+)( string| int)?$)");
  std::istringstream in(usage);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (std::regex_match(l, m, line)) out.push_back(m[1].str() + m[2].str());
  }
  return out;
}

// The same from a manual page's option entries (".B \-show\-help" or
// ".BI \-frames " int""), every dash of the name a minus.
std::vector<std::string> manFlags(const std::string& page) {
  std::vector<std::string> out;
  static const std::regex line(R"re(^\.BI? \\-((?:\\-|[a-z0-9])+)(?: " (string|int)")?$)re");
  std::istringstream in(page);
  bool options = false;
  for (std::string l; std::getline(in, l);) {
    if (l.starts_with(".SH")) options = l == ".SH OPTIONS";
    std::smatch m;
    if (options && std::regex_match(l, m, line))
      out.push_back(std::regex_replace(m[1].str(), std::regex(R"(\\-)"), "-") +
                    (m[2].matched ? " " + m[2].str() : ""));
  }
  return out;
}

// ---- the install ------------------------------------------------------------

// The installed copy works alone: no path of the source or build tree is
// in it, and it answers -h and -version, saves a project and exports it given
// the project's file after its flags, as the desktop entry passes it.
TEST(Install, RunsFromTheInstalledTreeAlone) {
  testsupport::TempDir t;
  const Installed in = install(t);
  ASSERT_TRUE(fs::is_regular_file(in.bin));
  if (testsupport::HaveTool("strings")) {
    std::string strings;
    testsupport::Run("strings -a " + ShellQuote(in.bin), &strings);
    for (const std::string& tree : {std::string(VORLIE_SOURCE_DIR), kBuild})
      EXPECT_EQ(strings.find(tree), std::string::npos) << tree << " is baked into the installed binary";
  }
  Ran3 r = runInstalled(t, in.bin, "-h");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(helpFlags(r.out).size(), 45u) << r.out;
  r = runInstalled(t, in.bin, "-version");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "vorlie " VORLIE_VERSION "\n");

  r = runInstalled(t, in.bin, "-demo cloud -project p -save");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(fs::is_regular_file(t.Join("work/p/project.vorle"))) << r.out;
  r = runInstalled(t, in.bin, "-export p/project.vorle");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("p/exports/latest"), std::string::npos) << r.out;
  for (const char* ext : {".glb", ".png"}) {
    bool found = false;
    for (const auto& e : fs::directory_iterator(t.Join("work/p/exports/latest")))
      found = found || e.path().extension() == ext;
    EXPECT_TRUE(found) << ext << " in\n" << r.out;
  }
}

// Every file the install puts under share/, and the icons' sizes.
TEST(Install, PutsTheDesktopFilesWhereTheDesktopLooks) {
  testsupport::TempDir t;
  const Installed in = install(t);
  for (const std::string& f : {"applications/" + kID + ".desktop", "mime/packages/" + kID + ".xml",
                               "metainfo/" + kID + ".metainfo.xml", std::string("man/man1/vorlie.1.gz"),
                               std::string("bash-completion/completions/vorlie"),
                               std::string("doc/vorlie/copyright")})
    EXPECT_TRUE(fs::is_regular_file(in.usr + "/share/" + f)) << f;
  SKIP_WITHOUT_TOOLS("identify");
  for (int n : kIconSizes) {
    const std::string png =
        in.usr + "/share/icons/hicolor/" + std::to_string(n) + "x" + std::to_string(n) + "/apps/" + kID + ".png";
    EXPECT_EQ(sh("identify -format '%m %wx%h' " + ShellQuote(png)),
              "PNG " + std::to_string(n) + "x" + std::to_string(n));
    if (testsupport::HaveTool("pngcheck")) {
      EXPECT_EQ(testsupport::Run("pngcheck -q " + ShellQuote(png)), 0) << png;
    }
  }
  // Each size is drawn on whole cells, not scaled: no colour but the
  // mark's own and transparency (a scaled picture blends its edges).
  const std::string colours = sh("convert " + ShellQuote(in.usr + "/share/icons/hicolor/48x48/apps/" + kID + ".png") +
                                 " -format %k info:");
  EXPECT_EQ(colours, "8");
}

// The desktop's own validators, one case each, skipped when the tool is
// missing: zero errors and zero warnings.
struct Validator {
  const char* name;
  const char* tool;
  std::string file;     // under share/
  const char* command;  // the file's path follows
};
void PrintTo(const Validator& v, std::ostream* os) { *os << v.name; }
class Validate : public testing::TestWithParam<Validator> {};

TEST_P(Validate, ZeroErrorsAndWarnings) {
  const Validator& v = GetParam();
  if (!testsupport::HaveTool(v.tool)) GTEST_SKIP() << v.tool << " is missing";
  testsupport::TempDir t;
  const Installed in = install(t);
  const std::string file = in.usr + "/share/" + v.file;
  const Ran3 r = run3(t, std::string(v.command) + " " + ShellQuote(file));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  const std::string all = r.out + r.err;
  for (const char* bad : {"error", "warning", "W:", "E:"}) EXPECT_EQ(all.find(bad), std::string::npos) << all;
}

INSTANTIATE_TEST_SUITE_P(
    Install, Validate,
    testing::Values(
        Validator{"desktop", "desktop-file-validate", "applications/" + kID + ".desktop", "desktop-file-validate"},
        Validator{"metainfo", "appstreamcli", "metainfo/" + kID + ".metainfo.xml", "appstreamcli validate --no-net"},
        Validator{"mime", "xmllint", "mime/packages/" + kID + ".xml", "xmllint --noout"},
        Validator{"manual", "man", "man/man1/vorlie.1.gz", "MANWIDTH=80 man --warnings -l >/dev/null"}),
    [](const testing::TestParamInfo<Validator>& i) { return std::string(i.param.name); });

// The manual page and the completion list exactly the flags -h lists, with
// their argument types, in the same order: all three come from one table.
TEST(Install, ManualAndCompletionListTheFlagsOfTheHelp) {
  testsupport::TempDir t;
  const Installed in = install(t);
  const Ran3 help = runInstalled(t, in.bin, "-h");
  const std::vector<std::string> flags = helpFlags(help.out);
  ASSERT_EQ(flags.size(), 45u);
  const std::string page = sh("zcat " + ShellQuote(in.usr + "/share/man/man1/vorlie.1.gz"));
  EXPECT_EQ(manFlags(page), flags);
  EXPECT_NE(page.find(".TH VORLIE 1 \"" VORLIE_RELEASE_DATE "\" \"Vorlie " VORLIE_VERSION "\""), std::string::npos);

  // The completion, asked as bash asks it.
  const std::string script = in.usr + "/share/bash-completion/completions/vorlie";
  fs::create_directories(t.Join("work/cloud"));
  auto complete = [&](const std::string& words) {
    return sh("cd " + ShellQuote(t.Join("work")) + " && bash -c " +
              ShellQuote(". " + ShellQuote(script) + "; COMP_WORDS=(vorlie " + words +
                         "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _vorlie 2>/dev/null; "
                         "printf '%s\\n' \"${COMPREPLY[@]}\" | sort"));
  };
  std::vector<std::string> names;
  for (const std::string& f : flags) names.push_back("-" + f.substr(0, f.find(' ')));
  std::sort(names.begin(), names.end());
  std::string want;
  for (const std::string& n : names) want += (want.empty() ? "" : "\n") + n;
  EXPECT_EQ(complete("-"), want);
  EXPECT_EQ(complete("-demo cl"), "clip\ncloud");
  EXPECT_EQ(complete("-lang ''"), "de\nen\nes\npl\npt");
  EXPECT_EQ(complete("cl"), "cloud");
  EXPECT_EQ(complete("-frames ''"), "");
}

// A project.vorle is the project type once the installed MIME file is in the
// database (by its name, and by its first bytes under another name), and an
// ordinary JSON file is not.
TEST(Install, AProjectFileIsTheProjectType) {
  SKIP_WITHOUT_TOOLS("update-mime-database", "xdg-mime", "gio");
  testsupport::TempDir t;
  const Installed in = install(t);
  ASSERT_EQ(testsupport::Run("update-mime-database " + ShellQuote(in.usr + "/share/mime")), 0);
  ASSERT_EQ(runInstalled(t, in.bin, "-demo cloud -project p -save").status, 0);
  testsupport::Run("cd " + ShellQuote(t.Join("work")) + " && cp p/project.vorle renamed && echo '{\"a\": 1}' > other.json");
  auto type = [&](const std::string& file) {
    return sh("cd " + ShellQuote(t.Join("work")) + " && env XDG_CURRENT_DESKTOP=GNOME XDG_DATA_HOME=" +
              ShellQuote(t.Join("nodata")) + " XDG_DATA_DIRS=" + ShellQuote(in.usr + "/share:/usr/share") +
              " xdg-mime query filetype " + file);
  };
  EXPECT_EQ(type("p/project.vorle"), VORLIE_MIME_TYPE);
  EXPECT_EQ(type("renamed"), VORLIE_MIME_TYPE);
  EXPECT_EQ(type("other.json"), "application/json");
}

// An install that cannot write its prefix fails with CMake's own message.
TEST(Install, APrefixThatCannotBeWrittenFails) {
  testsupport::TempDir t;
  std::ofstream(t.Join("file")) << "not a folder";
  const Ran3 r = run3(t, ShellQuote(CMAKE_COMMAND) + " --install " + ShellQuote(kBuild) + " --prefix " +
                             ShellQuote(t.Join("file/usr")));
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("CMake Error"), std::string::npos) << r.err;
}

// ---- the package ------------------------------------------------------------

// The package the run made (install.make_package), or else one made here.
std::string makeDeb(const testsupport::TempDir& t) {
  const std::string name = "vorlie_" VORLIE_VERSION "_" + sh("dpkg --print-architecture") + ".deb";
  if (fs::is_regular_file(VORLIE_TEST_PACKAGE_DIR "/" + name)) return VORLIE_TEST_PACKAGE_DIR "/" + name;
  std::string out;
  const int st = testsupport::Run(ShellQuote(CPACK_COMMAND) + " --config " + ShellQuote(kBuild + "/CPackConfig.cmake") +
                                      " -B " + ShellQuote(t.Join("pkg")) + " 2>&1",
                                  &out);
  EXPECT_EQ(st, 0) << out;
  return t.Join("pkg/" + name);
}

// The package holds the program and every desktop file, depends on the
// libraries the binary links, recommends ffmpeg and xdg-utils, and unpacked
// into a scratch root runs from there.
TEST(Package, HoldsTheProgramAndRunsFromAScratchRoot) {
  SKIP_WITHOUT_TOOLS("dpkg-deb", "dpkg-shlibdeps");
  testsupport::TempDir t;
  const std::string deb = makeDeb(t);
  ASSERT_TRUE(fs::is_regular_file(deb)) << deb;
  const std::string contents = sh("dpkg-deb --contents " + ShellQuote(deb)) + "\n";
  for (const std::string& f :
       {std::string("./usr/bin/vorlie"), "./usr/share/applications/" + kID + ".desktop",
        "./usr/share/mime/packages/" + kID + ".xml", "./usr/share/metainfo/" + kID + ".metainfo.xml",
        std::string("./usr/share/man/man1/vorlie.1.gz"), std::string("./usr/share/bash-completion/completions/vorlie"),
        std::string("./usr/share/doc/vorlie/copyright"), std::string("./usr/share/doc/vorlie/changelog.gz")})
    EXPECT_NE(contents.find(" " + f + "\n"), std::string::npos) << f << " missing from\n" << contents;
  for (int n : kIconSizes) {
    const std::string icon = "./usr/share/icons/hicolor/" + std::to_string(n) + "x" + std::to_string(n) + "/apps/" +
                             kID + ".png";
    EXPECT_NE(contents.find(" " + icon + "\n"), std::string::npos) << icon;
  }
  EXPECT_NE(sh("dpkg-deb -f " + ShellQuote(deb) + " Depends").find("libglfw3"), std::string::npos);
  EXPECT_EQ(sh("dpkg-deb -f " + ShellQuote(deb) + " Recommends"), "ffmpeg, xdg-utils");
  EXPECT_EQ(sh("dpkg-deb -f " + ShellQuote(deb) + " Version"), VORLIE_VERSION);

  ASSERT_EQ(testsupport::Run("dpkg-deb -x " + ShellQuote(deb) + " " + ShellQuote(t.Join("scratch"))), 0);
  const std::string bin = t.Join("scratch/usr/bin/vorlie");
  Ran3 r = runInstalled(t, bin, "-version");
  EXPECT_EQ(r.out, "vorlie " VORLIE_VERSION "\n");
  r = runInstalled(t, bin, "-demo cloud -project p -save -export");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_regular_file(t.Join("work/p/project.vorle")));
}

// ---- a project path on the command line -------------------------------------

// Every file under dir with its size and time, to tell that nothing changed.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> snapshot(const std::string& dir) {
  std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    out[e.path().string()] = {e.is_regular_file() ? e.file_size() : 0, fs::last_write_time(e.path())};
  return out;
}

// The build's program, flags then a path, headless (nothing needs a window
// to be refused), in t/work with XDG folders under t/work/xdg.
Ran3 runBuilt(const testsupport::TempDir& t, const std::string& args) {
  return run3(t, "cd " + ShellQuote(t.Join("work")) + " && env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME=xdg/c" +
                     " XDG_CACHE_HOME=xdg/k XDG_DATA_HOME=xdg/d " + ShellQuote(kBin) + " " + args);
}

// A path the desktop passes opens the project as -open does: its folder or
// its project.vorle.
TEST(ProjectPath, OpensAsOpenDoes) {
  testsupport::TempDir t;
  fs::create_directories(t.Join("work"));
  ASSERT_EQ(runBuilt(t, "-demo cloud -name cloud -project p -save").status, 0);
  for (const char* path : {"p", "p/project.vorle", "-- p"}) {
    const Ran3 r = runBuilt(t, std::string("-export ") + path);
    EXPECT_EQ(r.status, 0) << path << ": " << r.err;
    EXPECT_NE(r.out.find("_cloud.glb"), std::string::npos) << path << ": " << r.out;
    EXPECT_NE(r.out.find("work/p/exports/latest"), std::string::npos) << path << ": " << r.out;
  }
}

// What cannot be opened is refused with status 1 and a reason, and nothing
// on disk changes: not the projects, not the configuration.
TEST(ProjectPath, WhatCannotBeOpenedIsRefusedAndTouchesNothing) {
  testsupport::TempDir t;
  fs::create_directories(t.Join("work"));
  ASSERT_EQ(runBuilt(t, "-demo cloud -project p -save").status, 0);
  ASSERT_EQ(runBuilt(t, "-demo layers -project q -save").status, 0);
  std::ofstream(t.Join("work/notes.txt")) << "not a project\n";
  fs::create_directories(t.Join("work/pipe"));
  ASSERT_EQ(mkfifo(t.Join("work/pipe/project.vorle").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo(t.Join("work/fifo").c_str(), 0644), 0);
  struct Case {
    const char* why;
    const char* args;
  } cases[] = {
      {"missing", "-export nowhere"},
      {"a file that is not a project", "-export notes.txt"},
      {"an empty folder", "-export xdg"},
      {"a pipe named project.vorle", "-export pipe/project.vorle"},
      {"a pipe", "-save fifo"},
      {"two projects", "-export p q"},
      {"two projects, one by -open", "-export -open p q"},
      {"a flag after the project", "-save p -export"},
  };
  fs::create_directories(t.Join("work/xdg"));
  const auto before = snapshot(t.Join("work"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Ran3 r = runBuilt(t, c.args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_FALSE(r.err.empty());
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(snapshot(t.Join("work")), before);
  }
}

// ---- the window ---------------------------------------------------------------

// The window carries the class the desktop entry names (StartupWMClass) and
// the icon in three sizes, the same pixels as the installed icons.
TEST(InstallWindow, HasTheEntrysClassAndTheIcon) {
  SKIP_WITHOUT_TOOLS("xdotool", "xprop", "convert");
  testsupport::TempDir t;
  const std::string q = ShellQuote(t.Path());
  Background app("cd " + q + " && (env XDG_CONFIG_HOME=c XDG_CACHE_HOME=k XDG_DATA_HOME=d " + ShellQuote(kBin) +
                 " -no-launcher -width 640 -height 400 >log.txt 2>&1 & echo $!)");
  ASSERT_FALSE(app.Pid().empty());
  std::string window;
  testsupport::WaitUntil(
      [&] {
        window = sh("xdotool search --all --pid " + app.Pid() + " --classname '^vorlie$' 2>/dev/null | head -1");
        return !window.empty();
      },
      std::chrono::seconds(60));
  ASSERT_FALSE(window.empty()) << readFile(t.Join("log.txt"));
  EXPECT_EQ(sh("xprop -id " + window + " WM_CLASS"), "WM_CLASS(STRING) = \"vorlie\", \"" + kID + "\"");
  const std::string desktop = readFile(kBuild + "/dist/" + kID + ".desktop");
  EXPECT_NE(desktop.find("\nStartupWMClass=" + kID + "\n"), std::string::npos) << desktop;

  // _NET_WM_ICON: width, height, then ARGB pixels, for each size in turn;
  // set just after the window is made.
  std::string raw;
  testsupport::WaitUntil([&] {
    raw = sh("xprop -id " + window + " -notype -f _NET_WM_ICON 32c _NET_WM_ICON");
    return raw.find("not found") == std::string::npos;
  });
  std::vector<uint32_t> v;
  static const std::regex number(R"(\d+)");
  const std::string values = raw.substr(raw.find('=') + 1);
  for (std::sregex_iterator it(values.begin(), values.end(), number), end; it != end; ++it)
    v.push_back(uint32_t(std::stoul(it->str())));
  std::vector<int> sizes;
  for (size_t i = 0; i + 1 < v.size();) {
    const uint32_t w = v[i], h = v[i + 1];
    ASSERT_EQ(w, h);
    sizes.push_back(int(w));
    const std::vector<uint8_t> rgba = testsupport::MagickRGBA(kBuild + "/dist/icons/" + std::to_string(w) + ".png");
    ASSERT_EQ(rgba.size(), size_t(w) * h * 4);
    size_t same = 0;
    for (size_t p = 0; p < size_t(w) * h; ++p) {
      const uint32_t argb = uint32_t(rgba[p * 4 + 3]) << 24 | uint32_t(rgba[p * 4]) << 16 |
                            uint32_t(rgba[p * 4 + 1]) << 8 | rgba[p * 4 + 2];
      same += v[i + 2 + p] == argb;
    }
    EXPECT_EQ(same, size_t(w) * h) << w;
    i += 2 + size_t(w) * h;
  }
  EXPECT_EQ(sizes, (std::vector<int>{16, 32, 64})) << raw.substr(0, 200);
}

}  // namespace
