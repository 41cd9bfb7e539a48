#pragma once
// The files compiled into the host: the built-in approach's scenario and panel configuration
// (written out by cmake/builtin_files.cmake).
#include "host/scenario/runner.h"

namespace host {

const BuiltinFiles& builtin_files();
inline constexpr char kBuiltinScenario[] = "scenarios/approach.scn";

}  // namespace host
