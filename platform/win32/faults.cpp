// The table of platform/win32/faults.h: one per process, in a section every copy of the layer opens
// by the same name. Only the test variant of the library compiles this file.
#include "platform/win32/faults.h"

#include <windows.h>

namespace platform::testing {
namespace {

constexpr LONG kLogCapacity = 65536;

// Shared with the other copies, which change it at any time: every field is volatile.
struct Table {
  volatile LONG pending_count;        // calls with a failure pending, so a check can stop early
  volatile LONG pending[kCallCount];  // calls to let through before failing; 0 = none pending
  volatile LONG made[kCallCount];
  volatile LONG live[kResourceCount];
  volatile LONG logging;
  volatile LONG log_length;  // entries claimed; those past the capacity are dropped
  volatile uint8_t log[kLogCapacity];
  volatile LONG tick_held;
  volatile LONG tick_value;
};

// Not set until a copy has its view; a copy that cannot make one injects and counts nothing.
Table* volatile table_view = nullptr;

Table* table() {
  if (Table* t = table_view) return t;
  // "gauges_faults_" and the process id in hex.
  char name[32] = "gauges_faults_";
  char* at = name + 14;
  for (int shift = 28; shift >= 0; shift -= 4)
    *at++ = "0123456789abcdef"[(GetCurrentProcessId() >> shift) & 0xF];
  *at = '\0';
  // Made or, when another copy made it first, opened: either way zeroed at its making.
  HANDLE section = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Table), name);
  if (!section) return nullptr;
  void* view = MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, 0);
  if (!view) {
    CloseHandle(section);
    return nullptr;
  }
  // Two threads of one copy may both get here: one view is kept, the other given back.
  if (InterlockedCompareExchangePointer(reinterpret_cast<void* volatile*>(&table_view), view, nullptr) !=
      nullptr) {
    UnmapViewOfFile(view);
    CloseHandle(section);
  }
  // The kept view's handle stays open with it, so the name stays for the copies still to come.
  return table_view;
}

std::size_t index(Call c) { return static_cast<std::size_t>(c); }
std::size_t index(Resource r) { return static_cast<std::size_t>(r); }

void count(Table& t, Call call) {
  InterlockedIncrement(&t.made[index(call)]);
  if (t.logging) {
    const LONG at = InterlockedIncrement(&t.log_length) - 1;
    if (at < kLogCapacity) t.log[at] = static_cast<uint8_t>(call);
  }
}

}  // namespace

bool fail_call(Call call, int nth) {
  Table* t = table();
  if (!t || !can_fail(call) || nth < 1) return false;
  if (InterlockedExchange(&t->pending[index(call)], nth) == 0) InterlockedIncrement(&t->pending_count);
  return true;
}

void clear_failures() {
  Table* t = table();
  if (!t) return;
  for (volatile LONG& p : t->pending) {
    if (InterlockedExchange(&p, 0) != 0) InterlockedDecrement(&t->pending_count);
  }
}

bool should_fail(Call call) {
  Table* t = table();
  if (!t) return false;
  count(*t, call);
  if (t->pending_count == 0) return false;
  volatile LONG& p = t->pending[index(call)];
  for (;;) {
    const LONG seen = p;
    if (seen == 0) return false;
    if (InterlockedCompareExchange(&p, seen - 1, seen) != seen) continue;
    if (seen > 1) return false;
    InterlockedDecrement(&t->pending_count);
    return true;
  }
}

void note_call(Call call) {
  if (Table* t = table()) count(*t, call);
}

void acquired(Resource resource) {
  if (Table* t = table()) InterlockedIncrement(&t->live[index(resource)]);
}

void released(Resource resource) {
  if (Table* t = table()) InterlockedDecrement(&t->live[index(resource)]);
}

int64_t live(Resource resource) {
  Table* t = table();
  return t ? InterlockedCompareExchange(&t->live[index(resource)], 0, 0) : 0;
}

int64_t calls(Call call) {
  Table* t = table();
  return t ? InterlockedCompareExchange(&t->made[index(call)], 0, 0) : 0;
}

void start_call_log() {
  Table* t = table();
  if (!t) return;
  InterlockedExchange(&t->logging, 0);
  InterlockedExchange(&t->log_length, 0);
  InterlockedExchange(&t->logging, 1);
}

void stop_call_log() {
  if (Table* t = table()) InterlockedExchange(&t->logging, 0);
}

std::vector<Call> call_log() {
  std::vector<Call> out;
  Table* t = table();
  if (!t) return out;
  const LONG length = InterlockedCompareExchange(&t->log_length, 0, 0);
  for (LONG i = 0; i < length && i < kLogCapacity; ++i) out.push_back(static_cast<Call>(t->log[i]));
  return out;
}

void set_tick_count(uint32_t ms) {
  Table* t = table();
  if (!t) return;
  InterlockedExchange(&t->tick_value, static_cast<LONG>(ms));
  InterlockedExchange(&t->tick_held, 1);
}

void release_tick_count() {
  if (Table* t = table()) InterlockedExchange(&t->tick_held, 0);
}

bool held_tick_count(uint32_t* ms) {
  Table* t = table();
  if (!t || InterlockedCompareExchange(&t->tick_held, 0, 0) == 0) return false;
  *ms = static_cast<uint32_t>(InterlockedCompareExchange(&t->tick_value, 0, 0));
  return true;
}

}  // namespace platform::testing
