// Within the reserved capacity the tween service allocates nothing: not to make tweens,
// sequences and delayed calls with callbacks, not to step them, not to kill and replace them.
// Counted with a replaced global operator new (this program's only one).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "TweenFixture.h"

namespace {

// Every allocating form of operator new below ends in one of two malloc-based helpers, which add
// to a shared counter only while a shared flag is on. AllocationCounter turns the flag on for its
// scope, so a test wraps just the calls it measures and copies the count to a local before the
// scope closes. The fixture makes its objects and reserves its capacity in the constructor, before
// counting starts.
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* Allocate(std::size_t n) {
    // The flag is process-wide, so allocations on other threads are counted too while it is on.
    if (g_counting.load(std::memory_order_relaxed)) ++g_allocations;
    // malloc(0) may return null, which would look like a failure here, so a request for zero bytes
    // asks for one.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t n, std::align_val_t a) {
    if (g_counting.load(std::memory_order_relaxed)) ++g_allocations;
    const std::size_t align = static_cast<std::size_t>(a);
    // aligned_alloc wants a size that is a multiple of the alignment: 20 bytes at alignment 16
    // become (20 + 15) / 16 * 16 = 32.
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}

/// Counts the allocations made while it lives.
struct AllocationCounter {
    AllocationCounter() {
        // Counters share the globals and so cannot be nested: an inner one would zero the outer
        // count here and switch counting off when it dies.
        g_allocations = 0;
        g_counting = true;
    }
    ~AllocationCounter() { g_counting = false; }
    long count() const { return g_allocations.load(); }
};

}  // namespace

void* operator new(std::size_t n) {
    return Allocate(n);
}
void* operator new[](std::size_t n) {
    return Allocate(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return AllocateAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return AllocateAligned(n, a);
}
// The nothrow forms too: otherwise the sanitizer's own would pair with the free() below.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    // The function is noexcept, so a bad_alloc that escaped would end the program; the caller
    // expects null instead.
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(n, a);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(n, a);
    } catch (...) {
        return nullptr;
    }
}
// free() takes memory from both malloc and aligned_alloc, so the delete forms need not know which
// helper made the block.
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace engine {
namespace {

class TweenAllocation : public test::TweenTest {
protected:
    static constexpr int kObjects = 100;

    TweenAllocation() {
        // Exactly what StartAll() uses, so a single extra slot taken by a tween would show up as
        // growth.
        Tween::SetCapacity(500, 50);
        for (int i = 0; i < kObjects; ++i) objects.push_back(&Make("O"));
    }

    /// 400 loose tweens and 50 sequences of two tweens: 500 tweens, 50 sequences.
    void StartAll() {
        for (int i = 0; i < 400; ++i) {
            // Four tweens fall on each object. As 100 is a multiple of 4, they are of the same
            // kind: i = 1, 101, 201 and 301 all rotate object 1.
            Transform& t = objects[static_cast<size_t>(i % kObjects)]->transform();
            TweenHandle h;
            switch (i % 4) {
                case 0:
                    h = Tween::Move(t, {1.0f, 2.0f, 3.0f}, 0.5f);
                    break;
                case 1:
                    h = Tween::Rotate(t, {0.0f, 90.0f, 0.0f}, 0.5f);
                    break;
                case 2:
                    h = Tween::LocalRotate(t, {0.0f, 720.0f, 0.0f}, 0.5f);
                    break;
                default:
                    h = Tween::To(
                        *objects[0], [this] { return value; }, [this](float v) { value = v; }, 1.0f,
                        0.5f);
                    break;
            }
            // Endless loops keep the tweens alive through the stepping, so OnComplete can only
            // come from a kill with completion.
            h.SetLoops(-1, LoopType::Yoyo).OnUpdate([this] { ++updates; }).OnComplete([this] {
                ++completes;
            });
        }
        for (int i = 0; i < 50; ++i) {
            Transform& t = objects[static_cast<size_t>(i)]->transform();
            // The joined move runs beside the scale, so one pass lasts 0.1 + 0.3 = 0.4 s and the
            // callback comes at its end.
            Tween::Sequence()
                .AppendInterval(0.1f)
                .Append(Tween::ScaleX(t, 2.0f, 0.3f))
                .Join(Tween::LocalMoveY(t, 1.0f, 0.3f).SetRelative())
                .AppendCallback([this] { ++callbacks; })
                .SetLoops(-1, LoopType::Restart);
        }
    }

    std::vector<GameObject*> objects;
    float value = 0.0f;
    long updates = 0, completes = 0, callbacks = 0;
};

TEST_F(TweenAllocation, FiveHundredTweensAndFiftySequencesAllocateNothing) {
    {
        AllocationCounter c;  // the counter must see allocations, or zero proves nothing
        std::vector<int> probe(3);
        EXPECT_EQ(c.count(), 1);
    }
    TweenService& s = service();
    const int slots = s.slotCapacity();
    long made = 0, stepped = 0, replaced = 0;
    {
        AllocationCounter c;
        StartAll();
        // Read inside the scope but checked after it, so that nothing gtest allocates is counted.
        made = c.count();
    }
    // 400 loose tweens, 100 inside sequences and the 50 sequences themselves.
    EXPECT_EQ(s.aliveCount(), 550);
    TimeState time;
    time.deltaTime = time.unscaledDeltaTime = test::kFrame;
    {
        AllocationCounter c;
        // Steps the service directly rather than through a whole frame, so other parts of the
        // runtime cannot add allocations. 120 steps are 2 s, or four loops of a 0.5 s tween.
        for (int f = 0; f < 120; ++f) s.AfterRoutines(time);
        stepped = c.count();
    }
    {
        AllocationCounter c;
        Tween::KillAll(true);
        // The second set has to fit into the slots that the kill has just freed.
        StartAll();
        for (int f = 0; f < 10; ++f) s.AfterRoutines(time);
        replaced = c.count();
    }
    EXPECT_EQ(made, 0);
    EXPECT_EQ(stepped, 0);
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(s.slotCapacity(), slots);
    // One for each loose tween of the first set, from KillAll(true); the second set is still
    // looping.
    EXPECT_EQ(completes, 400);
    // The 120 steps give 400 * 120 = 48000 updates, and the ten steps after the replacement carry
    // the count past that.
    EXPECT_GT(updates, 400 * 120);
    // Five passes of 0.4 s fit into the 2 s, about 250 callbacks, so the bound of 200 leaves room
    // for rounding at the last one.
    EXPECT_GT(callbacks, 50 * 4);
}

TEST_F(TweenAllocation, BeyondTheCapacityThePoolGrowsAndSaysSo) {
    TweenService& s = service();
    const int slots = s.slotCapacity();
    // The <= makes one call more than there are slots, and that last one forces the growth.
    for (int i = 0; i <= slots; ++i) Tween::DelayedCall(1.0f, [] {});
    EXPECT_GT(s.slotCapacity(), slots);
    EXPECT_EQ(Log::Count("tweens alive; the pool grows during play (raise SetCapacity)"), 1u);
    Frames(60);
    EXPECT_EQ(s.aliveCount(), 0);
}

TEST_F(TweenAllocation, SetCapacityRefusesNegativeCountsAndNeverShrinks) {
    TweenService& s = service();
    const int slots = s.slotCapacity();
    s.SetCapacity(-1, 5);
    EXPECT_EQ(Log::Count("TweenService::SetCapacity(-1, 5): counts must be >= 0"), 1u);
    // A valid request, but smaller than what is already reserved, so the slots stay.
    s.SetCapacity(1, 1);
    EXPECT_EQ(s.slotCapacity(), slots);
    EXPECT_GE(slots, 550);
}

}  // namespace
}  // namespace engine
