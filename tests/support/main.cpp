// The main of every test binary: GoogleTest's, with the guard that bounds
// each test and ends what it leaves running (InstallTestGuard).
#include <gtest/gtest.h>

#include "testsupport.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  testsupport::InstallTestGuard();
  return RUN_ALL_TESTS();
}
