#pragma once
// TweenService: the subsystem that owns and advances every tween, sequence and delayed call of
// a runtime. Game code uses the facade in engine/tween/Tween.h; this class is the engine side:
// pools, the per-frame step and the operations the handles forward to.
//
// Storage: tweens and sequences live in slots of one pool, sequence entries in a second pool.
// Both grow in chunks whose addresses never move, so a callback that creates tweens cannot
// invalidate the slot whose callback is running. SetCapacity reserves both pools up front; past
// the reservation a pool grows (one allocation and one log line per chunk).
//
// Frame phase: AfterRoutines (Runtime.cpp step 7). Scaled tweens advance by deltaTime, unscaled
// ones by unscaledDeltaTime. Slots are walked by index; a tween created during the step (in a
// callback) first advances in the next frame.
//
// Lifetime: a tween bound to a target is discarded (no callbacks) at the target's Destroy
// call; one with no target survives scene loads (see engine/tween/Tween.h).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"
#include "engine/tween/Ease.h"
#include "engine/tween/InlineFunction.h"

namespace engine {

class Transform;

/// Completion, update and sequence callbacks. Invoked on the main thread from the tween step or
/// from inside Kill/Complete; they may create, kill or complete any tween, including their own.
using TweenCallback = InlineFunction<void()>;
using FloatGetter = InlineFunction<float()>;
using FloatSetter = InlineFunction<void(float)>;
using ColorGetter = InlineFunction<Color()>;
using ColorSetter = InlineFunction<void(const Color&)>;

enum class LoopType : uint8_t {
    Restart,  ///< every loop runs from the start value to the end value
    Yoyo,     ///< odd loops run back from the end value to the start value
};

/// What a tween slot animates.
enum class TweenKind : uint8_t {
    Position,       ///< world position (all axes or one)
    LocalPosition,  ///< local position (all axes or one)
    Rotation,       ///< world rotation, shortest way
    LocalRotation,  ///< local rotation, shortest way
    LocalEuler,     ///< local Euler angles interpolated as a vector (turns beyond 360 degrees)
    LookAt,         ///< world rotation facing a world point, shortest way
    Scale,          ///< local scale (all axes or one)
    Float,          ///< a float through a getter and a setter
    Color,          ///< a colour through a getter and a setter
    Alpha,          ///< the alpha of a colour through a getter and a setter
    DelayedCall,    ///< a callback after a time
    Sequence,       ///< a timeline of tweens and callbacks
};

/// Slot index plus the generation the slot had when the tween was made. Generation 0 is empty;
/// generations are unique for the process, so a stale id never matches a recycled slot.
struct TweenId {
    uint32_t slot = 0;
    uint32_t generation = 0;
    bool empty() const { return generation == 0; }
    friend bool operator==(const TweenId&, const TweenId&) = default;
};

/// How a tween enters a sequence.
enum class SequencePlace : uint8_t {
    Append,   ///< after everything added so far
    Join,     ///< at the start time of the item added last
    Insert,   ///< at a given time
    Prepend,  ///< at 0; everything else moves later by the tween's length
};

class TweenService final : public Subsystem {
public:
    /// Reservation made on creation, before any SetCapacity.
    static constexpr int kDefaultTweens = 200;
    static constexpr int kDefaultSequences = 50;
    /// Sequence entries (tweens and callbacks) reserved per reserved sequence.
    static constexpr int kEntriesPerSequence = 8;

    TweenService();
    ~TweenService() override;

    /// The current runtime's service, or nullptr when there is no runtime or no tween yet was
    /// made. Never creates one (handles use it; the facade creates the service on first use).
    static TweenService* Find();

    /// Reserves room for `tweens` tweens (nested ones included) and `sequences` sequences alive
    /// at once. Never shrinks. Negative values are refused with a log line.
    void SetCapacity(int tweens, int sequences);
    int slotCapacity() const { return static_cast<int>(m_slotChunks.size()) * kChunk; }
    int entryCapacity() const { return static_cast<int>(m_entryChunks.size()) * kChunk; }
    /// Live tweens, sequences and delayed calls, nested tweens included.
    int aliveCount() const { return m_alive; }

    // --- Creation (the facade validates input and calls these) ---
    TweenId CreateTransformTween(TweenKind kind, Transform& transform, int axis, const Vec4& end,
                                 const Quat& endRotation, float duration);
    TweenId CreateFloatTween(Object& target, FloatGetter get, FloatSetter set, float end,
                             float duration);
    /// `alphaOnly`: only the alpha channel moves, towards end.a.
    TweenId CreateColorTween(Object& target, ColorGetter get, ColorSetter set, const Color& end,
                             bool alphaOnly, float duration);
    TweenId CreateDelayedCall(float seconds, TweenCallback callback, bool unscaled);
    TweenId CreateSequence();

    // --- Options (stale ids are ignored; misuse is logged) ---
    void SetEase(TweenId id, Ease ease);
    void SetDelay(TweenId id, float seconds);
    void SetLoops(TweenId id, int loops, LoopType type);
    void SetUnscaled(TweenId id, bool unscaled);
    void SetOnComplete(TweenId id, TweenCallback callback);
    void SetOnUpdate(TweenId id, TweenCallback callback);
    void SetRelative(TweenId id, bool relative);
    void From(TweenId id);
    void SetIntId(TweenId id, int intId);
    void SetTarget(TweenId id, Object& target);
    void SetPaused(TweenId id, bool paused);

    // --- Control and queries ---
    void Kill(TweenId id, bool complete);
    bool IsActive(TweenId id) const;
    bool IsPlaying(TweenId id) const;
    /// One loop's length (a sequence's timeline), or all loops and the delay; -1 for infinite.
    float Duration(TweenId id, bool includeLoopsAndDelay) const;
    /// Seconds advanced since creation, delay included.
    float Elapsed(TweenId id) const;

    // --- Sequences ---
    void Add(TweenId sequence, SequencePlace place, float atTime, TweenId child);
    void AddInterval(TweenId sequence, float seconds, bool prepend);
    void InsertCallback(TweenId sequence, float atTime, TweenCallback callback);
    void AppendCallback(TweenId sequence, TweenCallback callback);

    // --- Bulk kills; each returns how many top-level tweens it killed ---
    /// Tweens whose target is `target` (a transform tween's target is its GameObject; a
    /// sequence's or delayed call's only through SetTarget). Tweens created by completion
    /// callbacks during the call are left alone.
    int KillTweensOf(const Object& target, bool complete);
    int KillById(int intId, bool complete);
    int KillAll(bool complete);

    void AfterRoutines(const TimeState& time) override;
    void OnSceneUnloaded() override;
    /// Discards every tween bound to an object from the moment Destroy is called on it.
    void OnDestroyCalled() override;

private:
    struct Slot;
    struct Entry;
    enum class Mode : uint8_t { Play, Complete, Silent };
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    static constexpr int kChunk = 64;

    Slot& S(uint32_t i) const;
    Entry& E(uint32_t i) const;
    Slot* Resolve(TweenId id) const;
    Slot* ResolveLive(TweenId id, const char* op) const;
    Slot* ResolveSequence(TweenId id, const char* op) const;
    uint32_t AcquireSlot(TweenKind kind);
    uint32_t AcquireEntry();
    void LinkEntry(Slot& sequence, uint32_t entry, bool atFront);
    void GrowSlots(int slots);
    void GrowEntries(int entries);
    TweenId IdOf(uint32_t i) const;

    void Advance(uint32_t i, float dt);
    bool TargetsAlive(uint32_t i) const;
    void Render(uint32_t i, double local, Mode mode, uint32_t root);
    void RenderTween(uint32_t i, double local, uint32_t root);
    void RenderSequence(uint32_t i, double local, Mode mode, uint32_t root);
    void MoveEntries(uint32_t seq, float from, float to, Mode mode, uint32_t root);
    bool CompleteChildrenEndingBy(uint32_t seq, float time, int& reachedEnd, uint32_t root);
    void Rewind(uint32_t i, uint32_t root);
    bool RewindEntries(uint32_t seq, uint32_t root);
    void ResetFired(uint32_t seq);
    void CaptureValues(uint32_t i, uint32_t root);
    void Apply(uint32_t i, float eased, uint32_t root);
    void KillSlot(uint32_t i, bool complete);
    void Finish(uint32_t i);
    void Discard(uint32_t i);
    void Release(uint32_t i);
    void ReleaseTree(uint32_t i);
    bool Live(uint32_t root) const;
    template <class Fn>
    void Call(uint32_t root, Fn&& fn);
    template <class Match>
    int KillMatching(Match&& match, bool complete);

    std::vector<std::unique_ptr<Slot[]>> m_slotChunks;
    std::vector<std::unique_ptr<Entry[]>> m_entryChunks;
    std::vector<uint32_t> m_freeSlots;    ///< stack; the top is handed out next
    std::vector<uint32_t> m_freeEntries;  ///< stack
    /// Slots in use (tweens, sequences and their children), in slot order: the step visits
    /// these instead of every slot of the pool. Reserved with the pool, so it never allocates
    /// while the pool does not grow.
    std::vector<uint32_t> m_live;
    std::vector<uint32_t> m_stepList;     ///< m_live as the step began (callbacks change m_live)
    std::vector<uint32_t> m_destroyList;  ///< m_live as OnDestroyCalled began
    int m_alive = 0;
    uint32_t m_pass = 0;       ///< number of tween steps begun
    bool m_inPass = false;     ///< inside AfterRoutines
    uint32_t m_killStamp = 0;  ///< marks the targets of one bulk kill
};

}  // namespace engine
