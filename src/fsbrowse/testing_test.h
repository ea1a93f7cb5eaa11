#pragma once
// A folder of fake desktop programs for the tests: each writes the
// arguments it was started with, one a line, into a file named after it,
// then runs a tail of the test's choosing. No real desktop program is ever
// started.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "base/file.h"
#include "base/process.h"
#include "fsbrowse/fsbrowse.h"
#include "testsupport.h"

namespace fsbrowse {

// Mixed into a test fixture, which sets PATH to bin.
class FakePrograms {
 protected:
  void Program(const std::string& name, const std::string& tail = "exit 0", unsigned mode = 0755) {
    const std::string path = bin.Join(name);
    std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > " << out.Join(name) << ".tmp\n"
                        << base::FindProgram("mv", "/usr/bin:/bin") << " " << out.Join(name) << ".tmp "
                        << out.Join(name) << "\n"
                        << tail << "\n";
    ::chmod(path.c_str(), mode);
  }
  // What the program was started with, once it has written it.
  std::string Args(const std::string& name) {
    for (int i = 0; i < 500; i++) {
      if (auto t = base::ReadFileText(out.Join(name))) return *t;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "<not started>";
  }
  // Whether it was started. Meant for after TriesOver(): a program a task
  // started has then written its arguments.
  bool Started(const std::string& name) { return base::Exists(out.Join(name)); }
  // Whether every background task started so far has ended, waited for up
  // to 30 s: a task still running then fails the test that asked, so what
  // was not started is known, never assumed after a pause.
  static bool TriesOver() {
    return testsupport::WaitUntil([] {
      const BackgroundCount n = BackgroundTries();
      return n.ended == n.started;
    });
  }
  testsupport::TempDir bin, out;
};

}  // namespace fsbrowse
