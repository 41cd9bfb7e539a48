// The multimedia timer and Sleep, one call each. timeSetEvent calls back with the Windows calling
// convention and five arguments; a trampoline here turns that into the plain callback and context
// of platform/timer.h, so nothing outside this file sees the convention.
#include <windows.h>
// windows.h first: mmsystem.h needs its types.
#include <mmsystem.h>

#include <atomic>

#include "platform/timer.h"
#include "platform/win32/faults.h"

namespace platform {
namespace {

static_assert(kTimerNoError == TIMERR_NOERROR && kTimerNoCanDo == TIMERR_NOCANDO &&
              kTimerInvalParam == MMSYSERR_INVALPARAM);
static_assert(kTimerOneShot == TIME_ONESHOT && kTimerPeriodic == TIME_PERIODIC);

// Each timer's callback and context, in a slot whose index is the timer's user data. A callback
// already under way may still run after timeKillEvent, so a slot is not emptied at the kill; slots
// are taken round, so one is reused only after all the others have been.
struct Slot {
  std::atomic<TimerCallback> callback{nullptr};
  std::atomic<void*> context{nullptr};
};
constexpr unsigned kSlots = 32;
Slot slots[kSlots];
std::atomic<unsigned> next_slot{0};

void CALLBACK trampoline(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  Slot& slot = slots[user % kSlots];
  if (TimerCallback callback = slot.callback.load()) callback(slot.context.load());
}

}  // namespace

TimerResult timer_begin_period(uint32_t ms) {
  if (testing::should_fail(Call::timeBeginPeriod)) return kTimerNoCanDo;
  const TimerResult r = timeBeginPeriod(ms);
  if (r == kTimerNoError) testing::acquired(Resource::TimerPeriod);
  return r;
}

TimerResult timer_end_period(uint32_t ms) {
  if (testing::should_fail(Call::timeEndPeriod)) return kTimerNoCanDo;
  const TimerResult r = timeEndPeriod(ms);
  if (r == kTimerNoError) testing::released(Resource::TimerPeriod);
  return r;
}

uint32_t timer_set_event(uint32_t delay_ms, uint32_t resolution_ms, TimerCallback callback, void* context,
                         uint32_t kind) {
  if (testing::should_fail(Call::timeSetEvent)) return 0;
  const unsigned index = next_slot.fetch_add(1) % kSlots;
  slots[index].context.store(context);
  slots[index].callback.store(callback);
  const uint32_t id = timeSetEvent(delay_ms, resolution_ms, trampoline, index, kind);
  if (id != 0) testing::acquired(Resource::Timer);
  return id;
}

TimerResult timer_kill_event(uint32_t id) {
  if (testing::should_fail(Call::timeKillEvent)) return kTimerInvalParam;
  const TimerResult r = timeKillEvent(id);
  if (r == kTimerNoError) testing::released(Resource::Timer);
  return r;
}

void sleep_ms(uint32_t ms) {
  testing::note_call(Call::Sleep);
  Sleep(ms);
}

}  // namespace platform
