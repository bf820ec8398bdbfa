/*
 * Checks particle emission, lifetime and motion by stepping a real runtime in frames of 1/60 s and
 * reading counts, play state and particle data back. Each test gets a fresh runtime with one
 * particle system, sets its public fields and then lets time pass with Run, or calls Emit and
 * Simulate directly. Tests that need an exact start call Stop(true), set the fields and then Play;
 * the others rely on the system already playing once it is added.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace {

// Headless frames: nothing is drawn, but the render system simulates the particles.
struct ParticleFixture : ::testing::Test {
    Runtime rt;
    GameObject* go = nullptr;
    ParticleSystem* ps = nullptr;
    void SetUp() override {
        go = &GameObject::Create("Fx");
        ps = &go->AddComponent<ParticleSystem>();
    }
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not
        // lose one: 0.7 s gives 42 frames.
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) rt.RunFrame(1.0f / 60.0f);
    }
};

}  // namespace

TEST_F(ParticleFixture, SteadyCountIsRateTimesLifetime) {
    struct Case {
        float rate, lifetime;
    };
    for (const Case c : {Case{10, 2}, Case{60, 0.5f}, Case{3, 4}}) {
        ps->Stop(true);
        ps->rateOverTime = c.rate;
        ps->startLifetime = c.lifetime;
        ps->duration = 1.0f;  // looping cycles must not break the flow
        ps->Play();
        // One lifetime fills the population; after that births balance deaths. The expected counts
        // are 20, 30 and 12, with one particle of slack for a birth or death on the frame
        // boundary.
        Run(c.lifetime + 2.0f);
        EXPECT_NEAR(ps->particleCount(), c.rate * c.lifetime, 1.0f)
            << "rate " << c.rate << ", lifetime " << c.lifetime;
    }
}

TEST_F(ParticleFixture, BurstOfAOneShotSystemLivesOutItsLifetimeThenStops) {
    ps->Stop(true);
    ps->rateOverTime = 0.0f;
    ps->looping = false;
    ps->duration = 0.5f;
    ps->startLifetime = 1.0f;
    ps->bursts = {{0.0f, 30}, {0.25f, 5}};
    ps->Play();
    Run(0.1f);
    EXPECT_EQ(ps->particleCount(), 30);
    Run(0.3f);
    EXPECT_EQ(ps->particleCount(), 35);
    EXPECT_TRUE(ps->isPlaying());
    Run(0.7f);  // 1.1 s: the first burst has died, the second not yet
    EXPECT_EQ(ps->particleCount(), 5);
    // Now at 1.4 s, past the second burst's end at 0.25 + 1.0 = 1.25 s.
    Run(0.3f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleFixture, LoopingBurstsRepeatEveryCycle) {
    ps->Stop(true);
    ps->rateOverTime = 0.0f;
    ps->duration = 1.0f;
    // Longer than the whole run, so nothing dies and the count is the total emitted: 4 cycles of
    // 4.
    ps->startLifetime = 10.0f;
    ps->bursts = {{0.0f, 4}};
    ps->Play();
    Run(3.5f);  // cycles start at 0, 1, 2 and 3 s
    EXPECT_EQ(ps->particleCount(), 16);
}

TEST_F(ParticleFixture, ActivationRestartsDeactivationClears) {
    ps->rateOverTime = 50.0f;
    Run(0.5f);
    EXPECT_GT(ps->particleCount(), 0);
    go->SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    Run(0.5f);
    EXPECT_EQ(ps->particleCount(), 0);  // an inactive system does not simulate
    go->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    Run(0.2f);
    // 50 per second for 0.2 s gives 10, counted from zero because deactivation cleared the old
    // particles.
    EXPECT_NEAR(ps->particleCount(), 10, 1);
}

TEST_F(ParticleFixture, PausedTimeFreezesParticles) {
    ps->rateOverTime = 20.0f;
    Run(0.5f);
    const int count = ps->particleCount();
    const Vec3 where = ps->particles().front().position;
    Time::SetTimeScale(0.0f);
    Run(1.0f);
    EXPECT_EQ(ps->particleCount(), count);
    EXPECT_EQ(ps->particles().front().position, where);
    // The scale is set through a static call, so it is put back here. The EXPECTs above do not
    // return early, so this runs even when one fails.
    Time::SetTimeScale(1.0f);
}

TEST_F(ParticleFixture, StopLetsTheLivingFinishAndTheCapHolds) {
    ps->rateOverTime = 1000.0f;
    ps->maxParticles = 25;
    ps->startLifetime = 0.5f;
    // Uncapped, 0.2 s at 1000 per second would give 200 particles, and none is old enough to die
    // yet.
    Run(0.2f);
    EXPECT_EQ(ps->particleCount(), 25);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 25);
    Run(0.6f);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleFixture, ParticlesFlyWithinTheSpreadConeAndFall) {
    ps->Stop(true);
    go->transform().SetPosition({1, 2, 3});
    go->transform().SetEulerAngles({0, 0, 90});  // up axis turned to -X
    ps->spreadAngle = 10.0f;
    ps->startSpeed = 5.0f;
    ps->Emit(50);
    const Vec3 axis = go->transform().up();
    // Cosine falls as the angle grows, so a dot product of at least cos(10°), about 0.985, means
    // within 10 degrees of the axis.
    for (const Particle& p : ps->particles()) {
        EXPECT_EQ(p.position, Vec3(1, 2, 3));
        EXPECT_GE(glm::dot(glm::normalize(p.velocity), axis),
                  std::cos(glm::radians(10.0f)) - 1e-5f);
        EXPECT_NEAR(glm::length(p.velocity), 5.0f, 1e-4f);
    }
    ps->gravity = 9.81f;
    const float vy = ps->particles().front().velocity.y;
    ps->Simulate(0.5f);
    EXPECT_NEAR(ps->particles().front().velocity.y, vy - 9.81f * 0.5f, 1e-4f);
}
