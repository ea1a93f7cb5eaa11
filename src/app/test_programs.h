#pragma once
// A headless shell whose PATH holds only the test's fake programs
// (fsbrowse::FakePrograms): no test starts a real file manager or encoder.
// Its application is English and scripted, made after the set-up and
// dropped before it is undone.
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/test_app.h"
#include "doc/document.h"
#include "fsbrowse/testing_test.h"
#include "testsupport.h"

namespace app {

class WithPrograms : public HeadlessApp, public fsbrowse::FakePrograms {
 protected:
  void SetUp() override {
    HeadlessApp::SetUp();
    env.Set("PATH", bin.Path());
    a = App::New("en", true);
  }
  void TearDown() override {
    a.reset();
    HeadlessApp::TearDown();
  }
  // The project "proj" in the test's folder, showing d.
  void useProject(std::unique_ptr<doc::Document> d) {
    project = dir.Join("proj");
    ASSERT_TRUE(a->UseProject(project).has_value());
    a->adoptDocument(std::move(d));
  }
  std::string exports() const { return project + "/exports"; }
  std::vector<std::string> latest() const { return testsupport::ListDir(exports() + "/latest"); }

  std::unique_ptr<App> a;
  std::string project;
};

}  // namespace app
