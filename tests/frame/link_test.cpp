// The named section and the cockpit link over it, without a module: sizes, sharing, lifetime,
// the frame's open and close, and the host's description of the record.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/cockpit_link.h"
#include "host/cockpit/cockpit_link.h"
#include "platform/shared_section.h"
#include "tests/support/link_support.h"

#ifndef _WIN32
#include <spawn.h>
#include <sys/wait.h>
// Passed to posix_spawn so the child process inherits this test's environment.
extern char** environ;
#endif

using testing::HasSubstr;

namespace {

using platform::SectionHandle;

// The one section name that every test below creates, opens and checks, both directly and through
// the frame's link.
constexpr const char* kName = frame::kCockpitLinkName;

class Section : public testing::Test {
 protected:
  // Every fixture in this file holds a LinkTurn for the whole of each test.
  linktest::LinkTurn turn;
};

TEST_F(Section, ANewSectionIsOneAllocationUnitOfZeros) {
  EXPECT_EQ(platform::allocation_granularity(), 65536u);
  // The section is sized to exactly one allocation unit, 65536 bytes.
  SectionHandle h = platform::create_page_file_section(kName, platform::allocation_granularity());
  ASSERT_NE(h, nullptr);
  // 182 is the record's size, yet section_size shows the view covers the whole 65536-byte section.
  auto* view = static_cast<unsigned char*>(platform::map_whole_view_for_write(h, 182));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(linktest::section_size(view), 65536u);
  std::vector<unsigned char> zeros(65536, 0);
  EXPECT_EQ(std::memcmp(view, zeros.data(), zeros.size()), 0);
  platform::unmap_view(view);
  platform::close_section(h);
}

// Three handles reach one section: a create, an open, and a second create asking only 4096 bytes;
// each maps its own view.
TEST_F(Section, EveryHolderOfTheNameSeesTheSameBytes) {
  SectionHandle a = platform::create_page_file_section(kName, 65536);
  ASSERT_NE(a, nullptr);
  // Opening, and creating again under the same name, both reach the existing section.
  SectionHandle b = platform::open_section_for_write(kName);
  SectionHandle c = platform::create_page_file_section(kName, 4096);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  auto* va = static_cast<unsigned char*>(platform::map_whole_view_for_write(a, 182));
  auto* vb = static_cast<unsigned char*>(platform::map_whole_view_for_write(b, 182));
  auto* vc = static_cast<unsigned char*>(platform::map_whole_view_for_write(c, 182));
  ASSERT_TRUE(va && vb && vc);
  // Distinct addresses show the views are separate mappings, so the equal bytes below come from
  // shared memory, not from one pointer.
  EXPECT_NE(va, vb);
  EXPECT_EQ(linktest::section_size(vc), 65536u) << "a second create keeps the first one's size";
  va[0] = 0x11;
  // 181 is the last byte of the 182-byte record and 65535 the last byte of the section, so both
  // ends are checked in all three views.
  vb[181] = 0x22;
  vc[65535] = 0x33;
  for (unsigned char* v : {va, vb, vc}) {
    EXPECT_EQ(v[0], 0x11);
    EXPECT_EQ(v[181], 0x22);
    EXPECT_EQ(v[65535], 0x33);
  }
  for (void* v : {static_cast<void*>(va), static_cast<void*>(vb), static_cast<void*>(vc)})
    platform::unmap_view(v);
  for (SectionHandle h : {a, b, c}) platform::close_section(h);
}

TEST_F(Section, TheNameGoesWithTheLastHandleAndTheContentWithIt) {
  // Closing orders of two handles; views stay mapped throughout and keep their memory.
  for (bool creator_first : {true, false}) {
    SCOPED_TRACE(creator_first ? "creator closes first" : "opener closes first");
    SectionHandle first = platform::create_page_file_section(kName, 65536);
    ASSERT_NE(first, nullptr);
    SectionHandle second = platform::open_section_for_write(kName);
    ASSERT_NE(second, nullptr);
    auto* v1 = static_cast<unsigned char*>(platform::map_whole_view_for_write(first, 182));
    auto* v2 = static_cast<unsigned char*>(platform::map_whole_view_for_write(second, 182));
    ASSERT_TRUE(v1 && v2);
    v1[10] = 0x5A;

    platform::close_section(creator_first ? first : second);
    EXPECT_TRUE(linktest::section_exists()) << "one handle is still open";
    platform::close_section(creator_first ? second : first);
    EXPECT_FALSE(linktest::section_exists()) << "no handle is open";
    // Once the last handle is closed, opening by name fails.
    EXPECT_EQ(platform::open_section_for_write(kName), nullptr);

    // The views outlive the handles and still share their memory.
    v2[11] = 0x6B;
    // Writes made after the name is gone still show in the other view.
    EXPECT_EQ(v2[10], 0x5A);
    EXPECT_EQ(v1[11], 0x6B);
    platform::unmap_view(v1);
    platform::unmap_view(v2);

    // A create under the same name now makes a new section: byte 10 reads 0, not the 0x5A written
    // into the old one.
    SectionHandle again = platform::create_page_file_section(kName, 65536);
    ASSERT_NE(again, nullptr);
    auto* v = static_cast<unsigned char*>(platform::map_whole_view_for_write(again, 182));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v[10], 0) << "a section made anew starts at zero";
    platform::unmap_view(v);
    platform::close_section(again);
    // With its only handle closed and no view mapped, the new section is gone again.
    EXPECT_FALSE(linktest::section_exists());
  }
}

// ---- the frame's link ----

class Link : public testing::Test {
 protected:
  linktest::LinkTurn turn;
};

TEST_F(Link, TheFirstOpenCreatesTheSectionAndLaterOnesShareIt) {
  frame::CockpitLinkState first, second;
  // The first open finds no section and creates one of 65536 bytes; the second opens the same
  // section under a handle of its own.
  frame::open_cockpit_link(first);
  ASSERT_NE(first.link_handle, nullptr);
  ASSERT_NE(first.link_view, nullptr);
  EXPECT_EQ(linktest::section_size(first.link_view), 65536u);
  frame::open_cockpit_link(second);
  ASSERT_NE(second.link_view, nullptr);
  EXPECT_NE(second.link_handle, first.link_handle);

  first.link_view->fd_request = 1;
  // Three bytes copy "_9" with its terminating zero, so EXPECT_STREQ through the other view reads
  // a terminated string.
  std::memcpy(first.link_view->announcement_slots[5], "_9", 3);
  EXPECT_EQ(second.link_view->fd_request, 1u);
  EXPECT_STREQ(second.link_view->announcement_slots[5], "_9");

  frame::close_cockpit_link(first);
  // Close nulls both fields of the state; the section lives on while the second state still holds
  // it.
  EXPECT_EQ(first.link_handle, nullptr);
  EXPECT_EQ(first.link_view, nullptr);
  EXPECT_TRUE(linktest::section_exists());
  frame::close_cockpit_link(second);
  EXPECT_FALSE(linktest::section_exists());
  frame::close_cockpit_link(second);  // without a link: nothing to do
  EXPECT_FALSE(linktest::section_exists());
}

TEST_F(Link, ResetClearsTheRecordAndNothingAfterIt) {
  linktest::SecondHolder other;
  ASSERT_NE(other.link(), nullptr);
  // The other holder fills 200 bytes, 18 past the 182-byte record, so the reset can be checked on
  // both sides of the record's end.
  std::memset(other.bytes(), 0xAB, 200);
  frame::CockpitLinkState s;
  frame::open_cockpit_link(s);
  ASSERT_NE(s.link_view, nullptr);
  frame::reset_cockpit_link(s);
  // Bytes 0 to 181 are zeroed while bytes 182 to 199 keep 0xAB.
  for (int i = 0; i < 182; ++i) ASSERT_EQ(other.bytes()[i], 0) << "byte " << i;
  for (int i = 182; i < 200; ++i) ASSERT_EQ(other.bytes()[i], 0xAB) << "byte " << i;
  frame::close_cockpit_link(s);
}

TEST_F(Link, PowerIsNotFollowedWithoutAView) {
  // follow_power without a link must touch neither the state nor the elements (nor the host,
  // which this test does not have).
  frame::CockpitLinkState s;
  // powered and image_flags start nonzero, so any write by follow_power would change a value
  // checked below.
  s.powered = 3;
  frame::ElementHeader overlay{}, top{};
  overlay.image_flags = 0x1;
  frame::follow_power(s, &overlay, &top);
  EXPECT_EQ(s.powered, 3u);
  EXPECT_EQ(overlay.image_flags, 0x1u);
}

// Injected failures and the resource counts: each step of the open, failing.
TEST_F(Link, AFailingStepLeavesNoLinkAndNothingBehind) {
  using hooks::Call;
  using hooks::live;
  using hooks::Resource;
  // failing lists the hooked platform calls made to fail during the one open; linked is the
  // outcome expected from it.
  struct Row {
    const char* name;
    std::vector<Call> failing;
    bool other_holder;  // a section exists before the open
    bool linked;
  };
  // Read a row as a trace, e.g. the second: open fails, but a create under the existing name
  // reaches the other holder's section, so the link is made and sees its vr_request of 7.
  const Row rows[] = {
      {"open fails, nothing to share: create makes it", {Call::OpenFileMappingA}, false, true},
      {"open fails, create reaches the existing section", {Call::OpenFileMappingA}, true, true},
      {"create fails where there is nothing to open", {Call::CreateFileMappingA}, false, false},
      {"create is not needed where open succeeds", {Call::CreateFileMappingA}, true, true},
      {"open and create fail", {Call::OpenFileMappingA, Call::CreateFileMappingA}, true, false},
      {"the view fails", {Call::MapViewOfFile}, false, false},
      {"the view fails beside another holder", {Call::MapViewOfFile}, true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    {
      frame::CockpitLinkState other;
      if (r.other_holder) {
        frame::open_cockpit_link(other);
        ASSERT_NE(other.link_view, nullptr);
        other.link_view->vr_request = 7;
      }
      // Counts taken before the open: a linked open must add exactly one section and one view and
      // a failed one none, so a handle left behind by a half-done open shows up.
      const int64_t sections = live(Resource::Section), views = live(Resource::View);
      for (Call call : r.failing) hooks::fail(call);
      frame::CockpitLinkState s;
      frame::open_cockpit_link(s);
      // Failures are cleared right after the open so that the closes below run normally.
      hooks::clear_failures();
      EXPECT_EQ(s.link_view != nullptr, r.linked);
      EXPECT_EQ(s.link_handle != nullptr, r.linked);
      EXPECT_EQ(live(Resource::Section), sections + (r.linked ? 1 : 0));
      EXPECT_EQ(live(Resource::View), views + (r.linked ? 1 : 0));
      if (r.linked && r.other_holder) {
        EXPECT_EQ(s.link_view->vr_request, 7u);
      }
      if (!r.linked) {
        // After a failed open a section exists only if the other holder made it.
        EXPECT_EQ(linktest::section_exists(), r.other_holder);
      }
      frame::close_cockpit_link(s);
      frame::close_cockpit_link(other);
    }
    // Past the scope both states are closed; the counts return to zero and the name is gone before
    // the next row starts.
    EXPECT_EQ(live(Resource::Section), 0);
    EXPECT_EQ(live(Resource::View), 0);
    EXPECT_FALSE(linktest::section_exists());
  }
}

#ifndef _WIN32
// POSIX objects and processes made directly, beside the substitute.

// Another process may have created the object and not sized it yet: no view of it is made, and
// the open leaves nothing behind.
TEST_F(Link, AnObjectTooSmallForTheRecordIsNoLink) {
  using hooks::live;
  using hooks::Resource;
  struct Row {
    off_t size;
    bool linked;
  };
  // Sizes 0 to 181 are below the 182-byte record and give no link; 182 and 4096 are large enough.
  const Row rows[] = {{0, false}, {1, false}, {181, false}, {182, true}, {4096, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE("object of " + std::to_string(r.size) + " bytes");
    // The object is made directly at the given size, with its descriptor kept open across the row.
    const int fd = linktest::create_held_object(r.size);
    ASSERT_GE(fd, 0);
    frame::CockpitLinkState s;
    frame::open_cockpit_link(s);
    EXPECT_EQ(s.link_view != nullptr, r.linked);
    EXPECT_EQ(live(Resource::Section), r.linked ? 1 : 0);
    EXPECT_EQ(live(Resource::View), r.linked ? 1 : 0);
    if (r.linked) {
      // reset_cockpit_link writes all 182 bytes, so on the 182-byte object it also reaches the
      // record's last byte.
      frame::reset_cockpit_link(s);  // all 182 bytes are there to write
      EXPECT_EQ(s.link_view->announcement_slots[5][2], 0);
    }
    frame::close_cockpit_link(s);
    EXPECT_EQ(live(Resource::Section), 0);
    EXPECT_EQ(live(Resource::View), 0);
    // Closing the descriptor and removing the object leave nothing for the next row.
    close(fd);
    linktest::remove_object();
  }
}

// Holders in other processes count like those of this one: link_holder opens its own link,
// reports what it sees, and closes when told.
TEST_F(Link, AHolderInAnotherProcessSharesAndKeepsTheSection) {
  frame::CockpitLinkState s;
  frame::open_cockpit_link(s);
  ASSERT_NE(s.link_view, nullptr);
  // Written before the spawn, so the child's first look at the section can already see it.
  s.link_view->ar_request = 5;
  int to_child[2], to_parent[2];
  ASSERT_EQ(pipe(to_child), 0);
  ASSERT_EQ(pipe(to_parent), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The pipe ends become the child's standard input and output, which link_holder reads and
  // writes.
  posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
  posix_spawn_file_actions_adddup2(&actions, to_parent[1], 1);
  char arg0[] = "link_holder";
  char* argv[] = {arg0, nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, LINK_HOLDER, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes the child's ends, so only the child holds them.
  close(to_child[0]);
  close(to_parent[1]);

  char seen = 0;
  // This read waits until the child has opened its link and written fd_request 9, which makes the
  // check after it meaningful.
  ASSERT_EQ(read(to_parent[0], &seen, 1), 1);
  EXPECT_EQ(seen, 'y') << "the other process sees this one's bytes";
  EXPECT_EQ(s.link_view->fd_request, 9u) << "and this one the other's";
  // The parent closes first; the section survives because the child still holds it.
  frame::close_cockpit_link(s);
  EXPECT_TRUE(linktest::section_exists()) << "the other process still holds it";
  const char go = 'g';
  // The byte releases the child's read; it then closes its link and exits with 0.
  ASSERT_EQ(write(to_child[1], &go, 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The child's close was the last one, so the section is gone.
  EXPECT_FALSE(linktest::section_exists()) << "its close was the last";
  close(to_child[1]);
  close(to_parent[0]);
}
#endif

// ---- the host's description ----

class Describe : public testing::Test {
 protected:
  linktest::LinkTurn turn;
};

TEST_F(Describe, WithoutASectionThereIsNoLinkAndNoneIsMade) {
  // With no section present, describe reports that there is no link and does not create one.
  EXPECT_EQ(host::describe_cockpit_link(), "no cockpit link\n");
  EXPECT_FALSE(linktest::section_exists());
}

TEST_F(Describe, EveryFieldIsShownAndTheSectionIsLeftAsItWas) {
  linktest::SecondHolder other;
  frame::CockpitLink* l = other.link();
  ASSERT_NE(l, nullptr);
  l->power = 2;
  // Flags 0 to 5 are 1 and flag 6 is 0, giving "1 1 1 1 1 1 0" in the text.
  for (int i = 0; i < 7; ++i) l->start_flags[i] = static_cast<uint32_t>(i == 6 ? 0 : 1);
  // Index 1 of unit_flags appears in the text under the label 165, the middle of the three labels
  // 130, 165 and 200.
  l->unit_flags[1] = 1;
  l->ar_request = 1;
  l->fd_request = 3;
  std::memcpy(l->announcement_slots[2], "_1", 3);
  std::memcpy(l->announcement_slots[5], "_9", 3);
  std::memcpy(l->announcement_slots[3], "x\x01y", 3);  // not from any module: shown as bytes
  std::memcpy(l->announcement_slots[4], "_77", 3);     // no terminating zero within the slot
  // Snapshot of live resources, so EXPECT_ADDED can check describe added no section net.
  const auto before = hooks::LiveCounts::now();
  const std::string text = host::describe_cockpit_link();
  EXPECT_THAT(text, HasSubstr("power: 2\n"));
  EXPECT_THAT(text, HasSubstr("start flags: 1 1 1 1 1 1 0\n"));
  EXPECT_THAT(text, HasSubstr("unit flags: 130=0 165=1 200=0\n"));
  EXPECT_THAT(text, HasSubstr("requests: VR=0 AR=1 FD=3\n"));
  EXPECT_THAT(text, HasSubstr("slot 0 CD_CapClimb_: empty\n"));
  EXPECT_THAT(text, HasSubstr("slot 1 CD_Rotate_: empty\n"));
  EXPECT_THAT(text, HasSubstr("slot 2 CD_AfterLanding_: _1 -> Sound\\CD_AfterLanding_1.wav\n"));
  EXPECT_THAT(text, HasSubstr("slot 3 CD_BoardingDone_: not a file suffix: 78 01 79\n"));
  EXPECT_THAT(text, HasSubstr("slot 4 PB_ByeBye_: not a file suffix: 5F 37 37\n"));
  EXPECT_THAT(text, HasSubstr("slot 5 CD_Music_: _9 -> Sound\\CD_Music_9.wav\n"));
  EXPECT_ADDED(before, hooks::Resource::Section, 0) << "describe closes what it opened";
  // The value written before the describe is still there afterwards.
  EXPECT_EQ(l->fd_request, 3u) << "describe only reads";
}

}  // namespace
