/*
 * Runs value tweens, delayed calls and sequences, kept in chunked pools and addressed by slot
 * index plus generation. A creation call takes a slot and stores the request; option calls adjust
 * it through its handle until it ends. On each step AfterRoutines walks the tweens that no
 * sequence owns and drops those whose target is gone; Advance then moves the clock and Render
 * turns the time into values that Apply writes. A sequence renders its children from its own
 * timeline, so they have no clock of their own. User code can kill tweens or create new ones at
 * any point, so it runs through Call, which holds back the release of the tree, and callers test
 * Live(root) afterwards before they go on.
 */
#include "engine/tween/TweenService.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace engine {

// Free slots wait in the pool. Active ones answer to their handle and can be stepped. Dead ones
// have ended but still hold their data, because a callback of the tree may be running.
enum class SlotState : uint8_t { Free, Active, Dead };

// One pooled tween, delayed call or sequence. ReleaseTree resets a slot by assigning Slot(), and
// AcquireSlot sets only a few fields, so the defaults here are the state in which a new tween
// begins.
struct TweenService::Slot {
    uint32_t generation = 0;
    SlotState state = SlotState::Free;
    TweenKind kind = TweenKind::Float;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    int8_t axis = -1;  ///< 0..2 for a one-axis tween, -1 for all axes
    bool unscaled = false;
    bool paused = false;
    bool relative = false;
    // Stays false during the delay, so code that must know whether a tween has run at all also
    // tests elapsed.
    bool started = false;   ///< the delay is over and the first value was written
    bool captured = false;  ///< start and end values are known (at start, or by From)
    bool killing = false;   ///< inside KillSlot with completion
    // The tree ended while busy was above 0; the Call that brings busy back to 0 then releases it.
    bool releasePending = false;
    bool hasIntId = false;
    uint16_t busy = 0;      ///< callbacks of this tree running now; release waits for 0
    uint32_t bornPass = 0;  ///< m_pass of the step that created it, 0 outside a step
    // Marks the slot for one KillMatching run; 0 when unmarked, which is also what a reused slot
    // holds.
    uint32_t killStamp = 0;
    int intId = 0;
    int loops = 1;  ///< -1: infinite
    float delay = 0.0f;
    float duration = 0.0f;    ///< one loop; for a sequence the end of its last entry
    double elapsed = 0.0;     ///< seconds advanced, delay included
    // While set, the step skips this slot and the sequence drives it instead.
    uint32_t parent = kNone;  ///< owning sequence
    // Compared by address when killing by target; whether the object still exists is read from
    // life.
    const Object* target = nullptr;
    // Shared ownership keeps the block readable after the target itself is gone.
    std::shared_ptr<LifeBlock> life;
    Transform* transform = nullptr;
    Vec4 given{0.0f};  ///< the value passed at creation (a point for LookAt)
    Quat givenRotation = Identity();
    // One-axis, float and alpha tweens use only x, whichever axis they animate.
    Vec4 start{0.0f}, end{0.0f};
    Quat startRotation = Identity(), endRotation = Identity();
    TweenCallback onComplete;  ///< for a delayed call: its callback
    TweenCallback onUpdate;
    FloatGetter getFloat;
    FloatSetter setFloat;
    ColorGetter getColor;
    ColorSetter setColor;
    // Sequence timeline
    uint32_t first = kNone, last = kNone;  ///< entries sorted by start time
    float lastStart = 0.0f;                ///< where Join puts the next tween
    // Counted from 0; in a yoyo sequence the odd loops run backwards.
    int64_t curLoop = 0;
    float curPos = 0.0f;  ///< position on the timeline within curLoop
};

// A node of a sequence's timeline, linked by pool index. It holds either a child tween or a
// callback, told apart by whether tween is kNone.
struct TweenService::Entry {
    float start = 0.0f;
    float length = 0.0f;      ///< the tween's delay plus all its loops; 0 for a callback
    // A child whose time has not changed since the last render is skipped, so a finished child
    // stops writing its end value on later steps.
    float lastLocal = -1.0f;  ///< the tween's time last rendered, -1 when rewound or never
    bool fired = false;       ///< callback or completion ran in this forward loop
    uint32_t tween = kNone;   ///< kNone for a callback entry
    uint32_t next = kNone, prev = kNone;
    TweenCallback callback;
};

namespace {

// Shared by all services in the process, so slots of two services do not get the same generation
// until the counter wraps.
std::atomic<uint32_t> g_generation{0};

uint32_t NextGeneration() {
    uint32_t g = ++g_generation;
    // Skips 0 on wrap-around, because 0 is the generation of a slot that has never been used.
    if (g == 0) g = ++g_generation;
    return g;
}

bool UsesTransform(TweenKind k) {
    return k == TweenKind::Position || k == TweenKind::LocalPosition || k == TweenKind::Rotation ||
           k == TweenKind::LocalRotation || k == TweenKind::LocalEuler || k == TweenKind::LookAt ||
           k == TweenKind::Scale;
}

/// False from the target's Destroy call on; a slot with no target always reads true.
bool TargetLive(const std::shared_ptr<LifeBlock>& life) {
    return !life || (life->alive && !life->destroying);
}

bool UsesRotation(TweenKind k) {
    return k == TweenKind::Rotation || k == TweenKind::LocalRotation || k == TweenKind::LookAt;
}

float Mix(float a, float b, float t) {
    // Written as a weighted sum so that t = 1 gives exactly b; a + (b - a) * t could miss it by a
    // rounding error.
    return a * (1.0f - t) + b * t;
}
Vec4 Mix(const Vec4& a, const Vec4& b, float t) {
    return a * (1.0f - t) + b * t;
}

/// Shortest-way spherical interpolation; t outside [0, 1] (Back, Elastic) extrapolates along the
/// same great circle.
Quat Slerp(const Quat& a, const Quat& b, float t) {
    // The exact ends are returned as they are, so a finished rotation equals its end value without
    // rounding.
    if (t == 0.0f) return a;
    if (t == 1.0f) return b;
    // The rotation that leads from a to b in a's own frame. Conjugate equals inverse only for unit
    // quaternions, so both inputs must be normalized.
    Quat d = glm::conjugate(a) * b;
    // q and -q are the same orientation; a non-negative w picks the one that turns at most 180
    // degrees.
    if (d.w < 0.0f) d = -d;
    const float w = std::clamp(d.w, -1.0f, 1.0f);
    const float s = std::sqrt(std::max(0.0f, 1.0f - w * w));
    // The two orientations coincide, so there is no axis to divide out and nothing to turn.
    if (s < 1e-6f) return a;
    // With a at identity and b at 90 degrees about Y, w is about 0.707 and the angle 90 degrees; t
    // = 0.5 then turns 45 degrees and t = 1.1 turns 99.
    const float angle = 2.0f * std::acos(w);
    const Vec3 axis = Vec3(d.x, d.y, d.z) / s;
    return glm::normalize(a * glm::angleAxis(angle * t, axis));
}

}  // namespace

// --- Pools ---

TweenService::TweenService() {
    // Spares the vectors of chunk pointers from reallocating until a pool passes 32 chunks. The
    // slots and entries themselves stay put either way.
    m_slotChunks.reserve(32);
    m_entryChunks.reserve(32);
    SetCapacity(kDefaultTweens, kDefaultSequences);
}

TweenService::~TweenService() = default;

TweenService* TweenService::Find() {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->Find<TweenService>() : nullptr;
}

// Picks the chunk by division and the place in it by remainder. There is no range check, so i must
// be below slotCapacity(); Resolve tests that for handles from outside.
TweenService::Slot& TweenService::S(uint32_t i) const {
    return m_slotChunks[i / kChunk][i % kChunk];
}
TweenService::Entry& TweenService::E(uint32_t i) const {
    return m_entryChunks[i / kChunk][i % kChunk];
}

// Only ever raises the capacity: a pool that is already large enough gives GrowPool a count of 0
// or less, which adds nothing. Growth comes in whole chunks.
void TweenService::SetCapacity(int tweens, int sequences) {
    if (tweens < 0 || sequences < 0) {
        Log::Line("TweenService::SetCapacity(", tweens, ", ", sequences,
                  "): counts must be >= 0; capacity unchanged");
        return;
    }
    // A sequence occupies a slot of its own besides the slots of its children, hence the sum.
    GrowSlots(tweens + sequences - slotCapacity());
    GrowEntries(sequences * kEntriesPerSequence - entryCapacity());
}

// Adds chunks of `chunkSize` items until `count` more fit. Chunks never move, so pointers into
// them stay valid while callbacks create tweens; free indices are pushed in reverse so that low
// indices are handed out first.
template <class T>
static void GrowPool(std::vector<std::unique_ptr<T[]>>& chunks, std::vector<uint32_t>& free,
                     int count, int chunkSize) {
    while (count > 0) {
        const auto base = static_cast<uint32_t>(chunks.size() * static_cast<size_t>(chunkSize));
        chunks.push_back(std::make_unique<T[]>(static_cast<size_t>(chunkSize)));
        // Room for every index of the pool at once, so that returning slots or entries later does
        // not allocate.
        free.reserve(chunks.size() * static_cast<size_t>(chunkSize));
        for (int k = chunkSize - 1; k >= 0; --k) free.push_back(base + static_cast<uint32_t>(k));
        count -= chunkSize;
    }
}

// Besides the pool, reserves the index lists for the new capacity, so that filling them during
// play needs no allocation.
void TweenService::GrowSlots(int slots) {
    GrowPool(m_slotChunks, m_freeSlots, slots, kChunk);
    const size_t capacity = static_cast<size_t>(slotCapacity());
    m_live.reserve(capacity);
    m_destroyList.reserve(capacity);
    // The step walks its list: a pool grown by a callback inside the step leaves it be, and the
    // next step's copy grows it.
    if (!m_inPass) m_stepList.reserve(capacity);
}

void TweenService::GrowEntries(int entries) {
    GrowPool(m_entryChunks, m_freeEntries, entries, kChunk);
}

// Takes a free slot, growing the pool by a chunk when none is left, and relies on the slot holding
// its defaults. Callers fill in the target, values and duration.
uint32_t TweenService::AcquireSlot(TweenKind kind) {
    if (m_freeSlots.empty()) {
        Log::Line("TweenService: more than ", slotCapacity(),
                  " tweens alive; the pool grows during play (raise SetCapacity)");
        GrowSlots(kChunk);
    }
    const uint32_t i = m_freeSlots.back();
    m_freeSlots.pop_back();
    Slot& s = S(i);
    s.generation = NextGeneration();
    s.state = SlotState::Active;
    s.kind = kind;
    // On a sequence the ease bends the whole timeline, so it begins as Linear while single tweens
    // get the default curve.
    s.ease = kind == TweenKind::Sequence ? Ease::Linear : kDefaultEase;
    // Marks a tween made by a callback during the step, so that the running step does not advance
    // it even if it reuses a slot still on the step's list.
    s.bornPass = m_inPass ? m_pass : 0;
    ++m_alive;
    // Keeps m_live sorted by slot index. The step order and the binary search in ReleaseTree both
    // depend on that.
    m_live.insert(std::lower_bound(m_live.begin(), m_live.end(), i), i);
    return i;
}

uint32_t TweenService::AcquireEntry() {
    if (m_freeEntries.empty()) {
        Log::Line("TweenService: more than ", entryCapacity(),
                  " sequence entries alive; the pool grows during play (raise SetCapacity)");
        GrowEntries(kChunk);
    }
    const uint32_t i = m_freeEntries.back();
    m_freeEntries.pop_back();
    return i;
}

TweenId TweenService::IdOf(uint32_t i) const {
    return {i, S(i).generation};
}

// Turns a handle into its slot, or null when the tween has ended or the slot has been reused. The
// range test must come before S(), which does not check. A Dead slot fails too, so a tween's own
// onComplete already finds its handle inactive.
TweenService::Slot* TweenService::Resolve(TweenId id) const {
    if (id.empty() || id.slot >= static_cast<uint32_t>(slotCapacity())) return nullptr;
    Slot& s = S(id.slot);
    return (s.generation == id.generation && s.state == SlotState::Active) ? &s : nullptr;
}

// Used by operations that only make sense on a root. A child's delay and loops are already counted
// in its entry's length, and the parent decides when it plays, so changing them on a child would
// break the timeline. A stale handle gives null without a log line.
TweenService::Slot* TweenService::ResolveLive(TweenId id, const char* op) const {
    Slot* s = Resolve(id);
    if (s && s->parent != kNone) {
        Log::Line(op, ": the tween belongs to a sequence; control the sequence instead");
        return nullptr;
    }
    return s;
}

// Admits a sequence only while its timeline can still change: not started, not waiting in its
// delay and not nested, since a parent has already recorded its length.
TweenService::Slot* TweenService::ResolveSequence(TweenId id, const char* op) const {
    Slot* s = Resolve(id);
    if (!s) {
        if (!id.empty()) Log::Line(op, ": the sequence is no longer alive; nothing added");
        return nullptr;
    }
    if (s->kind != TweenKind::Sequence) {
        Log::Line(op, ": the handle is not a sequence; nothing added");
        return nullptr;
    }
    // The elapsed test catches a sequence that is still in its delay, where started is false.
    if (s->started || s->elapsed > 0.0 || s->parent != kNone) {
        Log::Line(op, ": the sequence has started or is nested; add to it in the frame it is made");
        return nullptr;
    }
    return s;
}

// --- Creation ---

TweenId TweenService::CreateTransformTween(TweenKind kind, Transform& transform, int axis,
                                           const Vec4& end, const Quat& endRotation,
                                           float duration) {
    // This and the other creation functions expect a duration that has already been checked; they
    // store it as given.
    const uint32_t i = AcquireSlot(kind);
    Slot& s = S(i);
    GameObject& go = transform.gameObject();
    // The target is the game object, not the transform, so a kill by target must pass the game
    // object to find this tween.
    s.target = &go;
    s.life = go.life();
    s.transform = &transform;
    s.axis = static_cast<int8_t>(axis);
    // Only stored here. CaptureValues works out start and end at the first render, so a delayed
    // tween starts from the value the object has when the delay is over.
    s.given = end;
    s.givenRotation = endRotation;
    s.duration = duration;
    return IdOf(i);
}

TweenId TweenService::CreateFloatTween(Object& target, FloatGetter get, FloatSetter set, float end,
                                       float duration) {
    const uint32_t i = AcquireSlot(TweenKind::Float);
    Slot& s = S(i);
    s.target = &target;
    s.life = target.life();
    s.getFloat = std::move(get);
    s.setFloat = std::move(set);
    s.given = Vec4(end, 0.0f, 0.0f, 0.0f);
    s.duration = duration;
    return IdOf(i);
}

TweenId TweenService::CreateColorTween(Object& target, ColorGetter get, ColorSetter set,
                                       const Color& end, bool alphaOnly, float duration) {
    const uint32_t i = AcquireSlot(alphaOnly ? TweenKind::Alpha : TweenKind::Color);
    Slot& s = S(i);
    s.target = &target;
    s.life = target.life();
    s.getColor = std::move(get);
    s.setColor = std::move(set);
    // An alpha tween keeps its single number in x, like a float tween.
    s.given = alphaOnly ? Vec4(end.a, 0.0f, 0.0f, 0.0f) : Vec4(end.r, end.g, end.b, end.a);
    s.duration = duration;
    return IdOf(i);
}

// The callback is stored as onComplete, so Finish runs it when the time is up. Without a target,
// which SetTarget can add, no object's destruction ends the call.
TweenId TweenService::CreateDelayedCall(float seconds, TweenCallback callback, bool unscaled) {
    const uint32_t i = AcquireSlot(TweenKind::DelayedCall);
    Slot& s = S(i);
    s.onComplete = std::move(callback);
    s.duration = seconds;
    s.unscaled = unscaled;
    s.ease = Ease::Linear;
    return IdOf(i);
}

TweenId TweenService::CreateSequence() {
    return IdOf(AcquireSlot(TweenKind::Sequence));
}

// --- Options ---

void TweenService::SetEase(TweenId id, Ease ease) {
    // Guards against an integer cast to Ease beyond the last curve. Unlike delay and loops, the
    // ease of a nested tween can still change, since it does not affect the length.
    if (ease >= Ease::Max) {
        Log::Line("SetEase(", static_cast<int>(ease), "): not an Ease value; ease unchanged");
        return;
    }
    if (Slot* s = Resolve(id)) s->ease = ease;
}

void TweenService::SetDelay(TweenId id, float seconds) {
    Slot* s = ResolveLive(id, "SetDelay");
    if (!s) return;
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        Log::Line("SetDelay(", seconds, "): the delay must be finite and >= 0; delay unchanged");
        return;
    }
    s->delay = seconds;
}

// A bad count becomes 1 rather than being ignored as a bad delay is, so the loop type still takes
// effect.
void TweenService::SetLoops(TweenId id, int loops, LoopType type) {
    Slot* s = ResolveLive(id, "SetLoops");
    if (!s) return;
    if (loops == 0 || loops < -1) {
        Log::Line("SetLoops(", loops, "): use a count >= 1 or -1 for infinite; plays once");
        loops = 1;
    }
    if (s->kind == TweenKind::DelayedCall && loops != 1) {
        Log::Line("SetLoops on a delayed call: a delayed call runs once; loops ignored");
        return;
    }
    s->loops = loops;
    s->loopType = type;
}

void TweenService::SetUnscaled(TweenId id, bool unscaled) {
    if (Slot* s = ResolveLive(id, "SetUpdate")) s->unscaled = unscaled;
}

void TweenService::SetOnComplete(TweenId id, TweenCallback callback) {
    if (Slot* s = Resolve(id)) s->onComplete = std::move(callback);
}

void TweenService::SetOnUpdate(TweenId id, TweenCallback callback) {
    if (Slot* s = Resolve(id)) s->onUpdate = std::move(callback);
}

// The flag is read only in CaptureValues, so setting it after the values were captured would have
// no effect.
void TweenService::SetRelative(TweenId id, bool relative) {
    Slot* s = Resolve(id);
    if (!s) return;
    if (s->kind == TweenKind::DelayedCall || s->kind == TweenKind::Sequence) {
        Log::Line("SetRelative: only value tweens can be relative; ignored");
        return;
    }
    if (s->captured) {
        Log::Line("SetRelative: the tween has started (or From was called); ignored");
        return;
    }
    s->relative = relative;
}

void TweenService::SetIntId(TweenId id, int intId) {
    if (Slot* s = Resolve(id)) {
        s->intId = intId;
        s->hasIntId = true;
    }
}

// Gives a sequence or delayed call an object to live by: it is discarded once that object is
// destroyed, and KillTweensOf finds it.
void TweenService::SetTarget(TweenId id, Object& target) {
    Slot* s = Resolve(id);
    if (!s) return;
    if (s->kind != TweenKind::Sequence && s->kind != TweenKind::DelayedCall) {
        Log::Line("SetTarget: a value tween is bound to what it animates; ignored");
        return;
    }
    s->target = &target;
    s->life = target.life();
}

void TweenService::SetPaused(TweenId id, bool paused) {
    if (Slot* s = ResolveLive(id, paused ? "Pause" : "Play")) s->paused = paused;
}

// Takes effect at once, not on the first step. With x at 0 and a tween to 5, capture gives start 0
// and end 5; the swap makes that 5 and 0, and x is set to 5 right away, even if a delay follows.
void TweenService::From(TweenId id) {
    Slot* s = Resolve(id);
    if (!s) return;
    if (s->kind == TweenKind::DelayedCall || s->kind == TweenKind::Sequence || s->captured) {
        Log::Line(
            "From: only a value tween that has not started can play from its end value; "
            "ignored");
        return;
    }
    const uint32_t root = id.slot;
    // Sets captured, so the first render keeps the swapped values instead of reading the object
    // again.
    CaptureValues(root, root);
    // The getter is user code and may have killed the tween, in which case the slot is already
    // released.
    if (!Live(root)) return;
    std::swap(s->start, s->end);
    std::swap(s->startRotation, s->endRotation);
    Apply(root, 0.0f, root);
}

// --- Control and queries ---

void TweenService::Kill(TweenId id, bool complete) {
    if (ResolveLive(id, "Kill")) KillSlot(id.slot, complete);
}

bool TweenService::IsActive(TweenId id) const {
    return Resolve(id) != nullptr;
}

// Pausing is allowed only on roots, so a nested tween takes its answer from the outermost
// sequence.
bool TweenService::IsPlaying(TweenId id) const {
    const Slot* s = Resolve(id);
    if (!s) return false;
    while (s->parent != kNone) s = &S(s->parent);
    return !s->paused;
}

// Gives -1 for an endless tween. Otherwise a 0.5 s delay and three loops of 2 s give 6.5. A
// zero-length tween with infinite loops still counts as finite, as it does in Advance.
float TweenService::Duration(TweenId id, bool includeLoopsAndDelay) const {
    const Slot* s = Resolve(id);
    if (!s) return 0.0f;
    if (!includeLoopsAndDelay) return s->duration;
    if (s->loops < 0 && s->duration > 0.0f) return -1.0f;
    return s->delay + s->duration * static_cast<float>(std::max(s->loops, 1));
}

float TweenService::Elapsed(TweenId id) const {
    const Slot* s = Resolve(id);
    return s ? static_cast<float>(s->elapsed) : 0.0f;
}

// --- Sequences ---

void TweenService::Add(TweenId sequence, SequencePlace place, float atTime, TweenId child) {
    static constexpr const char* kOps[] = {"Sequence::Append", "Sequence::Join", "Sequence::Insert",
                                           "Sequence::Prepend"};
    // The names are indexed by the enum's value, so their order must match that of SequencePlace.
    const char* op = kOps[static_cast<int>(place)];
    Slot* q = ResolveSequence(sequence, op);
    if (!q) return;
    Slot* c = Resolve(child);
    if (!c) {
        Log::Line(op, ": the tween is empty or no longer alive; nothing added");
        return;
    }
    if (c->parent != kNone) {
        Log::Line(op, ": the tween is already in a sequence; nothing added");
        return;
    }
    if (c->kind == TweenKind::DelayedCall) {
        Log::Line(op, ": a delayed call cannot be nested; use InsertCallback");
        return;
    }
    // This test is enough to rule out cycles: a sequence that already sits inside another is
    // refused as the receiver by ResolveSequence and as the child by the parent test.
    if (c == q) {
        Log::Line(op, ": a sequence cannot contain itself");
        return;
    }
    if (c->started || c->elapsed > 0.0) {
        Log::Line(op, ": the tween has already run; add tweens in the frame they are made");
        return;
    }
    if (place == SequencePlace::Insert && (!std::isfinite(atTime) || atTime < 0.0f)) {
        Log::Line(op, "(", atTime, "): the time must be finite and >= 0; nothing added");
        return;
    }
    // An endless child has no end to place on the timeline, and -1 loops would make the length
    // below negative.
    if (c->loops < 0) {
        Log::Line(op, ": infinite loops inside a sequence play once");
        c->loops = 1;
    }
    // A child with a 0.5 s delay and two loops of 1 s takes 2.5 s. The sequence plays this whole
    // span, delay included.
    const float length = c->delay + c->duration * static_cast<float>(c->loops);
    float start = 0.0f;
    switch (place) {
        case SequencePlace::Append:
            // After a 1 s tween, an appended 2 s tween starts at 1 and ends at 3; a Join then also
            // starts at 1, because lastStart still points there.
            start = q->duration;
            break;
        case SequencePlace::Join:
            start = q->lastStart;
            break;
        case SequencePlace::Insert:
            start = atTime;
            break;
        case SequencePlace::Prepend:
            // Every entry moves by the same amount, so the list stays sorted and the new tween can
            // take time 0.
            for (uint32_t e = q->first; e != kNone; e = E(e).next) E(e).start += length;
            q->duration += length;
            break;
    }
    const uint32_t e = AcquireEntry();
    Entry& entry = E(e);
    entry.start = start;
    entry.length = length;
    entry.tween = child.slot;
    // A prepended tween of length 0 shares its start with the entry that was first; going to the
    // front keeps it ahead.
    LinkEntry(*q, e, place == SequencePlace::Prepend);
    // A joined or inserted tween may end inside the timeline, in which case the duration stays as
    // it was.
    q->duration = std::max(q->duration, start + length);
    q->lastStart = start;
    // From here on the step skips the child and ResolveLive refuses it.
    c->parent = sequence.slot;
}

// Keeps a sequence's entries sorted by start, stably: a new entry goes after every entry that
// starts at the same time or earlier, or first of all when `atFront`.
void TweenService::LinkEntry(Slot& q, uint32_t e, bool atFront) {
    Entry& entry = E(e);
    uint32_t after = kNone;
    // The search runs from the back, since an appended entry starts no earlier than the others and
    // finds its place at once.
    if (!atFront)
        for (uint32_t it = q.last; it != kNone; it = E(it).prev)
            if (E(it).start <= entry.start) {
                after = it;
                break;
            }
    entry.prev = after;
    entry.next = after == kNone ? q.first : E(after).next;
    if (entry.next != kNone)
        E(entry.next).prev = e;
    else
        q.last = e;
    if (after != kNone)
        E(after).next = e;
    else
        q.first = e;
}

// An interval adds no entry, only time. Appending 1 s to a 2 s sequence makes the duration 3, so
// the next Append starts at 3, while a Join starts at 2, where the interval begins.
void TweenService::AddInterval(TweenId sequence, float seconds, bool prepend) {
    const char* op = prepend ? "Sequence::PrependInterval" : "Sequence::AppendInterval";
    Slot* q = ResolveSequence(sequence, op);
    if (!q) return;
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        Log::Line(op, "(", seconds, "): the interval must be finite and >= 0; nothing added");
        return;
    }
    if (prepend) {
        for (uint32_t e = q->first; e != kNone; e = E(e).next) E(e).start += seconds;
        q->lastStart = 0.0f;
    } else {
        q->lastStart = q->duration;
    }
    q->duration += seconds;
}

// The entry has length 0 and takes no time, but a callback placed past the end extends the
// sequence: at 3 in a 2 s sequence it makes the duration 3. A following Join starts together with
// the callback.
void TweenService::InsertCallback(TweenId sequence, float atTime, TweenCallback callback) {
    Slot* q = ResolveSequence(sequence, "Sequence::InsertCallback");
    if (!q) return;
    if (!std::isfinite(atTime) || atTime < 0.0f) {
        Log::Line("Sequence::InsertCallback(", atTime,
                  "): the time must be finite and >= 0; nothing added");
        return;
    }
    const uint32_t e = AcquireEntry();
    Entry& entry = E(e);
    entry.start = atTime;
    entry.callback = std::move(callback);
    LinkEntry(*q, e, false);
    q->duration = std::max(q->duration, atTime);
    q->lastStart = atTime;
}

void TweenService::AppendCallback(TweenId sequence, TweenCallback callback) {
    if (Slot* q = ResolveSequence(sequence, "Sequence::AppendCallback"))
        InsertCallback(sequence, q->duration, std::move(callback));
}

// --- Bulk kills ---

template <class Match>
int TweenService::KillMatching(Match&& match, bool complete) {
    // Mark first, then kill: completion callbacks may make new tweens that match.
    const uint32_t stamp = ++m_killStamp;
    // Read once, so slots added by a callback that grows the pool are not visited.
    const uint32_t n = static_cast<uint32_t>(slotCapacity());
    int marked = 0;
    for (uint32_t i = 0; i < n; ++i) {
        Slot& s = S(i);
        // Children are left out: a match inside a sequence neither ends the child nor its parent.
        if (s.state == SlotState::Active && s.parent == kNone && match(s)) {
            s.killStamp = stamp;
            ++marked;
        }
    }
    if (marked == 0) return 0;
    int killed = 0;
    for (uint32_t i = 0; i < n; ++i) {
        Slot& s = S(i);
        // Both tests are needed: an earlier kill's callback may have ended this tween, and its
        // slot may have been given to a new one, whose stamp is 0.
        if (s.state == SlotState::Active && s.killStamp == stamp) {
            s.killStamp = 0;
            KillSlot(i, complete);
            ++killed;
        }
    }
    return killed;
}

int TweenService::KillTweensOf(const Object& target, bool complete) {
    return KillMatching([&](const Slot& s) { return s.target == &target; }, complete);
}

int TweenService::KillById(int intId, bool complete) {
    return KillMatching([&](const Slot& s) { return s.hasIntId && s.intId == intId; }, complete);
}

int TweenService::KillAll(bool complete) {
    return KillMatching([](const Slot&) { return true; }, complete);
}

void TweenService::OnSceneUnloaded() {
    // The scene's objects were destroyed and took their tweens along (OnDestroyCalled); what is
    // left has no target or a persistent one, and lives on.
    OnDestroyCalled();
}

// Drops each root that has a destroyed target anywhere in its tree, without running completions.
void TweenService::OnDestroyCalled() {
    if (m_alive == 0) return;
    // Works on a copy, because Discard erases from m_live.
    m_destroyList.assign(m_live.begin(), m_live.end());
    for (const uint32_t i : m_destroyList) {
        const Slot& s = S(i);
        if (s.state == SlotState::Active && s.parent == kNone && !TargetsAlive(i)) Discard(i);
    }
}

// --- The step ---

void TweenService::AfterRoutines(const TimeState& time) {
    ++m_pass;
    // Between this and the reset below, AcquireSlot stamps new tweens and GrowSlots leaves
    // m_stepList alone.
    m_inPass = true;
    // Only slots in use as the step began are visited, in slot order; a slot reused during the
    // step carries bornPass.
    m_stepList.assign(m_live.begin(), m_live.end());
    for (const uint32_t i : m_stepList) {
        Slot& s = S(i);
        // Skips tweens that an earlier callback of this step ended, children that their sequence
        // drives, and tweens created in this step, which start with the next one.
        if (s.state != SlotState::Active || s.parent != kNone || s.bornPass == m_pass) continue;
        // Tested before the pause, so a paused tween does not outlive its target.
        if (!TargetsAlive(i)) {
            Discard(i);
            continue;
        }
        if (s.paused) continue;
        Advance(i, s.unscaled ? time.unscaledDeltaTime : time.deltaTime);
    }
    m_inPass = false;
}

// Moves one root forward by dt, writes its values and ends it when its time is up. The clock
// includes the delay, so a frame that crosses the end of the delay carries the rest over into the
// tween.
void TweenService::Advance(uint32_t i, float dt) {
    Slot& s = S(i);
    s.elapsed += dt;
    // A zero-length tween completes on its first step whatever its loops.
    const bool finite = s.loops > 0 || s.duration <= 0.0f;
    const double total =
        static_cast<double>(s.delay) +
        (s.duration <= 0.0f ? 0.0 : static_cast<double>(s.duration) * std::max(s.loops, 1));
    const bool done = finite && s.elapsed >= total;
    // Cuts off the overshoot of the last frame, so the final render lands exactly on the end.
    if (done) s.elapsed = total;
    // A delayed call has nothing to render; it only waits for Finish.
    if (s.kind != TweenKind::DelayedCall) {
        Render(i, s.elapsed, Mode::Play, i);
        // A callback may have ended the tween during the render, and finishing it again would
        // release the slot twice.
        if (!Live(i)) return;
    }
    if (done) Finish(i);
}

// One destroyed target is enough to make the whole sequence fail, nested sequences included, and
// the caller then discards the root.
bool TweenService::TargetsAlive(uint32_t i) const {
    const Slot& s = S(i);
    if (!TargetLive(s.life)) return false;
    if (s.kind == TweenKind::Sequence)
        for (uint32_t e = s.first; e != kNone; e = E(e).next)
            if (E(e).tween != kNone && !TargetsAlive(E(e).tween)) return false;
    return true;
}

bool TweenService::Live(uint32_t root) const {
    return S(root).state == SlotState::Active;
}

// Runs user code while counting it on the root. Should the code end the tree, Release only sets
// releasePending, so the function object being run and the slots around it stay intact. The
// outermost Call then releases the tree before it returns, so callers must test Live(root) before
// using the slot again.
template <class Fn>
void TweenService::Call(uint32_t root, Fn&& fn) {
    Slot& r = S(root);
    ++r.busy;
    fn();
    if (--r.busy == 0 && r.releasePending) {
        r.releasePending = false;
        ReleaseTree(root);
    }
}

void TweenService::Render(uint32_t i, double local, Mode mode, uint32_t root) {
    if (S(i).kind == TweenKind::Sequence)
        RenderSequence(i, local, mode, root);
    else if (S(i).kind != TweenKind::DelayedCall)
        RenderTween(i, local, root);
}

// Shows one value tween at a given time, measured from the start of its delay. The result depends
// on that time and the captured values, not on earlier renders, so a sequence can move it in
// either direction.
void TweenService::RenderTween(uint32_t i, double local, uint32_t root) {
    Slot& s = S(i);
    const double t = local - s.delay;
    if (t < 0.0) return;
    if (!s.started) {
        s.started = true;
        CaptureValues(i, root);
        // Capturing runs a getter for float and color tweens, and the getter may kill the root.
        if (!Live(root)) return;
    }
    // These values serve a zero-length tween, which goes straight to the end of its last loop.
    float frac = 1.0f;
    int64_t k = s.loops > 0 ? s.loops - 1 : 0;
    if (s.duration > 0.0f) {
        const double d = s.duration;
        // With a 2 s duration, yoyo and no delay, a time of 2.5 gives loop 1 and 0.5 s within it,
        // so frac is 0.25 and the way back makes it 0.75.
        k = static_cast<int64_t>(std::floor(t / d));
        double within = t - static_cast<double>(k) * d;
        // At the very end the division points one loop too far. Three loops of 2 s at time 6 give
        // k = 3, which becomes the end of loop 2 rather than the start of another.
        if (s.loops > 0 && k >= s.loops) {
            k = s.loops - 1;
            within = d;
        }
        frac = static_cast<float>(std::clamp(within / d, 0.0, 1.0));
    }
    // Reversed before the ease is applied, so the way back retraces the same curve.
    if (s.loopType == LoopType::Yoyo && (k & 1)) frac = 1.0f - frac;
    Apply(i, EaseValue(s.ease, frac), root);
    if (Live(root) && s.onUpdate) Call(root, [&] { s.onUpdate(); });
}

// Turns the time into a loop number and a position on the timeline, then moves the entries there
// from where they were last left. Unlike a single tween it must pass through the loops in between,
// because children and callbacks have to run in order.
void TweenService::RenderSequence(uint32_t i, double local, Mode mode, uint32_t root) {
    Slot& s = S(i);
    const double t = local - s.delay;
    if (t < 0.0) return;
    if (!s.started) {
        s.started = true;
        s.curLoop = 0;
        s.curPos = 0.0f;
        ResetFired(i);
    }
    const double d = s.duration;
    int64_t k = 0;
    float frac = 1.0f;
    if (d > 0.0) {
        k = static_cast<int64_t>(std::floor(t / d));
        double within = t - static_cast<double>(k) * d;
        if (s.loops > 0 && k >= s.loops) {
            k = s.loops - 1;
            within = d;
        }
        frac = static_cast<float>(std::clamp(within / d, 0.0, 1.0));
    }
    const bool yoyo = s.loopType == LoopType::Yoyo;
    if (yoyo && (k & 1)) frac = 1.0f - frac;
    // Curves such as Back leave the range 0 to 1, but the timeline has nothing before 0 or after
    // its end, hence the clamp.
    const float target = std::clamp(EaseValue(s.ease, frac), 0.0f, 1.0f) * s.duration;

    // For a jump from loop 0 to loop 100, the second branch adds (99 / 2) * 2 = 98, so loops 98
    // and 99 are still played. The even step keeps forward and backward loops apart.
    if (k < s.curLoop) {
        // A parent playing backwards moves every entry straight to its place.
        s.curLoop = k;
    } else if (k - s.curLoop > 64) {
        // A huge step across tiny loops: replay only the last ones, keeping the parity.
        s.curLoop += ((k - s.curLoop - 1) / 2) * 2;
    }
    // Completion replays the loops still ahead like play does (children complete in every
    // forward loop), so that a kill and the end of time run the same completions; only the
    // inserted callbacks are dropped.
    while (s.curLoop < k) {
        const bool backward = yoyo && (s.curLoop & 1);
        const float loopEnd = backward ? 0.0f : s.duration;
        // Plays the rest of the loop that is being left, so nothing near its end is skipped.
        MoveEntries(i, s.curPos, loopEnd, mode, root);
        if (!Live(root)) return;
        s.curPos = loopEnd;
        ++s.curLoop;
        if (!yoyo) {
            // A restarting loop needs the children back at their start values before it plays them
            // again. A yoyo loop simply turns around where it stands.
            if (!RewindEntries(i, root)) return;
            s.curPos = 0.0f;
        }
        // On a yoyo's way back the fired flags stay set; they are cleared for the next forward
        // loop, in which callbacks and completions run again.
        if (!(yoyo && (s.curLoop & 1))) ResetFired(i);
    }
    MoveEntries(i, s.curPos, target, mode, root);
    if (!Live(root)) return;
    s.curPos = target;
    if (s.onUpdate) Call(root, [&] { s.onUpdate(); });
}

// Moves the children of one sequence from one timeline position to another. Going forward renders
// them and runs callbacks and completions that fall due; going back only restores values.
void TweenService::MoveEntries(uint32_t seq, float from, float to, Mode mode, uint32_t root) {
    Slot& s = S(seq);
    if (to >= from) {
        // List order is start order, which is how stepping meets starts and callbacks; but a
        // child that reaches its end completes only once everything due before that end has
        // run, so a jump over several ends (a kill, a long frame) completes them in timeline
        // order as small steps would, not in the order they were added.
        int reachedEnd = 0;  // children at their end whose completion has not run yet
        for (uint32_t e = s.first; e != kNone; e = E(e).next) {
            Entry& entry = E(e);
            // The list is sorted by start, so nothing after this entry is due either.
            if (to < entry.start) break;
            // Take children spanning 0 to 1 and 0 to 3, a callback at 2 and a jump from 0 to 4.
            // The first child completes before the callback and the second after it, although both
            // had already been rendered at their end.
            if (reachedEnd > 0 && !CompleteChildrenEndingBy(seq, entry.start, reachedEnd, root))
                return;
            if (entry.tween == kNone) {
                if (entry.fired) continue;
                // Set in every mode, so a callback dropped by a completing kill is not run later
                // in the same loop.
                entry.fired = true;
                if (mode == Mode::Play && entry.callback) Call(root, [&] { entry.callback(); });
                if (!Live(root)) return;
                continue;
            }
            // Capped at the child's length, so one that is over is held at its end.
            const float local = std::min(to - entry.start, entry.length);
            if (local != entry.lastLocal) {
                entry.lastLocal = local;
                Render(entry.tween, local, mode, root);
                if (!Live(root)) return;
            }
            // Only counted here; the completion itself waits until its place in time order is
            // reached.
            if (!entry.fired && local >= entry.length && mode != Mode::Silent) ++reachedEnd;
        }
        if (reachedEnd > 0) CompleteChildrenEndingBy(seq, to, reachedEnd, root);
        return;
    }
    // Goes from last to first, so when two children animate the same property, the start value of
    // the earlier one is written last and stays.
    for (uint32_t e = s.last; e != kNone; e = E(e).prev) {
        Entry& entry = E(e);
        if (entry.tween == kNone || entry.lastLocal < 0.0f) continue;
        // The position is now before the child began, so it returns to its start value and counts
        // as not played.
        if (to < entry.start) {
            Rewind(entry.tween, root);
            entry.lastLocal = -1.0f;
        } else {
            const float local = std::min(to - entry.start, entry.length);
            if (local != entry.lastLocal) {
                entry.lastLocal = local;
                // Silent keeps a nested sequence from running inserted callbacks or completions on
                // the way back.
                Render(entry.tween, local, Mode::Silent, root);
            }
        }
        if (!Live(root)) return;
    }
}

// Runs the completions of children at their end that end by `time`, earliest end first (the
// first added among equals), counting them off `reachedEnd`. False when a completion killed the
// root being advanced: the caller must stop.
bool TweenService::CompleteChildrenEndingBy(uint32_t seq, float time, int& reachedEnd,
                                            uint32_t root) {
    while (reachedEnd > 0) {
        uint32_t next = kNone;
        for (uint32_t e = S(seq).first; e != kNone; e = E(e).next) {
            const Entry& entry = E(e);
            if (time < entry.start) break;
            // Leaves out callbacks, children already completed in this loop and children that have
            // not reached their end.
            if (entry.tween == kNone || entry.fired || entry.lastLocal < entry.length) continue;
            const float end = entry.start + entry.length;
            // The strict comparison keeps the first in the list when two children end together.
            if (end <= time && (next == kNone || end < E(next).start + E(next).length)) next = e;
        }
        // The children still counted end after `time`; a later call completes them.
        if (next == kNone) return true;
        // Marked and counted off before the callback runs, so the loop cannot pick the same child
        // twice.
        E(next).fired = true;
        --reachedEnd;
        if (Slot& child = S(E(next).tween); child.onComplete)
            Call(root, [&] { child.onComplete(); });
        if (!Live(root)) return false;
    }
    return true;
}

// Rewinds every child of a sequence that has played, last first. False when a callback of the
// rewind killed the root being advanced: the caller must stop.
bool TweenService::RewindEntries(uint32_t seq, uint32_t root) {
    // Last first for the same reason as in MoveEntries: the earliest child's start value should be
    // the one that remains.
    for (uint32_t e = S(seq).last; e != kNone; e = E(e).prev) {
        Entry& entry = E(e);
        if (entry.tween == kNone || entry.lastLocal < 0.0f) continue;
        Rewind(entry.tween, root);
        // Must come before the write below, since the entry is back in the pool once the root is
        // gone.
        if (!Live(root)) return false;
        entry.lastLocal = -1.0f;
    }
    return true;
}

// Puts a child back to its start value without clearing started or captured. A relative move of 5
// from 0 therefore plays 0 to 5 in every loop of its sequence instead of climbing to 10.
void TweenService::Rewind(uint32_t i, uint32_t root) {
    Slot& s = S(i);
    if (!s.started) return;
    if (s.kind == TweenKind::Sequence) {
        if (!RewindEntries(i, root)) return;
        s.curLoop = 0;
        s.curPos = 0.0f;
        ResetFired(i);
    } else {
        Apply(i, 0.0f, root);
    }
}

void TweenService::ResetFired(uint32_t seq) {
    for (uint32_t e = S(seq).first; e != kNone; e = E(e).next) E(e).fired = false;
}

// Reads the current value once and fixes start and end from it. It runs at the first render, or
// earlier through From; later calls return at once.
void TweenService::CaptureValues(uint32_t i, uint32_t root) {
    Slot& s = S(i);
    if (s.captured) return;
    s.captured = true;
    // The transform pointer must not be followed once its object is being destroyed. Apply makes
    // the same liveness test, so the default values left here are not written.
    if (UsesTransform(s.kind) && !(s.life && TargetLive(s.life))) return;
    Transform* t = s.transform;
    switch (s.kind) {
        case TweenKind::Position:
        case TweenKind::LocalPosition:
        case TweenKind::Scale:
        case TweenKind::LocalEuler: {
            const Vec3 now = s.kind == TweenKind::Position        ? t->position()
                             : s.kind == TweenKind::LocalPosition ? t->localPosition()
                             : s.kind == TweenKind::Scale         ? t->localScale()
                                                                  : t->localEulerAngles();
            if (s.axis >= 0) {
                s.start.x = now[s.axis];
                // With y at 2 and a given value of 5, a relative tween ends at 7 and an absolute
                // one at 5.
                s.end.x = s.relative ? s.start.x + s.given.x : s.given.x;
            } else {
                s.start = Vec4(now, 0.0f);
                s.end = s.relative ? s.start + s.given : s.given;
            }
            break;
        }
        case TweenKind::Rotation:
        case TweenKind::LocalRotation:
            s.startRotation = s.kind == TweenKind::Rotation ? t->rotation() : t->localRotation();
            s.endRotation =
                s.relative ? glm::normalize(s.startRotation * s.givenRotation) : s.givenRotation;
            break;
        case TweenKind::LookAt: {
            // The direction is worked out once from the position at this moment; the end rotation
            // does not follow later movement of the object.
            s.startRotation = t->rotation();
            const Vec3 here = t->position();
            const Vec3 point = s.relative ? here + Vec3(s.given) : Vec3(s.given);
            const Vec3 dir = point - here;
            // A point at the object's own position gives no direction, so the rotation stays as it
            // is.
            s.endRotation = glm::length(dir) < 1e-6f ? s.startRotation : LookRotation(dir, kUp);
            break;
        }
        case TweenKind::Float: {
            float now = 0.0f;
            // The getter is user code, so it runs through Call like the callbacks.
            Call(root, [&] { now = s.getFloat(); });
            s.start.x = now;
            s.end.x = s.relative ? now + s.given.x : s.given.x;
            break;
        }
        case TweenKind::Color:
        case TweenKind::Alpha: {
            Color now;
            Call(root, [&] { now = s.getColor(); });
            if (s.kind == TweenKind::Alpha) {
                s.start.x = now.a;
                s.end.x = s.relative ? now.a + s.given.x : s.given.x;
            } else {
                s.start = Vec4(now.r, now.g, now.b, now.a);
                s.end = s.relative ? s.start + s.given : s.given;
            }
            break;
        }
        case TweenKind::DelayedCall:
        case TweenKind::Sequence:
            break;
    }
}

// Writes the value for an eased fraction, which may lie outside 0 to 1 for curves that overshoot.
// A fraction of 0 gives the start value, which is how Rewind and From use it.
void TweenService::Apply(uint32_t i, float eased, uint32_t root) {
    Slot& s = S(i);
    // Liveness is tested at each write, because a callback earlier in the same step may have
    // destroyed the target.
    if (!s.captured || !TargetLive(s.life)) return;
    Transform* t = s.transform;
    if (UsesRotation(s.kind)) {
        const Quat q = Slerp(s.startRotation, s.endRotation, eased);
        if (s.kind == TweenKind::LocalRotation)
            t->SetLocalRotation(q);
        else
            t->SetRotation(q);
        return;
    }
    switch (s.kind) {
        case TweenKind::Position:
        case TweenKind::LocalPosition:
        case TweenKind::Scale:
        case TweenKind::LocalEuler: {
            Vec3 v;
            if (s.axis >= 0) {
                // Reads the other two components afresh each time, so separate tweens on x and y
                // of one object do not overwrite each other.
                v = s.kind == TweenKind::Position        ? t->position()
                    : s.kind == TweenKind::LocalPosition ? t->localPosition()
                    : s.kind == TweenKind::Scale         ? t->localScale()
                                                         : t->localEulerAngles();
                v[s.axis] = Mix(s.start.x, s.end.x, eased);
            } else {
                v = Vec3(Mix(s.start, s.end, eased));
            }
            if (s.kind == TweenKind::Position)
                t->SetPosition(v);
            else if (s.kind == TweenKind::LocalPosition)
                t->SetLocalPosition(v);
            else if (s.kind == TweenKind::Scale)
                t->SetLocalScale(v);
            else
                t->SetLocalEulerAngles(v);
            break;
        }
        case TweenKind::Float: {
            const float v = Mix(s.start.x, s.end.x, eased);
            Call(root, [&] { s.setFloat(v); });
            break;
        }
        case TweenKind::Color: {
            const Vec4 v = Mix(s.start, s.end, eased);
            const Color c{v.x, v.y, v.z, v.w};
            Call(root, [&] { s.setColor(c); });
            break;
        }
        case TweenKind::Alpha: {
            Color c;
            // Only alpha is animated, so the color is read again on each write and changes made to
            // red, green or blue in the meantime are kept.
            Call(root, [&] { c = s.getColor(); });
            // The getter may have killed the root, and the setter belongs to the slot that would
            // then have been released.
            if (!Live(root)) return;
            c.a = Mix(s.start.x, s.end.x, eased);
            Call(root, [&] { s.setColor(c); });
            break;
        }
        default:
            break;
    }
}

// --- Ending ---

void TweenService::KillSlot(uint32_t i, bool complete) {
    Slot& s = S(i);
    // Calling Kill from a callback of a completing tween stops here, so completion runs once.
    if (s.killing || s.state != SlotState::Active) return;
    // Delayed calls are dropped; a tween whose target is gone dies silently.
    if (!complete || s.kind == TweenKind::DelayedCall || !TargetsAlive(i)) {
        Discard(i);
        return;
    }
    s.killing = true;
    if (s.loops < 0) {
        // Infinite loops end where the current forward loop ends (the next one when a yoyo is
        // on its way back).
        int64_t k = s.kind == TweenKind::Sequence ? s.curLoop : 0;
        // The count of full loops so far; still in the delay it would be negative, hence the lower
        // bound of 0.
        if (s.kind != TweenKind::Sequence && s.duration > 0.0f)
            k = static_cast<int64_t>(std::max(0.0, (s.elapsed - s.delay) / s.duration));
        if (s.loopType == LoopType::Yoyo && (k & 1)) ++k;
        // An endless tween that is 2.5 loops in gets k = 2 and so 3 loops. A yoyo in loop 1 moves
        // on to loop 2, also giving 3, and ends at its end value. The cap keeps the count within
        // an int.
        s.loops = static_cast<int>(std::min<int64_t>(k + 1, 1 << 30));
    }
    s.elapsed = static_cast<double>(s.delay) +
                (s.duration <= 0.0f ? 0.0 : static_cast<double>(s.duration) * s.loops);
    // Jumps to the end: children still complete in order, while inserted callbacks are dropped.
    Render(i, s.elapsed, Mode::Complete, i);
    s.killing = false;
    if (!Live(i)) return;  // a callback killed it without completion
    Finish(i);
}

// Ends a tween that ran its course. The state turns Dead before onComplete, so a kill from inside
// the callback finds nothing to end, and the slot is released once the callback has returned.
void TweenService::Finish(uint32_t i) {
    Slot& s = S(i);
    s.state = SlotState::Dead;
    if (s.onComplete) Call(i, [&] { s.onComplete(); });
    Release(i);
}

// Ends a tween without running any callback.
void TweenService::Discard(uint32_t i) {
    S(i).state = SlotState::Dead;
    Release(i);
}

// The slot may be in use further up the call stack; in that case the Call running there does the
// release.
void TweenService::Release(uint32_t i) {
    Slot& s = S(i);
    if (s.busy > 0)
        s.releasePending = true;
    else
        ReleaseTree(i);
}

// Returns the slot, its entries and all nested tweens to the pools. It must run only when no
// callback of the tree is active, since it destroys the function objects.
void TweenService::ReleaseTree(uint32_t i) {
    Slot& s = S(i);
    for (uint32_t e = s.first; e != kNone;) {
        Entry& entry = E(e);
        // Read before the entry is reset, which clears its links.
        const uint32_t next = entry.next;
        if (entry.tween != kNone) ReleaseTree(entry.tween);
        // Also drops whatever the callback had captured, rather than holding it until the entry is
        // reused.
        entry = Entry();
        m_freeEntries.push_back(e);
        e = next;
    }
    const uint32_t generation = s.generation;
    s = Slot();
    s.generation = generation;  // stale handles keep failing the generation test
    m_freeSlots.push_back(i);
    --m_alive;
    // The binary search works because AcquireSlot inserts in index order.
    if (const auto it = std::lower_bound(m_live.begin(), m_live.end(), i);
        it != m_live.end() && *it == i)
        m_live.erase(it);
}

}  // namespace engine
