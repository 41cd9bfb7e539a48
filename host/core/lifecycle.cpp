// Loading a module and driving its gauge through the lifecycle, in contract order.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "host/core/host.h"
#include "host/core/host_internal.h"
#include "host/core/module.h"

namespace host {

namespace detail {
// The one Host that Host::current hands out; the constructor sets it and the destructor clears it
// only if it still points at that Host.
Host* g_host = nullptr;
}  // namespace detail

// ---- Gauge ----

const Gauge::ElementState* Gauge::state_of(const frame::ElementHeader* e) const {
  // states_ is parallel to tree_ by index, so a lookup is made only while both have the same
  // length; otherwise every element reads as having no state.
  if (states_.size() != tree_.size()) return nullptr;
  for (size_t i = 0; i < tree_.size(); ++i)
    if (tree_[i] == e) return &states_[i];
  return nullptr;
}

Gauge::ElementState* Gauge::state_of(const frame::ElementHeader* e) {
  // The mutable overload reuses the const search and drops const from its result.
  return const_cast<ElementState*>(std::as_const(*this).state_of(e));
}

uint32_t Gauge::applied_flags(const frame::ElementHeader* e) const {
  const ElementState* s = state_of(e);
  // With no recorded state, the element's own image_flags from the module are used.
  return s ? s->flags : e->image_flags;
}

std::optional<double> Gauge::icon_result(const frame::ElementHeader* e) const {
  const ElementState* s = state_of(e);
  if (!s || !s->has_icon_result) return std::nullopt;
  return s->icon_result;
}

std::string Gauge::window_text(const frame::ElementHeader* e) const {
  for (const auto& buf : text_buffers_)
    if (&buf.element->header == e) {
      // The last kGuardBytes of each buffer are left out, and strnlen stops at the first NUL or at
      // that bound, so text without a terminator is cut there.
      const size_t n = buf.bytes.size() - detail::kGuardBytes;
      return std::string(buf.bytes.data(), strnlen(buf.bytes.data(), n));
    }
  return "";
}

namespace {
// Depth-first, the element before its children, children in array order. Guarded against
// cycles and runaway trees, which a broken module could build.
void walk(frame::ElementHeader* e, std::vector<frame::ElementHeader*>& out) {
  // An element already in the list is skipped, which breaks cycles and also drops a second visit
  // to a shared child; past 4096 entries nothing more is added. The children array is read up to
  // its null entry.
  if (!e || out.size() > 4096 || std::find(out.begin(), out.end(), e) != out.end()) return;
  out.push_back(e);
  if (!e->children) return;
  for (frame::ElementHeader* const* c = e->children; *c; ++c) walk(*c, out);
}
}  // namespace

void Gauge::walk_tree() {
  // Cleared first, so a second walk replaces the list rather than extending it.
  tree_.clear();
  walk(top(), tree_);
}

std::optional<Image> Gauge::bitmap(int id) const { return module_->bitmap(id); }

// ---- Host ----

Host::Host(KeyEventModel model) : model_(model) {
  // A second Host is reported, but it still takes over g_host.
  if (detail::g_host) report("a second Host was created while one is alive");
  detail::g_host = this;
}

Host::~Host() {
  // Each gauge not yet unloaded goes through unload, which kills it first when it is installed or
  // initialized.
  for (auto& g : gauges_)
    if (g->phase_ != Phase::Unloaded) unload(*g);
  if (detail::g_host == this) detail::g_host = nullptr;
}

Host* Host::current() { return detail::g_host; }

void Host::report(const std::string& what) { violations_.push_back(what); }

void Host::clear_log() {
  clear_events();
  violations_.clear();
}

void Host::clear_events() {
  call_count_ = 0;
  key_events_.clear();
  panel_windows_.clear();
  events_.clear();
}

// Tokens below kDirectTokens go in the direct array. The rest are kept in a vector sorted by token
// and found by binary search: with 300 and 500 stored, setting 400 inserts it between them, and
// setting 500 again overwrites that entry.
void Host::set(uint32_t token, double value) {
  if (token < kDirectTokens) {
    direct_values_[token] = value;
    return;
  }
  auto it = std::lower_bound(other_values_.begin(), other_values_.end(), token,
                             [](const auto& v, uint32_t t) { return v.first < t; });
  if (it != other_values_.end() && it->first == token)
    it->second = value;
  else
    other_values_.insert(it, {token, value});
}

double Host::other_value(uint32_t token) const {
  auto it = std::lower_bound(other_values_.begin(), other_values_.end(), token,
                             [](const auto& v, uint32_t t) { return v.first < t; });
  // A token that was never set reads as 0.0.
  return it != other_values_.end() && it->first == token ? it->second : 0.0;
}

const NamedVariable* Host::named(const std::string& name) const {
  for (const auto& v : named_)
    if (v.name == name) return &v;
  return nullptr;
}

Gauge* Host::gauge_of(const frame::GaugeHeader* h) {
  if (!h) return nullptr;
  // Services are called by the gauge whose code runs, about itself: no search then.
  if (active_ && active_->header_ == h && active_->phase_ != Phase::Unloaded) return active_;
  for (auto& g : gauges_)
    if (g->header_ == h && g->phase_ != Phase::Unloaded) return g.get();
  return nullptr;
}

Gauge* Host::gauge_of(const frame::ElementHeader* e) { return e ? gauge_of(e->gauge) : nullptr; }

void Host::key_event(Gauge* g, uint32_t id, uint32_t value, bool from_area) {
  const std::string_view gauge = g ? std::string_view(g->name()) : std::string_view();
  key_events_.push_back(KeyEvent{id, value, gauge, from_area});
  events_.push_back(HostEvent{HostEvent::Kind::key_event, id, value, gauge, from_area});
  // The key event model runs only when simulation is on and a model was given; the event is logged
  // either way.
  if (simulate_ && model_) model_(*this, id, value);
}

Gauge* Host::load(const std::string& path) {
  // Cleared first, so after a successful load error_ is empty.
  error_.clear();
  auto m = Module::open(path, error_);
  if (!m) return nullptr;
  auto g = std::make_unique<Gauge>();
  g->path_ = path;
  // The module's records are read here, before any of its code runs: in a damaged file their
  // addresses may point anywhere, so the reading is guarded as the gauge's code is.
  struct Read {
    Module& m;
    Gauge& g;
    std::string problem;
  } read{*m, *g, ""};
  // The reading runs through call_guarded with its state passed as a void pointer; a fault during
  // it comes back as non-null text, which is then turned into the damaged-file message.
  const char* const fault = system::call_guarded(
      [](void* context) {
        Read& r = *static_cast<Read*>(context);
        frame::Linkage* link = r.m.linkage();
        // The gauge is taken from the first entry of the gauges array, and the module must carry
        // the expected module id.
        if (link->module_id != frame::kModuleId || !link->gauges[0]) {
          r.problem = "Linkage does not name a gauge";
          return;
        }
        r.g.linkage_ = link;
        r.g.imports_ = r.m.imports();
        r.g.header_ = link->gauges[0];
        r.g.name_ = r.g.header_->name ? r.g.header_->name : "";
        if (r.g.imports_->entries[0].id != frame::kServicesImportId) {
          r.problem = "ImportTable entry 0 is not the panel services entry";
          return;
        }
        r.g.walk_tree();
      },
      &read);
  if (fault)
    read.problem = std::string("its records point outside the module (") + fault + "): the file is damaged";
  if (!read.problem.empty()) {
    error_ = path + ": " + read.problem;
    return nullptr;
  }
  frame::Linkage* const link = g->linkage_;
  g->module_ = std::move(m);
  // The services table is written into the module's import entry only after every check has
  // passed, so a rejected file is never patched.
  g->imports_->entries[0].services = detail::services_table();
  Gauge& ref = *g;
  // The gauge joins gauges_ before module_init runs, so a service called from module_init can find
  // it through gauge_of's search; ref stays valid because the Gauge lives behind a unique_ptr.
  gauges_.push_back(std::move(g));
  if (link->module_init) call_into(ref, "module_init", [&] { link->module_init(); });
  return &ref;
}

namespace {
const char* phase_name(Phase p) {
  switch (p) {
    case Phase::Loaded: return "loaded";
    case Phase::Queried: return "queried";
    case Phase::Installed: return "installed";
    case Phase::Initialized: return "initialized";
    case Phase::Killed: return "killed";
    case Phase::Unloaded: return "unloaded";
  }
  return "?";
}
}  // namespace

// step must be a string literal, because it is joined to the adjacent literals. For example,
// install on a loaded gauge reports "<name>: install refused: the gauge is loaded" and returns
// false.
#define HOST_REQUIRE(cond, step)                                                   \
  if (!(cond)) {                                                                   \
    report(g.name() + ": " step " refused: the gauge is " + phase_name(g.phase_)); \
    return false;                                                                  \
  }

bool Host::query(Gauge& g) {
  // Killed is accepted as well as Loaded, so a killed gauge can be started again without
  // reloading.
  HOST_REQUIRE(g.phase_ == Phase::Loaded || g.phase_ == Phase::Killed, "query");
  call_into(g, "query", [&] { g.header_->query(); });
  g.phase_ = Phase::Queried;
  return true;
}

bool Host::install(Gauge& g, uint32_t arg) {
  HOST_REQUIRE(g.phase_ == Phase::Queried, "install");
  call_into(g, "install", [&] { g.header_->install(arg); });
  g.phase_ = Phase::Installed;
  return true;
}

bool Host::initialize(Gauge& g) {
  HOST_REQUIRE(g.phase_ == Phase::Installed, "initialize");
  call_into(g, "initialize", [&] { g.header_->initialize(); });
  g.phase_ = Phase::Initialized;
  return true;
}

// The steps short-circuit: the first refused step ends start and returns false.
bool Host::start(Gauge& g, uint32_t arg) { return query(g) && install(g, arg) && initialize(g); }

bool Host::update(Gauge& g) {
  HOST_REQUIRE(g.phase_ == Phase::Initialized, "update");
  call_into(g, "update", [&] { g.header_->update(); });
  return true;
}

bool Host::generate(Gauge& g, uint32_t arg) {
  HOST_REQUIRE(g.phase_ == Phase::Initialized, "generate");
  call_into(g, "generate", [&] { g.header_->generate(arg); });
  return true;
}

bool Host::draw(Gauge& g) {
  HOST_REQUIRE(g.phase_ == Phase::Initialized, "draw");
  call_into(g, "draw", [&] { g.header_->draw(); });
  return true;
}

// The three routines under one phase check and one guarded call: gauge code cannot change its own
// phase (only the host's steps do), so the check holds for all three; a crash in one ends the
// frame for that gauge.
bool Host::frame(Gauge& g) {
  // A refusal is reported under the name "update", the first of the three routines.
  HOST_REQUIRE(g.phase_ == Phase::Initialized, "update");
  // Counted before the call, so a crash message gives the number of the frame in which it
  // happened.
  ++g.frames_;
  call_into(g, "update", [&] {
    g.header_->update();
    // routine_ is moved on before each later routine, so crashed() names the one that was running.
    routine_ = "generate";
    g.header_->generate(0);
    routine_ = "draw";
    g.header_->draw();
  });
  return true;
}

void Host::crashed(Gauge& g, const std::string& fault) {
  g.crashed_ = true;
  report(g.name() + ": crashed with " + fault + " in its " + std::string(routine_) + " routine at frame " +
         std::to_string(g.frames_));
  // Its library stays loaded: unloading code in an unknown state may crash in turn.
  g.module_->keep_loaded();
}

bool Host::kill(Gauge& g) {
  HOST_REQUIRE(g.phase_ == Phase::Installed || g.phase_ == Phase::Initialized, "kill");
  call_into(g, "kill", [&] { g.header_->kill(); });
  g.phase_ = Phase::Killed;
  // A crashed gauge is not checked for leftovers.
  if (g.crashed_) return true;  // what it left behind is the crash's doing
  if (g.mouse_registered_) report(g.name() + ": kill left its mouse list registered");
  if (g.elements_installed_) report(g.name() + ": kill left its elements installed");
  return true;
}

bool Host::unload(Gauge& g) {
  HOST_REQUIRE(g.phase_ != Phase::Unloaded, "unload");
  if (g.phase_ == Phase::Installed || g.phase_ == Phase::Initialized) kill(g);
  frame::Linkage* link = g.linkage_;
  // module_deinit runs before module_ is reset, while the library's code is still mapped.
  if (link->module_deinit) call_into(g, "module_deinit", [&] { link->module_deinit(); });
  g.phase_ = Phase::Unloaded;
  // Every pointer into the module is cleared with it, because once the library goes they would
  // dangle.
  g.module_.reset();
  g.linkage_ = nullptr;
  g.imports_ = nullptr;
  g.header_ = nullptr;
  g.mouse_list_ = nullptr;
  g.steps_.clear();
  g.text_buffers_.clear();
  g.states_.clear();
  return true;
}

#undef HOST_REQUIRE

}  // namespace host
