// The commands that show the cockpit: snapshot, print link.
#include <cstdio>

#include "host/cockpit/cockpit_link.h"
#include "host/output/contact_sheet.h"
#include "host/output/results.h"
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
  Image picture;
  std::string why;
  // A gauge that cannot be drawn ends the run, as it ends a render: no blank picture stands in.
  if (!r.cockpit().render(picture, why)) return r.error("snapshot: " + why);
  const size_t number = ++r.snapshot_count;
  // Written as taken; only a thumbnail of the first few stays for the contact sheet.
  if (!r.options().out_dir.empty() && !write_snapshot(r.options().out_dir, number, label, picture, why))
    return r.error("cannot write " + why);
  if (r.snapshots.size() < kContactSheetLimit) r.snapshots.emplace_back(label, thumbnail(picture));
  r.cockpit().note(TimelineEvent::Kind::snapshot, "", label);
  r.end_progress();
  std::printf("snapshot %zu at frame %lld (%.2f s, %.0f ft): %s\n", number, (long long)r.cockpit().frame(),
              r.cockpit().seconds(), Flight::height_ft(r.host()), label.c_str());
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
