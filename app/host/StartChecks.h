#pragma once
// Checks the host makes before a run starts, so that a run that cannot do what it was asked
// fails at once with one line instead of running for nothing (or for ever).
#include <string>
#include <vector>

#include "app/host/CommandLine.h"
#include "app/host/InputScript.h"

namespace tiptoe {

/// The run's end in real seconds when it has one (headless, or --seconds), else a negative
/// number. `defaultHeadless` is what a headless run without --seconds lasts.
double RunEnd(const HostOptions& options, double defaultHeadless);

/// One line naming the first request that the run ends before it can be met (a --snapshot or
/// --screenshot later than the end, a scripted event after it), or "" when all can be met.
/// `runEnd` is RunEnd's answer.
std::string UnmetRequest(const HostOptions& options, const std::vector<ScriptEvent>& script,
                         double runEnd);

/// For a windowed start: one line saying that no display is available and how to run headless,
/// or "" when one may be. Only an explicit SDL_VIDEODRIVER, DISPLAY or WAYLAND_DISPLAY counts.
std::string NoDisplayBeforeStart();

/// After the window opened: the same line when SDL fell back to a driver nobody can see
/// (offscreen, dummy) that SDL_VIDEODRIVER did not ask for, else "".
std::string NoDisplayAfterStart(const char* videoDriver);
/// The same for the video driver SDL is running now.
std::string NoDisplayAfterStart();

}  // namespace tiptoe
