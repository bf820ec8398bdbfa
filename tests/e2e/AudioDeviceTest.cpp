// A windowed run plays through the machine's sound device; a machine without one (this test
// forces ALSA, which finds no card in a container) says so in one line and plays nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "e2e/RunTiptoe.h"

TEST(AudioDeviceTest, NoSoundDeviceIsOneLineAndTheRunGoesOn) {
    if (!std::filesystem::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    if (std::filesystem::exists("/dev/snd")) GTEST_SKIP() << "this machine has a sound card";
    const auto dir = e2e::FreshDir("nosound");
    const auto run = e2e::RunTiptoe(
        "--scene PlatformGallery --window 360x640 --seconds 1 --data-dir " + dir.string(),
        "SDL_AUDIODRIVER=alsa " + e2e::VirtualDisplay("800x900x24"));
    ASSERT_EQ(run.status, 0) << run.output;
    int audioLines = 0;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.find("ALSA lib"), std::string::npos) << "the sound library's own noise";
        if (line.find("audio") != std::string::npos || line.find("sound") != std::string::npos)
            ++audioLines;
    }
    EXPECT_EQ(audioLines, 1) << run.output;
    EXPECT_NE(run.output.find("audio: no sound device"), std::string::npos) << run.output;
}
