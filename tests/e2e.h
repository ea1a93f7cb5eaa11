#pragma once
// What the end-to-end tests share: running the built program in fresh XDG
// folders, reading pixels and text back from its pictures, and keeping the
// pictures under build/test-output/ for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "framedump.h"
#include "ocr.h"
#include "realinput.h"
#include "testsupport.h"

namespace e2e {

using testsupport::ShellQuote;

// Where the tree and its build are, and the programs the cases run. One
// small source (e2e_paths.cpp) is built with these paths; the cases'
// sources carry none, so a clone of the tree elsewhere finds their objects
// in the compiler cache.
const std::string& SourceDir();
const std::string& BinaryDir();
const std::string& PackProbe();
const std::string& GlyphProbe();
const std::string& Program();

inline const std::string kBin = Program();

struct Outcome {
  int status = -1;
  std::string err;
};

// Runs the program with args in a fresh configuration and cache, in the
// temporary folder; env is words for env(1) (options first).
inline Outcome run(const testsupport::TempDir& t, const std::string& args, const std::string& env = "") {
  std::string cmd = "cd " + ShellQuote(t.Path()) + " && env " + env + " XDG_CONFIG_HOME=" +
                    ShellQuote(t.Path() + "/cfg") + " XDG_CACHE_HOME=" + ShellQuote(t.Path() + "/cache") +
                    " XDG_DATA_HOME=" + ShellQuote(t.Path() + "/data") + " " + ShellQuote(kBin) + " " + args +
                    " 2>&1 >/dev/null";
  Outcome o;
  o.status = testsupport::Run(cmd, &o.err);
  return o;
}

struct Ran {
  int status = -1;
  std::string out, err;
};

// Runs the program in cwd with the configuration, cache and data folders
// under xdg (c, k and d, as a person would set them up).
inline Ran runIn(const std::string& cwd, const std::string& xdg, const std::string& args) {
  const std::string errFile = xdg + "/stderr.txt";
  std::filesystem::create_directories(xdg);
  const std::string cmd = "cd " + ShellQuote(cwd) + " && env XDG_CONFIG_HOME=" + ShellQuote(xdg + "/c") +
                          " XDG_CACHE_HOME=" + ShellQuote(xdg + "/k") + " XDG_DATA_HOME=" + ShellQuote(xdg + "/d") +
                          " " + ShellQuote(kBin) + " " + args + " 2>" + ShellQuote(errFile);
  Ran r;
  r.status = testsupport::Run(cmd, &r.out);
  std::ifstream in(errFile);
  r.err.assign(std::istreambuf_iterator<char>(in), {});
  return r;
}

// A shell command's standard output without its final line breaks.
inline std::string sh(const std::string& cmd) {
  std::string out;
  testsupport::Run(cmd, &out);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

inline std::string configPath(const testsupport::TempDir& t) { return t.Path() + "/cfg/vorlie/config.json"; }

// The organic theme's palette colour as ImageMagick prints it.
inline std::string organic(const std::string& key) {
  std::string out;
  testsupport::Run("jq -r .palette." + key + " " + ShellQuote(SourceDir() +
                                                               "/src/uitheme/themes/organic.json"),
                   &out);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Pixels of exactly colour hex (RRGGBB) inside crop.
inline long countColour(const std::string& png, const std::string& crop, const std::string& hex) {
  const std::string c = ShellQuote("#" + hex);
  return std::stol("0" +
                   sh("convert " + ShellQuote(png) + " -crop " + crop + " +repage -alpha off -fill black +opaque " + c +
                      " -fill white -opaque " + c + " -format '%[fx:int(mean*w*h+0.5)]' info:"));
}

inline std::string pixel(const std::string& png, int x, int y) {
  std::string out;
  testsupport::Run("convert " + ShellQuote(png) + " -format '%[hex:p{" + std::to_string(x) + "," +
                       std::to_string(y) + "}]' info:",
                   &out);
  return "#" + out.substr(0, 6);
}

// What tesseract (with its flags) reads in the picture ImageMagick makes of
// png with ops (a crop, a turn to dark on light, an enlargement): see ocr.h.
inline std::string tesseract(const std::string& png, const std::string& ops, const std::string& flags = "") {
  return testsupport::Ocr(png, ops, flags);
}

// What tesseract (with its flags) reads in each of the pictures ImageMagick
// makes of png with one of the ops, one text a picture, read by one
// tesseract (which loads its model once).
inline std::vector<std::string> tesseractEach(const std::string& png, const std::vector<std::string>& ops,
                                              const std::string& flags = "") {
  return testsupport::OcrEach(png, ops, flags);
}

// The text tesseract reads in a part of a picture ("" for the whole),
// light-on-dark turned dark-on-light and enlarged.
inline std::string readText(const std::string& png, const std::string& crop, int scale) {
  return tesseract(png, testsupport::OcrTextOps(crop, scale));
}

// What tesseract reads in a part of a picture, grey, dark on light,
// enlarged and stretched to full contrast, as one block of text.
inline std::string ocrBlock(const std::string& png, const std::string& crop) {
  std::string text = tesseract(png, testsupport::OcrBlockOps(crop), "--psm 6");
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The colours of a one-pixel line of the picture, as "#RRGGBB".
inline std::vector<std::string> lineOf(const std::string& png, const std::string& crop) {
  std::string txt;
  testsupport::Run("convert " + ShellQuote(png) + " -crop " + crop + " +repage txt:-", &txt);
  std::vector<std::string> out;
  static const std::regex hex("#([0-9A-F]{6})");
  for (auto it = std::sregex_iterator(txt.begin(), txt.end(), hex); it != std::sregex_iterator(); ++it)
    out.push_back("#" + (*it)[1].str());
  return out;
}

// First and last index holding colour c.
inline std::pair<int, int> span(const std::vector<std::string>& v, const std::string& c) {
  int lo = -1, hi = -1;
  for (int i = 0; i < int(v.size()); i++) {
    if (v[size_t(i)] != c) continue;
    if (lo < 0) lo = i;
    hi = i;
  }
  return {lo, hi};
}

// Where a real-input test keeps what it saw when it failed (the last screen
// as last.png): build/test-output/e2e/<Suite.Test>/.
inline std::string failureDir() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "unnamed";
  for (char& c : name)
    if (c == '/') c = '_';
  return BinaryDir() + "/test-output/e2e/" + name;
}

// The start of every real-input script: the frame dump's shell helpers
// (tests/support/framedump.sh) and their waiter, with the dump, the
// program's standard error and its wait state under t/fd, and the trap that
// ends what the script starts (and the X server in $xpid) however it ends.
inline std::string inputPreamble(const testsupport::TempDir& t) {
  return "FD_WAITER=" + ShellQuote(framedump::Waiter()) + "\n. " + ShellQuote(framedump::ShellHelpers()) +
         "\nfd_init " + ShellQuote(t.Path() + "/fd") + " " + ShellQuote(failureDir()) + "\n";
}

// A program started in the background by a test that drives it from C++,
// ended with every process under it (children first, killed when they do
// not go) when the object goes. command must start it in the background and
// print its pid ("cmd & echo $!").
class Background {
 public:
  explicit Background(const std::string& command) : pid_(sh(command)) {}
  ~Background() {
    if (!pid_.empty() && pid_.find_first_not_of("0123456789") == std::string::npos)
      testsupport::Run(". " + ShellQuote(framedump::ShellHelpers()) + "; fd_end " + pid_);
  }
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;
  const std::string& Pid() const { return pid_; }

 private:
  std::string pid_;
};

// Sends input with xdotool (args for one xdotool command) that holds n
// presses and releases of keys and buttons, and waits up to 30 s (stretched
// in a slow build: waitscale.h) until the program has taken them in (the
// frame dump's count); whether it did.
inline bool sendInput(const std::string& dump, const std::string& args, int n) {
  const std::optional<framedump::Frame> before = framedump::Last(dump);
  const int64_t had = before ? before->inputs : 0;
  testsupport::Run("xdotool " + args);
  return framedump::WaitFor(dump, -1, 30, [&](const framedump::Frame& f) { return f.inputs >= had + n; })
      .has_value();
}

// Runs a real-input script (POSIX sh); a script that fails (fail, a wait
// past its limit) fails the running test with what it printed.
inline std::string runScript(const std::string& file) {
  std::string out;
  const int status = testsupport::Run("sh " + ShellQuote(file) + " 2>&1", &out);
  EXPECT_EQ(status, 0) << "the input script " << file << " failed:\n" << out;
  return out;
}

// Runs the program under real input on the project t/p (configuration,
// cache and data under t/c, t/k and t/d) in a 1280 x 800 window of the
// organic theme, with the frame dump's helpers (tests/support/framedump.sh)
// and shell steps that may call: click X Y (a point of a picture: the
// canvas, the 3D view); key NAME; ctrl KEY; save NAME (Ctrl+S, then the
// project file kept as t/saved-NAME.json once it changed); shot NAME (the
// screen kept as t/shot-NAME.png). Each waits until the program took its
// input in. extra: more words for the program's command line; opener is the
// flag the project folder follows ("-open" for a run that writes its
// configuration). Answers the script's output; a failed step fails the test.
inline std::string driveProject(const testsupport::TempDir& t, const std::string& steps,
                                const std::string& extra = "", const std::string& opener = "-project") {
  const std::string file = t.Path() + "/input.sh";
  std::ofstream(file) << "set -u\nT=" << ShellQuote(t.Path()) << "\n"
                      << inputPreamble(t) << "export XDG_CONFIG_HOME=$T/c XDG_CACHE_HOME=$T/k XDG_DATA_HOME=$T/d "
                      << "LANG=C.UTF-8\n"
                      << "fd_start " << ShellQuote(kBin) << " -no-launcher " << opener << " "
                      << ShellQuote(t.Path() + "/p") << " -theme organic -width 1280 -height 800 " << extra << "\n"
                      << "fd_window\n"
                      << "click() { fd_at \"$1\" \"$2\"; }\n"
                      << "key() { fd_key \"$1\"; }\n"
                      << "ctrl() { fd_chord ctrl \"$1\"; }\n"
                      << "pf=$T/p/project.vorle\n"
                      << "save() { was=$(stat -c %y \"$pf\" 2>/dev/null); ctrl s; "
                         "fd_changed \"the save $1 (Ctrl+S)\" \"$pf\" \"$was\"; cp \"$pf\" \"$T/saved-$1.json\"; }\n"
                      << "shot() { fd_shot \"$T/shot-$1.png\"; }\n"
                      << steps << "\n"
                      << "fd_end \"$pid\"; pid=\n";
  return runScript(file);
}

// jq's compact answer for a project kept by driveProject's save NAME.
inline std::string jqSaved(const testsupport::TempDir& t, const std::string& which, const std::string& filter) {
  return sh("jq -c " + ShellQuote(filter) + " " + ShellQuote(t.Path() + "/saved-" + which + ".json"));
}

inline std::string keep(const std::string& name, const std::string& png) {
  std::filesystem::path dir = std::filesystem::path(BinaryDir()) / "test-output" / "app";
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(png, dir / name, std::filesystem::copy_options::overwrite_existing);
  return (dir / name).string();
}

// Pixels that differ between two pictures inside crop (ImageMagick's
// compare; fuzz such as "1%" lets near colours pass as equal).
inline long differing(const std::string& a, const std::string& b, const std::string& crop,
                      const std::string& fuzz = "") {
  const std::string cut = " -crop " + crop + " +repage ";
  std::string out;
  testsupport::Run("compare -metric AE " + (fuzz.empty() ? std::string() : "-fuzz " + fuzz + " ") + "\\( " +
                       ShellQuote(a) + cut + "\\) \\( " + ShellQuote(b) + cut + "\\) null: 2>&1",
                   &out);
  return std::stol("0" + out.substr(0, out.find_first_not_of("0123456789")));
}

// A file's bytes, or nothing when it cannot be read.
inline std::string readFile(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Runs a real-input script (T names the folder t) on an X server of its
// own, which the script's trap ends however it ends; the frame dump's
// helpers are sourced. Answers what the script printed; a failed script
// fails the test.
inline std::string runOnOwnServer(const testsupport::TempDir& t, const std::string& body) {
  const std::string script = t.Path() + "/run.sh";
  std::ofstream(script) << "T=" << ShellQuote(t.Path()) << "\n"
                        << testsupport::OwnXServer(t.Path()) << inputPreamble(t) << body;
  return runScript(script);
}

// The same on an X server of its own, 1280 x 1600 (V runs the program with
// the test's XDG folders, the organic theme, flags and any PATH the script
// set in P; fd_start V ... runs it under the helpers).
inline std::string onTallServer(const testsupport::TempDir& t, const std::string& body,
                                const std::string& flags = "") {
  const std::string script = t.Path() + "/run.sh";
  std::ofstream(script) << "T=" << ShellQuote(t.Path()) << "\n"
                        << testsupport::OwnXServer(t.Path(), "1280x1600x24") << inputPreamble(t) << "P=$PATH\n"
                        << "V() { env PATH=$P XDG_CONFIG_HOME=$T/cfg XDG_CACHE_HOME=$T/k XDG_DATA_HOME=$T/d "
                        << ShellQuote(kBin) << " -no-launcher -theme organic " << flags << " \"$@\"; }\n"
                        << body;
  return runScript(script);
}

}  // namespace e2e
