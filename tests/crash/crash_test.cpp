// A gauge that crashes is reported as that gauge's contract violation, naming the routine and
// the frame, and the host and the other gauges go on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "host/core/exit_codes.h"
#include "host/core/host.h"
#include "tests/support/gauges.h"
#include "tests/support/link_support.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

TEST(Crash, AGaugeThatCrashesIsItsContractViolationAndTheOthersGoOn) {
  linktest::LinkTurn turn;
  host::Host h;
  host::Gauge* crashing = h.load(CRASHING_GAUGE);
  host::Gauge* gear = h.load(testsupport::gauge_path("j4gear"));
  ASSERT_TRUE(crashing && gear) << h.error();
  ASSERT_TRUE(h.start(*crashing) && h.start(*gear));
  EXPECT_TRUE(h.click(*crashing, 5, 5).called_function);
  for (int i = 0; i < 5; ++i) {
    h.frame(*crashing);
    h.frame(*gear);
  }
  // The first fault ends the gauge's calls: the one at frame 3 never comes.
  EXPECT_THAT(
      h.violations(),
      ElementsAre("crashing: crashed with an illegal instruction (SIGILL) in its mouse routine at frame 0"));
  EXPECT_TRUE(crashing->crashed());
  EXPECT_FALSE(gear->crashed());
  EXPECT_TRUE(h.unload(*crashing));
  EXPECT_TRUE(h.unload(*gear));
  EXPECT_EQ(h.violations().size(), 1u);
}

TEST(Crash, PanelhostSaysWhichGaugeCrashedWhereAndExitsWithThree) {
  linktest::LinkTurn turn;
  testsupport::TempFolder folder{"crash"};
  const std::string scn = std::string("load ") + CRASHING_GAUGE + "\nload j4gear\nrun 10\n";
  const std::string file = folder.write("crash.scn", std::vector<uint8_t>(scn.begin(), scn.end()));
  const auto r = testsupport::run_program({PANELHOST, "run", file, "--gauges", GAUGES_DIR});
  EXPECT_EQ(r.code, host::kExitContract) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("contract violation: crashing: crashed with a bad memory access (SIGSEGV) in "
                               "its update routine at frame 3"));
  EXPECT_THAT(r.out, HasSubstr("10 frames"));
}

}  // namespace
