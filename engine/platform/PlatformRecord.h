#pragma once
// What the platform did on the player's behalf during a run, channel by channel, so that headless
// runs and end-to-end tests can see what a device would have done: vibrations, addresses opened,
// the clipboard, sounds played, web view loads, attribution and ad operations.
//
// Backends (the headless ones at least) Note each thing they do; the host writes All() into every
// snapshot under the top-level "platform" key. Channels and their entries:
//
//   "vibrations"   {ms}            "openedUrls"   {url}          "clipboard"  {text}
//   "sounds"       {clip, loop}    "webLoads"     {url, ok}
//   "attribution"  {op, ...}       "ads"          {op, unit, ...}
//
// Main thread only: worker threads hand their results back before anything is noted.
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

struct PlatformRecord {
    /// Appends `entry` to `channel`, creating the channel on first use; oldest entries first.
    static void Note(std::string_view channel, nlohmann::json entry);
    /// Every channel noted since the last Clear: {"channel": [entries...], ...}; an empty object
    /// when nothing was noted. The reference stays valid, its contents change with Note and Clear.
    static const nlohmann::json& All();
    /// Forgets everything noted (tests per test; a run starts empty).
    static void Clear();
};

}  // namespace engine
