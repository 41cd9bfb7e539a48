// The commands that show the cockpit: snapshot, print link.
#include <cstdio>

#include "host/cockpit/cockpit_link.h"
#include "host/scenario/commands.h"
#include "host/scenario/line_reader.h"
#include "host/scenario/runner.h"

namespace host {

bool Snapshot::parse(LineReader& r) {
  if (r.count() < 2) return r.fail("snapshot wants a label");
  label = std::string(r.after_verb());
  return true;
}

bool Snapshot::run(Runner& r) const {
  r.snapshots.emplace_back(label, r.cockpit().render());
  r.end_progress();
  std::printf("snapshot %zu at frame %lld: %s\n", r.snapshots.size(), (long long)r.cockpit().frame(),
              label.c_str());
  return true;
}

bool PrintLink::parse(LineReader& r) {
  if (r.count() != 2) return r.fail("unknown command 'print'");
  return true;
}

bool PrintLink::run(Runner& r) const {
  r.end_progress();
  std::fputs(describe_cockpit_link().c_str(), stdout);
  return true;
}

}  // namespace host
