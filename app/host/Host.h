#pragma once
// The host: picks the backends the command line asks for, starts the first scene and drives
// the frame loop (fixed 1/60 s steps headless, real time in a window) with scripted input,
// snapshots and screenshots.
#include <string>
#include <vector>

namespace tiptoe {

/// Runs the program; returns the process exit status (0 ok, 1 a failed run, 2 bad usage).
int RunHost(const std::vector<std::string>& args);

/// Registers every component type the assets may name (engine modules, then the game).
void RegisterAllTypes();

/// The scene a plain start opens.
inline constexpr const char* kFirstScene = "Splash";

}  // namespace tiptoe
