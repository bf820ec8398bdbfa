#pragma once
// Autopilot: plays the current stage the way a player's finger would. Between frames (after
// Input::BeginFrame, before the frame runs) it taps the title button, then holds the floating
// joystick down and moves the finger, planning on the stage's navigation mesh: the treasures one
// after another (nearest by path first), then the exit, while keeping out of the guards' vision
// zones. It reads everything it needs from the scene each frame (the player, the treasures still
// waiting, the exit, and each guard's position, heading, vision zone, cycle and current step) and
// plans again every frame.
//
// The plan is a short look-ahead: it forecasts each guard along its own cycle (the rest of the
// current wait, the turns of Roll and Move steps, taken both ways round when a turn is a half
// turn, and the walks), tries the stick in 24 directions and at rest for a second against that
// forecast, and takes the way that gets nearest to the target along the mesh without touching a
// zone; when every way in is watched it waits, and when a zone comes at it, it backs off. A stage
// it cannot finish within the time limit is reported as a failure, never a hang.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

class MainGamePlayer;
namespace engine {
class GameObject;
}

namespace tiptoe {

struct AutopilotReport {
    bool cleared = false;
    std::string reason;      ///< why it failed: "caught", "timeout", "no player", "not agreed"
    double playSeconds = 0;  ///< from the start of play to the decided outcome
    int32_t points = 0;      ///< the player's points at the end
    int catches = 0;         ///< guards that caught the player
    int treasures = 0;       ///< treasures collected
    int treasureCount = 0;   ///< treasures the stage held
    int32_t stageRow = 0;    ///< the catalogue row played

    /// "autopilot: clear row 0 time 12.35 s points 41 catches 0 treasures 3/3" (one line).
    std::string Line() const;
};

class Autopilot {
public:
    /// The joystick's knob travel the autopilot uses, in screen pixels (the joystick's radius is
    /// 100; a little less keeps the knob off its rim so the finger's offset is exact).
    static constexpr float kStickPixels = 95.0f;
    /// Where the finger goes down for the joystick, in 720 x 1280 reference pixels.
    static constexpr float kStickX = 360.0f;
    static constexpr float kStickY = 400.0f;

    /// `playLimitSeconds`: seconds of play after which the attempt counts as failed.
    explicit Autopilot(double playLimitSeconds = 90.0) : m_playLimit(playLimitSeconds) {}

    /// Feeds this frame's input. `unscaledTime` is the time at the end of the coming frame.
    void BeforeFrame(double unscaledTime);
    /// Set once the attempt is decided (or given up); the finger is lifted by then.
    const std::optional<AutopilotReport>& report() const { return m_report; }

private:
    /// One authored step of a guard's cycle, as the autopilot reads it off the guard.
    struct Step {
        int pattern = 0;  ///< MainGameEnemy::MovementPattern
        engine::Vec2 point{0.0f};
        float value1 = -1.0f;
        float value2 = -1.0f;
    };
    /// What the autopilot knows of one guard: where it is, where it faces, its vision zone in
    /// its own frame, and its cycle with the moment the current step began, so that it can
    /// forecast the guard's next turns and walks.
    struct GuardTrack {
        engine::Vec2 position{0.0f};
        float heading = 0.0f;       ///< radians; 0 is +Z, pi/2 is +X
        engine::Vec2 offset{0.0f};  ///< zone centre in the guard's frame (x right, y forward)
        engine::Vec2 half{0.0f};    ///< zone half extents (x, forward)
        bool zoneShown = false;
        bool calm = true;      ///< walking its cycle (not gazing, attacking or halted)
        bool walking = false;  ///< in the walk of a Move step
        std::vector<Step> steps;
        int step = -1;
        double stepSince = 0.0;
        double seen = -1.0;
    };
    struct Pose {
        engine::Vec2 position{0.0f};
        float heading = 0.0f;
    };
    struct Candidate {
        engine::Vec2 direction{0.0f};
        bool rest = false;
    };

    // A frame is phase, then plan, then steer: the phase handles what is not play (the title's
    // tap, the clear's walk, a catch, the time limit) and gives the player only while playing;
    // the plan scores each candidate and keeps the best.
    MainGamePlayer* phase();
    Candidate plan(engine::Vec2 here, const engine::Vec3& target) const;
    /// The candidate's score (lower is better), or none when a wall is right ahead.
    std::optional<float> score(const Candidate& c, engine::Vec2 here,
                               const engine::Vec3& target) const;
    void updateGuards(engine::GameObject& stage, double now);
    /// `side` picks the way round for a half turn, which either way may take (+1 or -1).
    static Pose Forecast(const GuardTrack& guard, double now, float ahead, float side);
    float danger(engine::Vec2 point, float ahead) const;
    bool chooseTarget(engine::GameObject& stage, engine::Vec2 from, engine::Vec3& target);
    float pathLength(const engine::Vec3& from, const engine::Vec3& to) const;
    void steer(engine::Vec2 offsetPixels);
    void finish(bool cleared, const std::string& reason, const MainGamePlayer* player);

    double m_playLimit;
    double m_now = 0.0;
    double m_playStart = -1.0;
    int32_t m_stageRow = 0;
    double m_titleTapAt = -1.0;
    bool m_releaseTap = false;
    bool m_fingerDown = false;
    engine::Vec2 m_knob{0.0f};  ///< current offset of the finger from the press, screen pixels
    engine::Vec2 m_lastDirection{0.0f};
    std::unordered_map<int64_t, GuardTrack> m_guards;  ///< by guard instance id
    std::set<int64_t> m_catchers;                      ///< guards seen attacking
    std::set<int64_t> m_skipped;                       ///< treasures given up on
    int64_t m_target = 0;                              ///< treasure being fetched; 0 the exit
    double m_targetSince = 0.0;
    int m_treasureCount = -1;
    std::optional<AutopilotReport> m_report;
};

}  // namespace tiptoe
