#pragma once
// The start-up steps after the window exists, in their fixed order.
#include <string>
#include <string_view>
#include <utility>

#include "main/flags.h"

namespace app {
class App;
}

namespace startup {

struct Stop {
  int status = -1;  // < 0: go on; otherwise the process ends with it
  std::string message;  // for standard error
  std::string out;      // for standard output (a headless run's report)

  Stop() = default;
  Stop(int st, std::string msg, std::string o = {}) : status(st), message(std::move(msg)), out(std::move(o)) {}
};

// Steps 8 to 21 on a built application object.
Stop Apply(app::App& a, const Flags& f);

// What is wrong with a path -open names, in the language of the run: empty
// for a folder, a project file, or a path that is not there (opening it says
// why); else that a project is a folder or its project file.
std::string NotAProject(std::string_view path);

// Why the window could not be opened.
std::string WindowFailure();

// Both sizes above 0: that size; otherwise the monitor's; both 0: also
// maximised.
void SizeWindow(int width, int height);

}  // namespace startup
