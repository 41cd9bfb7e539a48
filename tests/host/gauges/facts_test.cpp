// The registry of gauge facts against the modules themselves: every key event a gauge's mouse
// areas send is listed for it, and `panelhost info` shows the facts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/core/host.h"
#include "host/gauges/gauge_facts.h"
#include "tests/support/gauges.h"
#include "tests/support/link_support.h"
#include "tests/support/run_program.h"

using testing::HasSubstr;

namespace {

// For each gauge in the registry, loads and starts its module, then walks its mouse list up to the
// end marker. Every child area that sends a nonzero key event must find that id among the gauge's
// listed events.
TEST(GaugeFacts, EveryAreaEventOfEveryGaugeIsListed) {
  linktest::LinkTurn turn;
  ASSERT_FALSE(host::all_gauge_facts().empty());
  for (const host::GaugeFacts& f : host::all_gauge_facts()) {
    SCOPED_TRACE(f.deliverable);
    host::Host h;
    host::Gauge* g = h.load(testsupport::gauge_path(f.deliverable));
    ASSERT_NE(g, nullptr) << h.error();
    // The lookup by the loaded gauge's path must give back this very entry, not an equal copy or
    // another gauge's.
    ASSERT_EQ(host::facts_for(g->path()), &f);
    ASSERT_TRUE(h.start(*g));
    for (const frame::MouseArea* a = g->mouse_list(); a && a->type != frame::kAreaEndList; ++a) {
      if (a->type != frame::kAreaChild || !a->key_event) continue;
      bool listed = false;
      for (const frame::KeyEventName& e : f.events) listed = listed || e.id == a->key_event;
      EXPECT_TRUE(listed) << "event " << a->key_event;
    }
    // Listed events that carry a name must match the name event_name gives for that id; entries
    // without a name are skipped here.
    for (const frame::KeyEventName& e : f.events) {
      if (e.name) {
        EXPECT_STREQ(host::event_name(e.id), e.name);
      }
    }
  }
  // An unknown path or id gives null rather than an entry.
  EXPECT_EQ(host::facts_for("no_such_gauge.gau"), nullptr);
  EXPECT_EQ(host::event_name(0xFFFFFFFFu), nullptr);
}

// Runs panelhost's info command on the radio gauge and looks for its start-up tokens 130, 165 and
// 200 and two cursor names in what it prints.
TEST(GaugeFacts, InfoShowsTheRadioStartUpTokensAndCursorNames) {
  linktest::LinkTurn turn;
  const auto r = testsupport::run_program({PANELHOST, "info", testsupport::gauge_path("Tarvex.Navs-Q90")});
  ASSERT_EQ(r.code, 0) << r.err;
  for (const char* token : {"token 130:", "token 165:", "token 200:"}) EXPECT_THAT(r.out, HasSubstr(token));
  EXPECT_THAT(r.out, HasSubstr("(push)"));
  EXPECT_THAT(r.out, HasSubstr("(step up)"));
}

}  // namespace
