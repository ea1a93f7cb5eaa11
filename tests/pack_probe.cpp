// A driver for packing from outside: pack_probe PROJECT DEST makes the
// application headless against the XDG folders of its environment, opens
// PROJECT as -project does, asks where to pack (printing the picker's job,
// title and start folder, one a line), then packs into DEST and prints the
// status line. Exit 0, or 1 with the error when the project cannot be used.
#include <cstdio>

#include "app/app.h"
#include "rl/headless.h"
#include "rl/rl.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pack_probe PROJECT DEST\n");
    return 2;
  }
  rl::SetTraceLogLevel(rl::LOG_ERROR);
  rl::InitHeadless(1280, 800);
  // Not scripted: packing copies the library's files, and a scripted run
  // keeps the first palettes in memory only.
  std::unique_ptr<app::App> a = app::App::New("en", false);
  if (auto st = a->UseProject(argv[1]); !st) {
    std::fprintf(stderr, "cannot use that project folder: %s\n", st.error().What().c_str());
    return 1;
  }
  a->openPackPicker();
  std::printf("job %d\n", int(a->PickerJob()));
  std::printf("title %s\n", a->FolderPicker().Title().c_str());
  std::printf("start %s\n", a->FolderPicker().Path().c_str());
  a->FolderPicker().Close();
  a->packProject(argv[2]);
  std::printf("status %s\n", a->Status().c_str());
  a.reset();
  rl::CloseWindow();
  return 0;
}
