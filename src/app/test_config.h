#pragma once
// A headless application started on a config.json of the test's own
// (written from the given members and a saved session), and jq's compact
// answers about that file as the application rewrites it.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "app/test_app.h"

namespace app {

class ConfigShell : public HeadlessApp {
 protected:
  // members: JSON members after "version" and "language" (each led by a
  // comma); session: the saved session's "panes" tree.
  void start(bool scripted, std::string_view members, std::string_view session) {
    std::filesystem::create_directories(dir.Path() + "/cfg/vorlie");
    std::ofstream(cfgFile()) << R"({"version": 3, "language": "en")" << members
                             << R"(, "session": {"workspaces": [{"panes": )" << session << "}]}}";
    a = App::New("en", scripted);
    ASSERT_TRUE(a->RestoreWorkspaces());
    a->frame();
  }
  void TearDown() override {
    a.reset();
    HeadlessApp::TearDown();
  }
  std::string cfgFile() const { return dir.Path() + "/cfg/vorlie/config.json"; }
  std::string jq(const std::string& filter) const {
    std::string out;
    testsupport::Run("jq -c " + testsupport::ShellQuote(filter) + " " + testsupport::ShellQuote(cfgFile()) + " 2>&1",
                     &out);
    return out;
  }
  std::unique_ptr<App> a;
};

}  // namespace app
