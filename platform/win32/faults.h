#pragma once
// Fault injection and resource counts for the Windows calls, through the typed names of
// platform/hooks.h: each call site asks `if (testing::should_fail(Call::X)) return <its failure>;`
// before the real call, and notes each handle it hands out or takes back.
//
// In the library the shipped modules link (gauges_platform_shipped) these are empty inline
// functions the compiler removes, so a shipped .gau holds no trace of them. The test variant of the
// library (gauges_platform_faults, compiled with GAUGES_FAULTS) is what the win32 test programs
// link, and what the test copies of the modules under tests/faults/ link (built only for tests,
// never into gauges/).
//
// Where the table lives: each module DLL links its own static copy of this layer and exports
// nothing but Linkage and ImportTable, so the copies cannot find one another by symbol. They meet
// in a page-file section named after the process id instead: whichever copy checks first creates
// it (zeroed), every other copy opens the same one on its own first check, and each keeps its view
// until the process ends. The table is plain counters changed with interlocked operations, so copies
// that see it at different addresses agree without a lock. Counts are kept where they are cheap:
// a buffer DirectSound frees with its device is not counted as given back.
//
// Tests reach these through tests/support/platform_hooks.h, with the same names as the Linux
// substitute's controls (platform/posix/testing.h).
#include <cstdint>

#include "platform/hooks.h"

#ifdef GAUGES_FAULTS
#include <vector>
#endif

namespace platform::testing {

#ifdef GAUGES_FAULTS
// Makes the nth call from now (1 = the next one) of call fail, once; false for a call that
// cannot fail.
bool fail_call(Call call, int nth = 1);
void clear_failures();
// Resources of a kind handed out and not given back, by every copy of the layer in the process.
int64_t live(Resource resource);
// Calls made since the process started (failed ones included).
int64_t calls(Call call);
// The log of calls in the order made; it keeps the first 65536.
void start_call_log();
void stop_call_log();
std::vector<Call> call_log();
// Holds the tick count at ms until released.
void set_tick_count(uint32_t ms);
void release_tick_count();

// Used by the call sites.
bool should_fail(Call call);
void note_call(Call call);
void acquired(Resource resource);
void released(Resource resource);
bool held_tick_count(uint32_t* ms);
#else
constexpr bool should_fail(Call) { return false; }
constexpr void note_call(Call) {}
constexpr void acquired(Resource) {}
constexpr void released(Resource) {}
constexpr bool held_tick_count(uint32_t*) { return false; }
#endif

}  // namespace platform::testing
