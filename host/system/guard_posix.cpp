// Gauge code run so that a hardware fault in it comes back to the host as a failure of that
// gauge: SIGSEGV, SIGBUS, SIGFPE and SIGILL on the calling thread jump back to the call. A fault
// outside a guarded call keeps the default action. Under ASan the sanitizer keeps these signals
// unless ASAN_OPTIONS has allow_user_segv_handler=1.
#include <signal.h>

#include <csetjmp>
#include <vector>

#include "host/system/system.h"

namespace host::system {
namespace {

thread_local sigjmp_buf* t_jump = nullptr;
thread_local volatile sig_atomic_t t_signal = 0;

void on_fault(int sig, siginfo_t*, void*) {
  if (sigjmp_buf* const jump = t_jump) {
    t_signal = sig;
    siglongjmp(*jump, 1);
  }
  // Not from a guarded call: the host's own fault ends it as it would have.
  signal(sig, SIG_DFL);
  raise(sig);
}

bool install_handlers() {
  // A stack of its own, so that a gauge that overflows its stack is caught too.
  static std::vector<char> alt(size_t(1) << 16);
  stack_t ss{};
  ss.ss_sp = alt.data();
  ss.ss_size = alt.size();
  sigaltstack(&ss, nullptr);
  struct sigaction sa {};
  sa.sa_sigaction = on_fault;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&sa.sa_mask);
  for (const int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) sigaction(sig, &sa, nullptr);
  return true;
}

const char* fault_name(int sig) {
  switch (sig) {
    case SIGSEGV: return "a bad memory access (SIGSEGV)";
    case SIGBUS: return "a bad memory access (SIGBUS)";
    case SIGFPE: return "an arithmetic fault (SIGFPE)";
    case SIGILL: return "an illegal instruction (SIGILL)";
  }
  return "a fault";
}

}  // namespace

const char* call_guarded(void (*f)(void*), void* context) {
  // Once per process; after that one test of the static's guard.
  [[maybe_unused]] static const bool installed = install_handlers();
  sigjmp_buf here;
  sigjmp_buf* const outer = t_jump;
  // The signal mask is not saved (no system call per gauge call): the handler runs with
  // SA_NODEFER and an empty mask, so a jump out of it leaves the mask as it was.
  if (sigsetjmp(here, 0) != 0) {
    t_jump = outer;
    return fault_name(t_signal);
  }
  t_jump = &here;
  f(context);
  t_jump = outer;
  return nullptr;
}

}  // namespace host::system

// The ASan build keeps the fault signals to itself unless told otherwise; panelhost and its
// tests contain gauge faults there too.
extern "C" const char* __asan_default_options() { return "allow_user_segv_handler=1"; }
