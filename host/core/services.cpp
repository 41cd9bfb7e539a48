// The panel services the host hands every module: each slot logs its call, checks it against
// the contract, and acts.
#include <algorithm>
#include <cstring>
#include <string>

#include "host/core/host.h"
#include "host/core/host_internal.h"

namespace host {
namespace {

using frame::slot_name;

// initialize_token_var stores this in a token variable's host_04 word, and refresh_token_var
// reports any variable whose word differs, which catches a refresh without an initialize.
constexpr uint32_t kTokenBound = 0x484F5354;  // marks a TokenVar the host has bound ("HOST")

}  // namespace

// The PanelServices slots. Each logs its call, checks it against the contract, and acts.
struct Services {
  // Every slot reaches the host through this global, so it must point at a live Host before a
  // module calls any slot.
  static Host& host() { return *detail::g_host; }

  // The log's room grows by doubling up to its limit; full, it keeps its newer half, so a long
  // run stays flat.
  [[gnu::cold, gnu::noinline]] static void make_room(Host& h) {
    // From an empty log this makes 64 entries, then 128, 256 and so on, never past kCallLogLimit;
    // call_room_ follows the size, so record's equality test fires again only when this room is
    // used up.
    if (h.calls_.size() < Host::kCallLogLimit) {
      h.calls_.resize(std::min(Host::kCallLogLimit, std::max<size_t>(64, h.calls_.size() * 2)));
      h.call_room_ = h.calls_.size();
      return;
    }
    // At the limit the count drops to half while call_room_ stays at the limit: were the limit
    // 1024, entries 512 to 1023 become 0 to 511 and recording resumes at 512.
    std::copy(h.calls_.begin() + Host::kCallLogLimit / 2, h.calls_.end(), h.calls_.begin());
    h.call_count_ = Host::kCallLogLimit / 2;
  }

  // The call joins the log, filled in place: views of the gauge's name and static texts, no copy
  // per call and, with room, no call out.
  static void record(Host& h, frame::Slot s, const Gauge* g, uintptr_t a, uintptr_t b, uintptr_t c) {
    if (h.call_count_ == h.call_room_) [[unlikely]]
      make_room(h);
    ServiceCall& call = h.calls_[h.call_count_++];
    call.gauge = g ? std::string_view(g->name()) : std::string_view("?");
    // Calls made by callbacks inside update_elements are logged under "callback", because that
    // slot sets routine_ around its loop.
    call.routine = h.routine_;
    call.slot = s;
    call.name = frame::kSlotNames[static_cast<uint32_t>(s)];
    call.args[0] = a;
    call.args[1] = b;
    call.args[2] = c;
  }

  [[gnu::cold, gnu::noinline]] static void report_outside(Host& h, frame::Slot s) {
    h.report(std::string(slot_name(s)) + " called while no gauge code is running");
  }

  static Gauge* log(frame::Slot s, Gauge* g, uintptr_t a = 0, uintptr_t b = 0, uintptr_t c = 0) {
    Host& h = host();
    if (!g) g = h.active_;
    record(h, s, g, a, b, c);
    // The call is logged before the report, so even a call outside any gauge code is in the log;
    // the gauge, possibly null, is still returned and the slot goes on.
    if (!h.active_) [[unlikely]]
      report_outside(h, s);
    return g;
  }

  // The checks of a call about an element that is not the running gauge's own top-level element,
  // with their messages; the common case never comes here.
  [[gnu::cold, gnu::noinline]] static Gauge* top_call_checked(frame::Slot s, frame::ElementHeader* e,
                                                              uintptr_t arg) {
    Host& h = host();
    // The owning gauge is looked up rather than assumed, and the call is logged under it, or under
    // the running gauge when the lookup finds none.
    Gauge* g = log(s, h.gauge_of(e), reinterpret_cast<uintptr_t>(e), arg);
    // An element no gauge owns, or one below the top, ends the call: the slot gets null and does
    // nothing more.
    if (!g || e != g->top()) {
      h.report(std::string(slot_name(s)) + " called with an element that is not a top-level element");
      return nullptr;
    }
    // Another gauge's top element is reported but still returned, so the slot acts on that gauge.
    if (g != h.active_) h.report(std::string(slot_name(s)) + " called for another gauge");
    return g;
  }

  // The element must be the gauge's top-level element. The running gauge's own top element
  // passes every check at once: a gauge is running, the element is its, and it is the top.
  static Gauge* top_call(frame::Slot s, frame::ElementHeader* e, uintptr_t arg = 0) {
    Host& h = host();
    Gauge* const a = h.active_;
    // The fast path needs the element to be both the top pointer and tied to this gauge's header;
    // any failing part goes to the full lookup, which reports why.
    if (a && e && e == a->top() && e->gauge == a->header_) [[likely]] {
      record(h, s, a, reinterpret_cast<uintptr_t>(e), arg, 0);
      return a;
    }
    return top_call_checked(s, e, arg);
  }

  [[gnu::cold, gnu::noinline]] static bool report_not_installed(Gauge* g, frame::Slot s) {
    host().report(g->name() + ": " + slot_name(s) + " before install_elements");
    return false;
  }

  static bool require_installed(Gauge* g, frame::Slot s) {
    if (g->elements_installed_) [[likely]]
      return true;
    return report_not_installed(g, s);
  }

  static uint32_t GAUGE_CALL query_elements(frame::ElementHeader* e) {
    top_call(frame::Slot::query_elements, e);
    return 0;
  }

  static uint32_t GAUGE_CALL install_elements(frame::ElementHeader* e, uint32_t arg) {
    Gauge* g = top_call(frame::Slot::install_elements, e, arg);
    if (!g) return 0;
    // A second install is reported, yet the tree is still rebuilt: steps and text buffers are
    // cleared so none of the old ones remain.
    if (g->elements_installed_) host().report(g->name() + ": install_elements twice");
    auto* top = reinterpret_cast<frame::StaticImageElement*>(e);
    // install_mouse_list later expects exactly this address plus 4.
    top->host_word = reinterpret_cast<uintptr_t>(&g->install_block_[0]);
    g->steps_.clear();
    g->text_buffers_.clear();
    g->walk_tree();
    g->states_.assign(g->elements().size(), Gauge::ElementState{});
    for (size_t i = 0; i < g->elements().size(); ++i) {
      frame::ElementHeader* el = g->elements()[i];
      g->states_[i].flags = el->image_flags;
      if (el->type == frame::kStringWindow) {
        auto* s = reinterpret_cast<frame::StringElement*>(el);
        // The text size is char_count capped at 256, plus one for the terminating zero, followed
        // by kGuardBytes of kGuardByte; for char_count 12 that is 13 text bytes and 21 in all, the
        // first zeroed so the window starts empty.
        const size_t n = std::min<size_t>(s->char_count, 256) + 1;
        Gauge::TextBuffer buf{s, std::vector<char>(n + detail::kGuardBytes, detail::kGuardByte)};
        buf.bytes[0] = '\0';
        g->text_buffers_.push_back(std::move(buf));
      }
    }
    // Pointers into text_buffers_ are taken only after the loop above has finished growing it,
    // since a reallocation would move the TextBuffer objects the steps point to.
    for (auto& buf : g->text_buffers_) buf.element->text_buffer = buf.bytes.data();
    // The frame's walk, in tree order: each window's buffer is the next one made above.
    auto buf = g->text_buffers_.begin();
    // This walk visits elements in the same order as the one that made the buffers, so the
    // iterator meets each string window's buffer in turn; other element types get no step.
    for (size_t i = 0; i < g->elements().size(); ++i) {
      frame::ElementHeader* el = g->elements()[i];
      if (el->type == frame::kIcon) g->steps_.push_back({el, &g->states_[i], nullptr});
      if (el->type == frame::kStringWindow) g->steps_.push_back({el, nullptr, &*buf++});
    }
    g->elements_installed_ = true;
    return 0;
  }

  static uint32_t GAUGE_CALL initialize_elements(frame::ElementHeader* e) {
    if (Gauge* g = top_call(frame::Slot::initialize_elements, e))
      require_installed(g, frame::Slot::initialize_elements);
    return 0;
  }

  // A token with id 0 reads 0.0 without asking the host.
  static void refresh(const Host& h, frame::TokenVar* v) { v->value = v->id ? h.value(v->id) : 0.0; }

  [[gnu::cold, gnu::noinline]] static void report_guard(Gauge* g, const Gauge::TextBuffer& buf,
                                                        bool overrun) {
    if (overrun)
      host().report(g->name() + ": text written past the end of a " +
                    std::to_string(buf.element->char_count) + "-character window buffer");
    else
      host().report(g->name() + ": window text without its terminating zero");
  }

  static void check_guard(Gauge* g, const Gauge::TextBuffer& buf) {
    const size_t n = buf.bytes.size() - detail::kGuardBytes;
    static_assert(detail::kGuardBytes == sizeof(uint64_t));
    uint64_t guard;
    std::memcpy(&guard, buf.bytes.data() + n, sizeof guard);
    // Multiplying by 0x0101010101010101 repeats the guard byte in all eight bytes, so one 64-bit
    // comparison checks the whole guard; an overrun is reported alone, skipping the terminator
    // test.
    if (guard != 0x0101010101010101u * uint8_t(detail::kGuardByte)) [[unlikely]]
      return report_guard(g, buf, true);
    // Only the text bytes are searched, so a zero in the guard does not count as a terminator.
    if (std::memchr(buf.bytes.data(), '\0', n) == nullptr) [[unlikely]]
      report_guard(g, buf, false);
  }

  static uint32_t GAUGE_CALL update_elements(frame::ElementHeader* e) {
    Gauge* g = top_call(frame::Slot::update_elements, e);
    if (!g || !require_installed(g, frame::Slot::update_elements)) return 0;
    Host& h = host();
    // Everything below runs for the callbacks: the host's own refreshes call no service.
    const std::string_view outer = h.routine_;
    // The caller's routine is restored after the loop.
    h.routine_ = "callback";
    for (const Gauge::UpdateStep& step : g->steps_) {
      if (!step.text) {
        auto* icon = reinterpret_cast<frame::IconElement*>(step.element);
        refresh(h, &icon->token);
        if (icon->callback) {
          step.state->icon_result = icon->callback(&icon->token);
          step.state->has_icon_result = true;
        }
      } else {
        auto* s = reinterpret_cast<frame::StringElement*>(step.element);
        for (auto& t : s->tokens) refresh(h, &t);
        double v = s->tokens[0].value;
        if (s->value_callback) v = s->value_callback(&s->tokens[0]);
        if (s->text_callback) s->text_callback(v);
        // The guard is checked after all of this window's callbacks have run, so anything they
        // wrote into the buffer is covered.
        check_guard(g, *step.text);
      }
    }
    h.routine_ = outer;
    return 0;
  }

  static uint32_t GAUGE_CALL generate_elements(frame::ElementHeader* e, uint32_t arg) {
    if (Gauge* g = top_call(frame::Slot::generate_elements, e, arg))
      require_installed(g, frame::Slot::generate_elements);
    return 0;
  }

  static uint32_t GAUGE_CALL draw_elements(frame::ElementHeader* e) {
    if (Gauge* g = top_call(frame::Slot::draw_elements, e)) require_installed(g, frame::Slot::draw_elements);
    return 0;
  }

  static uint32_t GAUGE_CALL kill_elements(frame::ElementHeader* e) {
    Gauge* g = top_call(frame::Slot::kill_elements, e);
    if (!g || !require_installed(g, frame::Slot::kill_elements)) return 0;
    // A registered mouse list is reported but does not stop the kill; once marked not installed,
    // later update or draw calls report it.
    if (g->mouse_registered_) host().report(g->name() + ": kill_elements while its mouse list is registered");
    g->elements_installed_ = false;
    return 0;
  }

  static uint32_t GAUGE_CALL apply_image_flags(frame::ElementHeader* e) {
    Host& h = host();
    Gauge* g = log(frame::Slot::apply_image_flags, h.gauge_of(e), reinterpret_cast<uintptr_t>(e));
    // Any element of an installed tree is accepted, not just the top, hence log and the lookup
    // instead of top_call; state_of gives null for an element outside the tree.
    Gauge::ElementState* state = g ? g->state_of(e) : nullptr;
    if (!state) {
      h.report("apply_image_flags on an element that is not in an installed tree");
      return 0;
    }
    state->flags = e->image_flags;
    return 0;
  }

  // Shared front of the mouse-list slots: returns null, after a report, when the header belongs to
  // no gauge or the list is null.
  static Gauge* mouse_call(frame::Slot s, frame::MouseArea* list, frame::GaugeHeader* gh,
                           uintptr_t addr = 0) {
    Host& h = host();
    Gauge* g =
        log(s, h.gauge_of(gh), reinterpret_cast<uintptr_t>(list), reinterpret_cast<uintptr_t>(gh), addr);
    if (!g) {
      h.report(std::string(slot_name(s)) + " with an unknown gauge header");
      return nullptr;
    }
    if (!list) {
      h.report(g->name() + ": " + slot_name(s) + " without a mouse list");
      return nullptr;
    }
    return g;
  }

  static uint32_t GAUGE_CALL install_mouse_list(frame::MouseArea* list, frame::GaugeHeader* gh,
                                                uintptr_t addr) {
    Gauge* g = mouse_call(frame::Slot::install_mouse_list, list, gh, addr);
    if (!g) return 0;
    if (!g->elements_installed_) host().report(g->name() + ": install_mouse_list before install_elements");
    // A wrong address or a call before install_elements is reported, but the list is still taken.
    const uintptr_t expected = reinterpret_cast<uintptr_t>(&g->install_block_[0]) + 4;
    if (addr != expected)
      host().report(g->name() + ": install_mouse_list with an address other than the install word + 4");
    g->mouse_list_ = list;
    g->mouse_installed_ = true;
    return 0;
  }

  static uint32_t GAUGE_CALL register_mouse_list(frame::MouseArea* list, frame::GaugeHeader* gh) {
    Gauge* g = mouse_call(frame::Slot::register_mouse_list, list, gh);
    if (!g) return 0;
    // A list other than the installed one is reported, and the gauge is marked registered
    // regardless.
    if (!g->mouse_installed_ || g->mouse_list_ != list)
      host().report(g->name() + ": register_mouse_list of a list that was not installed");
    g->mouse_registered_ = true;
    return 0;
  }

  static uint32_t GAUGE_CALL unregister_mouse_list(frame::MouseArea* list, frame::GaugeHeader* gh) {
    Gauge* g = mouse_call(frame::Slot::unregister_mouse_list, list, gh);
    if (!g) return 0;
    if (!g->mouse_registered_ || g->mouse_list_ != list)
      host().report(g->name() + ": unregister_mouse_list of a list that is not registered");
    g->mouse_registered_ = false;
    // Unregistering also ends the installation, so the list must be installed again before
    // registering.
    g->mouse_installed_ = false;
    return 0;
  }

  static uint32_t GAUGE_CALL toggle_panel_window(uint32_t window) {
    Gauge* g = log(frame::Slot::toggle_panel_window, nullptr, window);
    host().panel_windows_.push_back(window);
    host().events_.push_back(HostEvent{HostEvent::Kind::panel_window, window, 0,
                                       g ? std::string_view(g->name()) : std::string_view(), false});
    return 0;
  }

  static uint32_t GAUGE_CALL send_key_event(uint32_t id, uint32_t value) {
    Gauge* g = log(frame::Slot::send_key_event, nullptr, id, value);
    host().key_event(g, id, value, false);
    return 0;
  }

  static uint32_t GAUGE_CALL register_named_variable(void* var, uint32_t type, const char* name) {
    Gauge* g = log(frame::Slot::register_named_variable, nullptr, reinterpret_cast<uintptr_t>(var), type,
                   reinterpret_cast<uintptr_t>(name));
    if (!var || !name) {
      host().report("register_named_variable without a variable or a name");
      return 0;
    }
    host().named_.push_back(NamedVariable{name, type, var, g ? g->name() : ""});
    return 0;
  }

  static uint32_t GAUGE_CALL unregister_named_variables() {
    Gauge* g = log(frame::Slot::unregister_named_variables, nullptr);
    auto& named = host().named_;
    // Removal goes by gauge name; with no gauge known nothing is removed.
    if (g) std::erase_if(named, [&](const NamedVariable& v) { return v.gauge == g->name(); });
    return 0;
  }

  static uint32_t GAUGE_CALL initialize_token_var(frame::TokenVar* v) {
    log(frame::Slot::initialize_token_var, nullptr, reinterpret_cast<uintptr_t>(v), v ? v->id : 0);
    if (!v) return 0;
    v->host_04 = kTokenBound;
    refresh(host(), v);
    return 0;
  }

  static uint32_t GAUGE_CALL refresh_token_var(frame::TokenVar* v) {
    log(frame::Slot::refresh_token_var, nullptr, reinterpret_cast<uintptr_t>(v), v ? v->id : 0);
    if (!v) return 0;
    // The report does not stop the refresh.
    if (v->host_04 != kTokenBound) host().report("refresh_token_var on a token variable never initialized");
    refresh(host(), v);
    return 0;
  }

  static frame::PanelServices make_table() {
    frame::PanelServices t{};
    // SlotFn<S> fixes the parameter to the slot's own signature, so a service whose type differs
    // fails to compile before the cast to the common pointer type.
    auto put = [&t]<frame::Slot S>(frame::SlotFn<S> fn) {
      t.slots[static_cast<uint32_t>(S)] = reinterpret_cast<frame::AnyServiceFn>(fn);
    };
// FRAME_SERVICE_SLOTS expands this once per slot, putting the Services function of the same name
// there; offset is unused.
#define HOST_PUT_SLOT(name, offset, ...) put.operator()<frame::Slot::name>(&name);
    FRAME_SERVICE_SLOTS(HOST_PUT_SLOT)
#undef HOST_PUT_SLOT
    return t;
  }
};

namespace {
// Built once at static initialization; services_table hands out its address, so all callers share
// one table.
frame::PanelServices g_table = Services::make_table();
}

namespace detail {
frame::PanelServices* services_table() { return &g_table; }
}  // namespace detail

}  // namespace host
