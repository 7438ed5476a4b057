#pragma once
// The Speed tab's scenes: a busy NAS (moving tasks) on a clock that runs 30 times faster than the
// wall clock, so a few seconds of the tool make minutes of history; the schedule limits the
// speeds from 09:00 on.

#include <QString>
#include <chrono>
#include <cstdint>

class QWidget;

namespace tandrel::shots {

// The scene's clock: 08:55 UTC on a Monday when the tool starts, 30 times the wall clock's pace.
std::int64_t SceneClockMs();
std::chrono::system_clock::time_point SceneClock();

// The moment the picture is taken, on the scene's clock (some minutes after the limit began).
std::int64_t SpeedPictureMs();
// When the task is selected in the scene with a task (its lines then cover most of the span).
std::int64_t SpeedSelectMs();

// Polls at the scene's pace, the Speed tab on top, the schedule's limited hour set on the NAS.
// Runs a request: call it from a tick of its own.
void StartSpeedScene(QWidget* window, bool dark);

}  // namespace tandrel::shots
