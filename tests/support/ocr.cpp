#include "ocr.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport.h"

namespace testsupport {
namespace {

double ChildSeconds() {
  rusage r{};
  ::getrusage(RUSAGE_CHILDREN, &r);
  return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

std::string OneLine(std::string s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') out += "\\n";
    else if (c == '\f') out += "\\f";
    else if (c == '\t') out += ' ';
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out;
}

// Runs command (which reads png) and, with VORLIE_OCR_LOG set, writes the
// reading down with a copy of the picture.
std::string Logged(const std::string& png, const std::string& ops, const std::string& flags,
                   const std::string& command) {
  const char* log = std::getenv("VORLIE_OCR_LOG");
  const double cpu0 = ChildSeconds();
  const auto wall0 = std::chrono::steady_clock::now();
  std::string text;
  Run(command, &text);
  if (log == nullptr || *log == '\0') return text;
  const double cpu = ChildSeconds() - cpu0;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  static std::atomic<int> n{0};
  const std::string copy = std::string(log) + "/" + std::to_string(::getpid()) + "-" + std::to_string(n++) + ".png";
  std::error_code ec;
  std::filesystem::create_directories(log, ec);
  std::filesystem::copy_file(png, copy, std::filesystem::copy_options::overwrite_existing, ec);
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "";
  const std::string line = test + "\t" + copy + "\t" + OneLine(ops) + "\t" + flags + "\t" + std::to_string(cpu) +
                           "\t" + std::to_string(wall) + "\t" + OneLine(text) + "\n";
  // One write on a file opened for appending: lines of readings side by
  // side do not mix.
  if (FILE* f = std::fopen((std::string(log) + "/log.tsv").c_str(), "a")) {
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
  }
  return text;
}

}  // namespace

// The picture goes to tesseract as 8-bit PNM, the same pixels a PNG would
// carry: compressing an enlarged screen as PNG took longer than reading it.
// One thread: on a busy machine tesseract's thread pool can spin for many
// minutes.
std::string Ocr(const std::string& png, const std::string& ops, const std::string& flags) {
  return Logged(png, ops, flags,
                "convert " + ShellQuote(png) + " " + ops + " -depth 8 pnm:- | OMP_THREAD_LIMIT=1 tesseract stdin stdout " +
                    flags + " 2>/dev/null");
}

// The pictures are read by one tesseract, which loads its model once (a good
// part of a small reading's time), each on its own as a page of a list.
std::vector<std::string> OcrEach(const std::string& png, const std::vector<std::string>& ops,
                                 const std::string& flags) {
  const TempDir dir("vorlie-ocr");
  std::string make, list, all;
  for (size_t i = 0; i < ops.size(); ++i) {
    const std::string page = dir.Join(std::to_string(i) + ".pnm");
    make += "convert " + ShellQuote(png) + " " + ops[i] + " -depth 8 " + ShellQuote(page) + " && ";
    list += page + "\n";
    all += (i ? " | " : "") + ops[i];
  }
  std::ofstream(dir.Join("list.txt")) << list;
  const std::string text = Logged(png, all, flags,
                                  make + "OMP_THREAD_LIMIT=1 tesseract " + ShellQuote(dir.Join("list.txt")) +
                                      " stdout " + flags + " 2>/dev/null");
  // A page's text ends with a form feed.
  std::vector<std::string> pages;
  for (size_t from = 0; from < text.size();) {
    const size_t end = text.find('\f', from);
    pages.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
    if (end == std::string::npos) break;
    from = end + 1;
  }
  pages.resize(ops.size());
  return pages;
}

std::string OcrTextOps(const std::string& crop, int scale) {
  return (crop.empty() ? "" : "-crop " + crop) + " -negate -resize " + std::to_string(scale) + "%";
}

std::string OcrBlockOps(const std::string& crop) {
  return "-crop " + crop + " -colorspace gray -negate -resize 400% -normalize";
}

}  // namespace testsupport
