#pragma once
// Tarvex.Autopilot-Q90's numbers, in one place for the module, its art and the host: bitmaps,
// element positions, windows, tokens, key events and mouse boxes.
#include <cstdint>

#include "frame/layout.h"
#include "frame/records.h"

namespace autopilot::layout {

// The gauge header's name and horizontal size.
inline constexpr char kGaugeName[] = "Tarvex.Autopilot-Q90.gau";
inline constexpr uint32_t kHorizontalSize = 100;

// ---- bitmaps ----
inline constexpr int32_t kPanelBitmap = 100;
inline constexpr int32_t kPanelWidth = 337;
inline constexpr int32_t kPanelHeight = 88;
inline constexpr int32_t kLightBitmap = 200;
inline constexpr int32_t kLightWidth = 9;
inline constexpr int32_t kLightHeight = 5;

// ---- image flags ----
inline constexpr uint32_t kBackgroundFlags = frame::kImageTransparent | frame::kImageLit;
inline constexpr uint32_t kBackgroundFlags2 = 0x3;
inline constexpr uint32_t kOverlayFlags = frame::kImageTransparent;
inline constexpr uint32_t kLightFlags = frame::kImageHostFlag2 | frame::kImageLit;
inline constexpr uint32_t kWindowFlags = frame::kImageHostFlag2 | frame::kImageLit;

// ---- tokens ----
inline constexpr uint32_t kTokenGround = 2;              // ground elevation, 1/256 m
inline constexpr uint32_t kTokenCommandEnd = 60;         // ends the command stage when non-zero
inline constexpr uint32_t kTokenSetting = 65;            // input of the sequencer's settings
inline constexpr uint32_t kTokenAltitude = 73;           // aircraft altitude, m
inline constexpr uint32_t kTokenHoldValue = 81;          // value sent with EV_SEQ_HOLD
inline constexpr uint32_t kTokenEngaged = 103;           // AUTO FLIGHT light: autopilot engaged
inline constexpr uint32_t kTokenLvl = 104;               // LVL light
inline constexpr uint32_t kTokenNav = 105;               // NAV light
inline constexpr uint32_t kTokenHdg = 106;               // HDG light
inline constexpr uint32_t kTokenHeading = 107;           // selected heading
inline constexpr uint32_t kTokenAlt = 108;               // ALT light; gates the level-off tone
inline constexpr uint32_t kTokenSelectedAltitude = 109;  // selected altitude, ft
inline constexpr uint32_t kTokenApprLand = 112;          // APPR/LAND light and mode
inline constexpr uint32_t kTokenBc = 113;                // B/C light
inline constexpr uint32_t kTokenSpd = 115;               // SPD light
inline constexpr uint32_t kTokenSpeedKnots = 116;        // selected speed, knots
inline constexpr uint32_t kTokenMachMode = 117;          // MAC light and the speed window's mode
inline constexpr uint32_t kTokenMach = 118;              // selected Mach number
inline constexpr uint32_t kTokenVerticalSpeed = 120;     // selected vertical speed, ft/min
inline constexpr uint32_t kTokenAt = 123;                // A/T light
inline constexpr uint32_t kTokenCancel = 128;            // cancels the late stages when high
inline constexpr uint32_t kTokenReference = 318;         // reference held until 55 ft

inline constexpr frame::TokenRole kTokens[] = {
    {kTokenGround, "ground elevation, 1/256 m (sequencer height)"},
    {kTokenCommandEnd, "ends the 55-ft command stage when non-zero"},
    {kTokenSetting, "input of the sequencer's targets and command law"},
    {kTokenAltitude, "aircraft altitude, m (level-off alert, sequencer height)"},
    {kTokenHoldValue, "value sent with EV_SEQ_HOLD"},
    {kTokenEngaged, "AUTO FLIGHT light: autopilot engaged"},
    {kTokenLvl, "LVL light"},
    {kTokenNav, "NAV light"},
    {kTokenHdg, "HDG light"},
    {kTokenHeading, "heading window: selected heading"},
    {kTokenAlt, "ALT light; the level-off tone plays only while non-zero"},
    {kTokenSelectedAltitude, "altitude window: selected altitude, ft"},
    {kTokenApprLand, "APPR/LAND light; the sequence starts only while non-zero"},
    {kTokenBc, "B/C light"},
    {kTokenSpd, "SPD light"},
    {kTokenSpeedKnots, "speed window: selected speed, knots"},
    {kTokenMachMode, "MAC light and the speed window's Mach mode"},
    {kTokenMach, "speed window: selected Mach number"},
    {kTokenVerticalSpeed, "vertical-speed window: selected vertical speed, ft/min"},
    {kTokenAt, "A/T light; the 140-ft stage waits for it to go out"},
    {kTokenCancel, "cancels the late sequencer stages above 14745.6"},
    {kTokenReference, "reference of the command law, held until 55 ft"},
};

// ---- key events ----
// Each event once: its EV_ name, its number and what sends it. The list makes both the named
// constants and the table `panelhost info` prints, in this order.
#define AUTOPILOT_EVENTS(X)                                                       \
  X(EV_AUTO_FLIGHT, 65580, "AUTO FLIGHT bar: engage or disengage the autopilot")  \
  X(EV_AT, 65860, "A/T button; also sent by the sequencer at 140 ft")             \
  X(EV_SPEED_DEC, 65897, "speed window or knob, knots mode: decrease")            \
  X(EV_SPEED_INC, 65896, "speed window or knob, knots mode: increase")            \
  X(EV_MACH_DEC, 65917, "speed window or knob, Mach mode: decrease")              \
  X(EV_MACH_INC, 65916, "speed window or knob, Mach mode: increase")              \
  X(EV_SPD, 65859, "SPD button")                                                  \
  X(EV_MAC, 65918, "MAC button")                                                  \
  X(EV_HEADING_DEC, 65880, "heading window: decrease")                            \
  X(EV_HEADING_INC, 65879, "heading window: increase")                            \
  X(EV_HDG, 65798, "HDG button")                                                  \
  X(EV_NAV, 65729, "NAV button")                                                  \
  X(EV_ALTITUDE_DEC, 65893, "altitude window or knob: decrease")                  \
  X(EV_ALTITUDE_INC, 65892, "altitude window or knob: increase")                  \
  X(EV_ALT, 65799, "ALT button")                                                  \
  X(EV_LVL, 65727, "LVL button")                                                  \
  X(EV_VS_DEC, 65895, "vertical-speed window or thumbwheel: decrease")            \
  X(EV_VS_INC, 65894, "vertical-speed window or thumbwheel: increase")            \
  X(EV_APPR_LAND, 65724, "APPR/LAND button")                                      \
  X(EV_BC, 65728, "B/C button")                                                   \
  X(EV_SEQ_HOLD, 66042, "sequencer capture: hold value (token 81)")               \
  X(EV_SEQ_TARGET_A, 66036, "sequencer target A (token 65 + 180 or + 220, or 0)") \
  X(EV_SEQ_TARGET_B, 66124, "sequencer target B (-5000 or 0)")                    \
  X(EV_SEQ_TRIGGER_1, 65814, "sequencer capture trigger 1")                       \
  X(EV_SEQ_TRIGGER_2, 65807, "sequencer capture trigger 2")                       \
  X(EV_SEQ_TRIGGER_3, 65808, "sequencer capture trigger 3")                       \
  X(EV_SEQ_TRIGGER_140, 66094, "sequencer below 140 ft")                          \
  X(EV_SEQ_TRIGGER_AT_OFF, 65604, "sequencer: A/T light went out")                \
  X(EV_SEQ_TRIGGER_55, 65791, "sequencer below 55 ft, or cancelled")              \
  X(EV_SEQ_COMMAND, 65706, "sequencer command, every frame below 55 ft")

#define AUTOPILOT_EVENT_CONSTANT(name, id, role) inline constexpr uint32_t name = id;
AUTOPILOT_EVENTS(AUTOPILOT_EVENT_CONSTANT)
#undef AUTOPILOT_EVENT_CONSTANT

inline constexpr frame::KeyEventName kEvents[] = {
#define AUTOPILOT_EVENT_ROW(name, id, role) {name, #name, role},
    AUTOPILOT_EVENTS(AUTOPILOT_EVENT_ROW)
#undef AUTOPILOT_EVENT_ROW
};

// ---- elements ----
// Top-left corners in panel pixels; the ten lights are bitmap 200, the windows their box.
struct Light {
  int32_t x, y;
  uint32_t token;
};
inline constexpr Light kAutoFlightLight = {158, 54, kTokenEngaged};
inline constexpr Light kAtLight = {7, 77, kTokenAt};
inline constexpr Light kSpdLight = {22, 77, kTokenSpd};
inline constexpr Light kMacLight = {37, 77, kTokenMachMode};
inline constexpr Light kHdgLight = {74, 77, kTokenHdg};
inline constexpr Light kNavLight = {89, 77, kTokenNav};
inline constexpr Light kAltLight = {251, 77, kTokenAlt};
inline constexpr Light kLvlLight = {266, 77, kTokenLvl};
inline constexpr Light kApprLandLight = {158, 28, kTokenApprLand};
inline constexpr Light kBcLight = {281, 77, kTokenBc};

inline constexpr frame::Box kSpeedWindow = {15, 13, 24, 12};
inline constexpr frame::Box kHeadingWindow = {74, 13, 24, 12};
inline constexpr frame::Box kAltitudeWindow = {221, 13, 40, 12};
inline constexpr frame::Box kVsWindow = {286, 13, 40, 12};
inline constexpr uint32_t kSpeedChars = 3;
inline constexpr uint32_t kHeadingChars = 3;
inline constexpr uint32_t kAltitudeChars = 5;
inline constexpr uint32_t kVsChars = 5;

// Every window's face and colours.
inline constexpr char kWindowFont[] = "Courier New";
inline constexpr uint32_t kWindowFontWeight = 400;
inline constexpr uint32_t kWindowCharset = 1;
inline constexpr uint32_t kWindowTextFlags = 0x25;
inline constexpr uint32_t kWindowTextColour = 0xFFFF00;
inline constexpr uint32_t kWindowBackgroundColour = 0x080808;
inline constexpr uint32_t kWindowThirdColour = 0x5C5C5C;

// ---- mouse list ----
// What a click on an area does: the host sends the event by itself, or calls one routine.
enum class Routine { none, auto_flight_button, speed_decrease, speed_increase, spd_button, mac_button };

// Every area by name, so the art finds its controls whatever the order of the list.
enum class AreaId {
  auto_flight_bar,
  at_button,
  speed_window_left,
  speed_window_right,
  speed_knob_left,
  speed_knob_right,
  spd_button,
  mac_button,
  heading_window_left,
  heading_window_right,
  hdg_button,
  nav_button,
  altitude_window_left,
  altitude_window_right,
  altitude_knob_left,
  altitude_knob_right,
  alt_button,
  lvl_button,
  vs_window_left,
  vs_window_right,
  thumbwheel_up,
  thumbwheel_down,
  appr_land_button,
  bc_button,
};

struct Area {
  AreaId id;
  frame::Box box;
  frame::Cursor cursor;
  uint32_t flags;
  uint32_t event;  // 0 where a routine decides
  Routine routine;
  const char* control;
};

inline constexpr uint32_t kButtonClick = frame::kClickDown;
inline constexpr uint32_t kStepClick = frame::kClickDown | frame::kClickRepeat;  // repeats while held

// One row per area, in the order of the module's mouse list.
// clang-format off
inline constexpr Area kAreas[] = {
    {AreaId::auto_flight_bar, {130, 42, 65, 18}, frame::kCursorHand, kButtonClick, 0, Routine::auto_flight_button, "AUTO FLIGHT bar"},
    {AreaId::at_button, {2, 71, 15, 10}, frame::kCursorHand, kButtonClick, EV_AT, Routine::none, "A/T button"},
    {AreaId::speed_window_left, {10, 15, 17, 12}, frame::kCursorDown, kStepClick, 0, Routine::speed_decrease, "speed window, left half"},
    {AreaId::speed_window_right, {27, 15, 17, 12}, frame::kCursorUp, kStepClick, 0, Routine::speed_increase, "speed window, right half"},
    {AreaId::speed_knob_left, {15, 36, 10, 18}, frame::kCursorDown, kStepClick, 0, Routine::speed_decrease, "speed knob, left half"},
    {AreaId::speed_knob_right, {25, 36, 10, 18}, frame::kCursorUp, kStepClick, 0, Routine::speed_increase, "speed knob, right half"},
    {AreaId::spd_button, {17, 71, 15, 10}, frame::kCursorHand, kButtonClick, 0, Routine::spd_button, "SPD button"},
    {AreaId::mac_button, {32, 71, 15, 10}, frame::kCursorHand, kButtonClick, 0, Routine::mac_button, "MAC button"},
    {AreaId::heading_window_left, {70, 15, 17, 12}, frame::kCursorDown, kStepClick, EV_HEADING_DEC, Routine::none, "heading window, left half"},
    {AreaId::heading_window_right, {87, 15, 17, 12}, frame::kCursorUp, kStepClick, EV_HEADING_INC, Routine::none, "heading window, right half"},
    {AreaId::hdg_button, {70, 71, 15, 10}, frame::kCursorHand, kButtonClick, EV_HDG, Routine::none, "HDG button"},
    {AreaId::nav_button, {85, 71, 15, 10}, frame::kCursorHand, kButtonClick, EV_NAV, Routine::none, "NAV button"},
    {AreaId::altitude_window_left, {214, 15, 25, 12}, frame::kCursorDown, kStepClick, EV_ALTITUDE_DEC, Routine::none, "altitude window, left half"},
    {AreaId::altitude_window_right, {239, 15, 25, 12}, frame::kCursorUp, kStepClick, EV_ALTITUDE_INC, Routine::none, "altitude window, right half"},
    {AreaId::altitude_knob_left, {228, 36, 10, 18}, frame::kCursorDown, kStepClick, EV_ALTITUDE_DEC, Routine::none, "altitude knob, left half"},
    {AreaId::altitude_knob_right, {238, 36, 10, 18}, frame::kCursorUp, kStepClick, EV_ALTITUDE_INC, Routine::none, "altitude knob, right half"},
    {AreaId::alt_button, {246, 71, 15, 10}, frame::kCursorHand, kButtonClick, EV_ALT, Routine::none, "ALT button"},
    {AreaId::lvl_button, {261, 71, 15, 10}, frame::kCursorHand, kButtonClick, EV_LVL, Routine::none, "LVL button"},
    {AreaId::vs_window_left, {287, 15, 20, 12}, frame::kCursorDown, kStepClick, EV_VS_DEC, Routine::none, "vertical-speed window, left half"},
    {AreaId::vs_window_right, {307, 15, 20, 12}, frame::kCursorUp, kStepClick, EV_VS_INC, Routine::none, "vertical-speed window, right half"},
    {AreaId::thumbwheel_up, {302, 36, 10, 14}, frame::kCursorDown, kStepClick, EV_VS_DEC, Routine::none, "thumbwheel, upper half"},
    {AreaId::thumbwheel_down, {302, 50, 10, 14}, frame::kCursorUp, kStepClick, EV_VS_INC, Routine::none, "thumbwheel, lower half"},
    {AreaId::appr_land_button, {141, 21, 42, 10}, frame::kCursorHand, kButtonClick, EV_APPR_LAND, Routine::none, "APPR/LAND button"},
    {AreaId::bc_button, {276, 71, 15, 10}, frame::kCursorHand, kButtonClick, EV_BC, Routine::none, "B/C button"},
};
// clang-format on
inline constexpr int kAreaCount = sizeof(kAreas) / sizeof(kAreas[0]);
static_assert(kAreaCount == 24);

// The area named id.
constexpr const Area& area(AreaId id) {
  for (const Area& a : kAreas)
    if (a.id == id) return a;
  return kAreas[0];  // not reached: every id has its row (checked below)
}
constexpr bool every_area_once() {
  for (int i = 0; i < kAreaCount; ++i) {
    int rows = 0;
    for (const Area& a : kAreas) rows += a.id == static_cast<AreaId>(i) ? 1 : 0;
    if (rows != 1) return false;
  }
  return true;
}
static_assert(every_area_once());

// ---- sounds ----
// File names in the cockpit's sound folder; the art synthesises them and the build lists them.
inline constexpr char kDisconnectSound[] = "-apdisco.wav";
inline constexpr char kLevelOffSound[] = "LevelWarning.wav";

// ---- units ----
inline constexpr double kFeetPerMetre = 3.28084;
inline constexpr double kGroundUnitsPerMetre = 256.0;  // token 2 counts 1/256 m

}  // namespace autopilot::layout
