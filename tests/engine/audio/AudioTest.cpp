// The audio service on its headless backend (what a run records), the mute and volumes, bad
// clips, the AudioSource component, and the SDL_mixer backend on SDL's silent "dummy" device.
#include "engine/audio/Audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudio.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PlatformRecord.h"
#include "engine/platform/ScratchDir.h"

namespace engine {
namespace {

// A fresh headless backend, full volume, no mute and an empty record for every test.
struct AudioFixture : ::testing::Test {
    // Not owned: Audio holds the backend, so this may be used only until TearDown replaces it.
    HeadlessAudio* headless = nullptr;
    void SetUp() override {
        auto backend = std::make_unique<HeadlessAudio>();
        // Taken before the move, after which the local pointer is empty.
        headless = backend.get();
        Audio::SetBackend(std::move(backend));
        Audio::SetMuted(false);
        Audio::SetMasterVolume(1.0f);
        PlatformRecord::Clear();
        Log::ClearTail();
    }
    // Backend, mute and volume belong to the whole process, so they are reset here for tests
    // outside this fixture.
    void TearDown() override {
        Audio::SetBackend(nullptr);
        Audio::SetMuted(false);
        Audio::SetMasterVolume(1.0f);
    }
    // Falls back to an empty array when no sound has been recorded, so callers can compare or
    // count without checking for the key.
    static nlohmann::json Sounds() {
        return PlatformRecord::All().value("sounds", nlohmann::json::array());
    }
};

TEST_F(AudioFixture, HeadlessPlaysAreRecordedAndLoopsRunUntilStopped) {
    // Voice 0 means nothing was started. Clips are named without an extension, whichever of the
    // two formats the file has.
    EXPECT_NE(Audio::Play("Sounds/Coin"), 0u);                      // WAV
    const AudioVoice loop = Audio::Play("Sounds/Footsteps", true);  // OGG
    ASSERT_NE(loop, 0u);
    EXPECT_EQ(Sounds(), nlohmann::json::parse(R"([{"clip":"Sounds/Coin","loop":false},
                                                  {"clip":"Sounds/Footsteps","loop":true}])"));
    EXPECT_TRUE(Audio::IsPlaying(loop));
    Audio::Stop(loop);
    EXPECT_FALSE(Audio::IsPlaying(loop));
    // Asked of the backend as well, because Audio and the backend can give different answers, as
    // they do for a muted loop.
    EXPECT_FALSE(headless->IsPlaying(loop));
}

TEST_F(AudioFixture, AMutedClipRecordsNothingPlayed) {
    Audio::SetMuted(true);
    // A muted one-shot is dropped and gets no voice, while a loop keeps its handle for later.
    EXPECT_EQ(Audio::Play("Sounds/Coin"), 0u);
    const AudioVoice loop = Audio::Play("Sounds/Footsteps", true);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_FALSE(headless->IsPlaying(loop));
    // The loop was kept: it starts when the sound is switched back on, the one-shot does not.
    Audio::SetMuted(false);
    EXPECT_TRUE(headless->IsPlaying(loop));
    // The record is made when the loop really starts, not when it was asked for.
    EXPECT_EQ(Sounds(), nlohmann::json::parse(R"([{"clip":"Sounds/Footsteps","loop":true}])"));
}

TEST_F(AudioFixture, MuteAndVolumesTakeEffectOnWhatIsPlayingAtOnce) {
    const AudioVoice loop = Audio::Play("Sounds/Footsteps", true, 0.5f);
    EXPECT_FLOAT_EQ(headless->GainOf(loop), 0.5f);
    Audio::SetMasterVolume(0.5f);
    // The gain is the voice's volume times the master: 0.5 * 0.5 = 0.25. Raising the voice to 1.0
    // below gives 1.0 * 0.5 = 0.5.
    EXPECT_FLOAT_EQ(headless->GainOf(loop), 0.25f);
    Audio::SetVolume(loop, 1.0f);
    EXPECT_FLOAT_EQ(headless->GainOf(loop), 0.5f);
    Audio::SetMasterVolume(7.0f);  // clamped
    EXPECT_FLOAT_EQ(Audio::MasterVolume(), 1.0f);

    Audio::SetMuted(true);
    // Muting stops the loop in the backend, while Audio goes on reporting it as playing.
    EXPECT_FALSE(headless->IsPlaying(loop));
    EXPECT_TRUE(Audio::IsPlaying(loop)) << "a muted loop still counts as playing for its owner";
    Audio::Stop(loop);  // stopped while muted: never comes back
    Audio::SetMuted(false);
    EXPECT_FALSE(headless->IsPlaying(loop));
}

TEST_F(AudioFixture, ABadClipPlaysNothingAndIsReportedOnce) {
    struct Case {
        const char* clip;
        const char* line;
    };
    test::ScratchDir root;
    // Kept so that the root can be put back, as other tests play the bundled clips.
    const std::filesystem::path bundled = AssetStore::root();
    AssetStore::SetRoot(root.path());
    std::filesystem::create_directories(root.path() / "Sounds");
    // The extension is right and the content is not, so this gets past the file lookup and fails
    // on the format check.
    std::ofstream(root.path() / "Sounds" / "NotASound.wav") << "plain text, not a sound";
    for (const Case& c : {Case{"Sounds/Missing", "no file Sounds/Missing.wav or"},
                          Case{"../secret", "is not a path relative to the asset root"},
                          Case{"Sounds/NotASound", "is neither a WAV nor an OGG file"}}) {
        SCOPED_TRACE(c.clip);
        Log::ClearTail();
        EXPECT_EQ(Audio::Play(c.clip), 0u);
        // The second request fails like the first but adds no line, even though it asks for a
        // loop.
        EXPECT_EQ(Audio::Play(c.clip, true), 0u);
        EXPECT_EQ(Log::Count(c.line), 1u);
    }
    AssetStore::SetRoot(bundled);
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(AudioFixture, AnAudioSourcePlaysOnEnableAndStopsWithItsObject) {
    Runtime rt;
    GameObject& object = GameObject::Create("Steps");
    // Inactive while the source is set up, so that the first enable already finds the clip and the
    // flags in place.
    object.SetActive(false);
    AudioSource& source = object.AddComponent<AudioSource>();
    source.clip = "Sounds/Footsteps";
    source.loop = true;
    source.playOnEnable = true;
    object.SetActive(true);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(Sounds().size(), 1u);
    object.SetActive(false);
    EXPECT_FALSE(source.isPlaying());
    object.SetActive(true);  // enabled again: plays again
    // The record only grows: stopping removes nothing, so the second start makes two entries.
    EXPECT_EQ(Sounds().size(), 2u);
}

// SDL's "dummy" driver is a real device that discards what it mixes: the mixer decodes and
// mixes as on a desktop.
TEST(SdlMixerAudio, DecodesWavAndOggAndPlaysOnADevice) {
    // SDL reads the driver variable when audio starts up, so setting it afterwards would have no
    // effect on this test.
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << "audio already started here";
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        // The inner scope destroys the mixer before the check that SDL audio has been shut down
        // again.
        SdlMixerAudio mixer;
        ASSERT_TRUE(mixer.hasDevice());
        EXPECT_TRUE(mixer.LoadClip("Sounds/Coin", Audio::FileFor("Sounds/Coin")));
        EXPECT_TRUE(mixer.LoadClip("Sounds/Footsteps", Audio::FileFor("Sounds/Footsteps")));
        // Here the caller chooses the voice number, and the clip must have been loaded before.
        ASSERT_TRUE(mixer.Start(1, "Sounds/Footsteps", true, 0.5f));
        EXPECT_TRUE(mixer.IsPlaying(1));
        mixer.Stop(1);
        EXPECT_FALSE(mixer.IsPlaying(1));
        // Starting does not load on demand: an unknown clip is simply refused.
        EXPECT_FALSE(mixer.Start(2, "Sounds/NeverLoaded", false, 1.0f));
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    ::unsetenv("SDL_AUDIODRIVER");
}

TEST(SdlMixerAudio, WithoutADeviceNothingPlaysAndOneLineSaysSo) {
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << "audio already started here";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Log::ClearTail();
    {
        // With an unknown driver the object is still constructed, and each later call just returns
        // false.
        SdlMixerAudio mixer;
        EXPECT_FALSE(mixer.hasDevice());
        EXPECT_FALSE(mixer.LoadClip("Sounds/Coin", Audio::FileFor("Sounds/Coin")));
        EXPECT_FALSE(mixer.Start(1, "Sounds/Coin", false, 1.0f));
    }
    // Opening, loading and starting all fail, yet they share a single line; both counts match that
    // one.
    EXPECT_EQ(Log::Count("audio:"), 1u);
    EXPECT_EQ(Log::Count("no sound device"), 1u);
    ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace engine
