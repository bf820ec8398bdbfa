#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/DebugLine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsDebug.h"

namespace engine {
namespace detail {

// --- What the world keeps of a collider ----------------------------------------------------------

/// A collider's place in the collision world. Owned by PhysicsWorld::Impl; the collider keeps
/// a pointer to it while registered.
struct ColliderEntry {
    Collider* collider = nullptr;
    uint32_t serial = 0;      ///< join order; fixes the order of events
    bool controller = false;  ///< a CharacterController: always a mover
    bool trigger = false;     ///< flags as they were at (re)registration: a trigger lives in
    bool mover = false;       ///< the trigger tree, anything else in the collision world
    bool removed = false;     ///< left the world during event dispatch; freed after it
    btCollisionObject object;
    btDbvtNode* leaf = nullptr;  ///< in Impl::triggers while a trigger
    btVector3 aabbMin{0, 0, 0};  ///< the world shape's bounds at the last sync
    btVector3 aabbMax{0, 0, 0};
    std::unique_ptr<btCollisionShape> shape;
    WorldShape shapeNow;    ///< the shape as last handed to the collision library
    ColliderParams params;  ///< the authored parameters as last synced
    uint64_t transformVersion = 0;
    int64_t changedStep = 0;  ///< number of the first step to see the current shape and pose
    int32_t overlaps = 0;     ///< trigger overlaps at the last step
    size_t index = 0;         ///< position in Impl::entries
};

}  // namespace detail

using detail::ColliderEntry;

// --- Conversions and Bullet queries --------------------------------------------------------------

namespace {

// Shapes that differ by less than this keep their collision shape object.
constexpr float kSameDimension = 1e-7f;
// Penetration a controller tolerates before it pushes itself out (floors it stands on touch).
constexpr float kPenetrationSlop = 1e-3f;
// A sweep hit counts only if the motion goes into the surface by at least this cosine.
constexpr float kMinApproach = 1e-4f;
constexpr int kMaxSlides = 4;
constexpr int kMaxRecoveries = 4;

btVector3 Bt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
btQuaternion Bt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
Vec3 Glm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

ColliderEntry* EntryOf(const btCollisionObject* object) {
    return object ? static_cast<ColliderEntry*>(object->getUserPointer()) : nullptr;
}
ColliderEntry* EntryOf(const btBroadphaseProxy* proxy) {
    return proxy ? EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)) : nullptr;
}

// A collider being destroyed stays registered until the end of the frame, but no longer
// takes part: its overlaps end silently and it blocks nothing.
bool Participates(const ColliderEntry& e) {
    return !e.removed && !e.collider->isDestroying();
}

std::unique_ptr<btCollisionShape> MakeShape(const WorldShape& w) {
    switch (w.kind) {
        case ShapeKind::Box:
            return std::make_unique<btBoxShape>(Bt(w.halfExtents));
        case ShapeKind::Sphere:
            return std::make_unique<btSphereShape>(w.radius);
        case ShapeKind::Capsule:
            return std::make_unique<btCapsuleShape>(w.radius, 2.0f * w.halfHeight);
    }
    return nullptr;
}

bool SameDimensions(const WorldShape& a, const WorldShape& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case ShapeKind::Box:
            return glm::all(
                glm::lessThan(glm::abs(a.halfExtents - b.halfExtents), Vec3(kSameDimension)));
        case ShapeKind::Sphere:
            return std::abs(a.radius - b.radius) < kSameDimension;
        case ShapeKind::Capsule:
            return std::abs(a.radius - b.radius) < kSameDimension &&
                   std::abs(a.halfHeight - b.halfHeight) < kSameDimension;
    }
    return false;
}

// How far a trigger's box in the trigger tree reaches beyond its shape, so that a trigger
// walking a few centimetres a step is re-filed only now and then.
constexpr float kTreeMargin = 0.2f;

// The collision library's algorithm tables and memory pools: about 2 ms and a few megabytes
// to set up, and the same for every world, so they are made once per process.
btDefaultCollisionConfiguration& SharedConfiguration() {
    static btDefaultCollisionConfiguration configuration;
    return configuration;
}

// What blocks a controller: solid, taking part, with width, on another object, on a layer
// the controller interacts with.
bool Blocks(const ColliderEntry& e, const ColliderEntry& self) {
    return Participates(e) && !e.params.isTrigger && !e.shapeNow.degenerate &&
           &e.collider->gameObject() != &self.collider->gameObject() &&
           Collider::Interacts(e.params, self.params);
}

bool BoundsOverlap(const ColliderEntry& a, const ColliderEntry& b) {
    return a.aabbMin.x() <= b.aabbMax.x() && b.aabbMin.x() <= a.aabbMax.x() &&
           a.aabbMin.y() <= b.aabbMax.y() && b.aabbMin.y() <= a.aabbMax.y() &&
           a.aabbMin.z() <= b.aabbMax.z() && b.aabbMin.z() <= a.aabbMax.z();
}

// Collects the triggers whose tree boxes a mover's bounds touch.
struct TriggerQuery final : btDbvt::ICollide {
    std::vector<ColliderEntry*>* found = nullptr;
    void Process(const btDbvtNode* leaf) override {
        found->push_back(static_cast<ColliderEntry*>(leaf->data));
    }
};

struct TouchTest final : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    // The pair is chosen already; neither object need be in the collision world.
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() < 0.0f) touching = true;
        return 0.0f;
    }
};

struct SweepTest final : btCollisionWorld::ClosestConvexResultCallback {
    SweepTest(const btVector3& from, const btVector3& to, const ColliderEntry& self)
        : ClosestConvexResultCallback(from, to), self(self), dir((to - from).normalized()) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ColliderEntry* e = EntryOf(proxy);
        return e && Blocks(*e, self);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                r.m_hitNormalLocal;
        // Touching a surface while moving along it or away from it does not stop the move.
        if (n.dot(dir) > -kMinApproach) return 1.0f;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }

    const ColliderEntry& self;
    btVector3 dir;
};

struct PenetrationTest final : btCollisionWorld::ContactResultCallback {
    PenetrationTest(const btCollisionObject& probe, const ColliderEntry& self)
        : probe(probe), self(self) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ColliderEntry* e = EntryOf(proxy);
        return e && Blocks(*e, self);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const float depth = -cp.getDistance();
        if (depth <= kPenetrationSlop || depth <= deepest) return 0.0f;
        // The normal on B points from B towards A; push the probe away from the other shape.
        const btVector3 n =
            w0->getCollisionObject() == &probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        deepest = depth;
        push = Glm(n) * depth;
        return 0.0f;
    }

    const btCollisionObject& probe;
    const ColliderEntry& self;
    float deepest = 0.0f;
    Vec3 push{0.0f};
};

CollisionFlags Classify(const Vec3& normal) {
    if (normal.y > 0.7f) return CollisionFlags::Below;
    if (normal.y < -0.7f) return CollisionFlags::Above;
    return CollisionFlags::Sides;
}

}  // namespace

// --- The world's state ---------------------------------------------------------------------------

struct PhysicsWorld::Impl {
    enum class EventKind { Enter, Stay, Exit };
    struct Overlap {
        uint64_t key;  ///< (serial of a) << 32 | serial of b, a joined first
        ColliderEntry* a;
        ColliderEntry* b;
    };
    struct Event {
        EventKind kind;
        ColliderEntry* a;
        ColliderEntry* b;
    };

    // The collision world holds the solid colliders (what controllers sweep against). It keeps
    // no pair cache: trigger pairs come from the trigger tree, so neither statics nor moving
    // triggers ever start a broadphase pair search.
    btCollisionDispatcher dispatcher{&SharedConfiguration()};
    btNullPairCache noPairs;
    btDbvtBroadphase broadphase{&noPairs};
    btCollisionWorld world{&dispatcher, &broadphase, &SharedConfiguration()};
    btDbvt triggers;  ///< every trigger, by its bounds grown by kTreeMargin
    btAlignedObjectArray<const btDbvtNode*> treeStack;
    std::vector<ColliderEntry*> candidates;

    std::vector<std::unique_ptr<ColliderEntry>> entries;
    std::vector<std::unique_ptr<ColliderEntry>> graveyard;  ///< removed while dispatching
    std::vector<Overlap> overlaps;                          ///< sorted by key
    std::vector<Overlap> current;
    std::vector<Event> events;
    std::vector<Ref<Behaviour>> receivers;
    uint32_t nextSerial = 0;
    int64_t step = 0;  ///< steps completed; also the number of the step to run next
    bool dispatching = false;

    Impl() { broadphase.m_deferedcollide = true; }

    ~Impl() {
        for (auto& e : entries) {
            Unregister(*e);
            e->collider->m_entry = nullptr;
        }
    }

    static uint64_t KeyOf(const ColliderEntry& a, const ColliderEntry& b) {
        return (uint64_t{a.serial} << 32) | b.serial;
    }

    void UpdateBounds(ColliderEntry& e) {
        e.shape->getAabb(e.object.getWorldTransform(), e.aabbMin, e.aabbMax);
        if (e.leaf) {
            btDbvtVolume volume = btDbvtVolume::FromMM(e.aabbMin, e.aabbMax);
            triggers.update(e.leaf, volume, kTreeMargin);
        } else if (!e.trigger) {
            world.updateSingleAabb(&e.object);
        }
    }

    void Register(ColliderEntry& e) {
        e.trigger = e.params.isTrigger;
        e.mover = e.params.isMover || e.controller;
        e.shape->getAabb(e.object.getWorldTransform(), e.aabbMin, e.aabbMax);
        if (e.trigger) {
            const btVector3 grow(kTreeMargin, kTreeMargin, kTreeMargin);
            e.leaf = triggers.insert(btDbvtVolume::FromMM(e.aabbMin - grow, e.aabbMax + grow), &e);
        } else {
            world.addCollisionObject(&e.object, btBroadphaseProxy::DefaultFilter,
                                     btBroadphaseProxy::AllFilter);
        }
    }

    void Unregister(ColliderEntry& e) {
        if (e.leaf) {
            triggers.remove(e.leaf);
            e.leaf = nullptr;
        } else if (e.object.getBroadphaseHandle()) {
            world.removeCollisionObject(&e.object);
        }
    }

    // Ends every overlap of `e` without events.
    void DropOverlaps(ColliderEntry& e) {
        for (const Overlap& o : overlaps) {
            if (o.a == &e || o.b == &e) {
                --o.a->overlaps;
                --o.b->overlaps;
            }
        }
        std::erase_if(overlaps, [&](const Overlap& o) { return o.a == &e || o.b == &e; });
    }

    // Brings one entry up to date with its collider.
    void Sync(ColliderEntry& e) {
        Collider& c = *e.collider;
        const uint64_t version = c.transform().worldVersion();
        const ColliderParams& params = c.params();
        if (version == e.transformVersion && params == e.params) return;
        const bool flagsChanged =
            params.isTrigger != e.params.isTrigger || params.isMover != e.params.isMover;
        e.transformVersion = version;
        e.params = params;
        const WorldShape w = c.worldShape();
        if (!e.shape || !SameDimensions(w, e.shapeNow)) {
            // Built anew from absolute dimensions: rescaling a shape relative to its last scale
            // drifts, and never recovers from a zero.
            auto shape = MakeShape(w);
            e.object.setCollisionShape(shape.get());
            e.shape = std::move(shape);
        }
        e.shapeNow = w;
        e.object.setWorldTransform(btTransform(Bt(w.rotation), Bt(w.position)));
        e.changedStep = step;
        if (flagsChanged) {
            // Trigger or not decides where the entry lives: join again, as a disable and enable
            // do.
            DropOverlaps(e);
            Unregister(e);
            Register(e);
        } else {
            UpdateBounds(e);
        }
    }

    void SyncAll() {
        for (size_t i = 0; i < entries.size(); ++i) Sync(*entries[i]);
    }

    // What a controller's sweep sees: every collider that is (or is becoming) solid.
    void SyncSolids() {
        for (size_t i = 0; i < entries.size(); ++i) {
            ColliderEntry& e = *entries[i];
            if (!e.trigger || !e.collider->params().isTrigger) Sync(e);
        }
    }

    bool Touching(ColliderEntry& a, ColliderEntry& b) {
        TouchTest test;
        world.contactPairTest(&a.object, &b.object, test);
        return test.touching;
    }

    bool WasOverlapping(uint64_t key) const {
        auto it = std::lower_bound(overlaps.begin(), overlaps.end(), key,
                                   [](const Overlap& o, uint64_t k) { return o.key < k; });
        return it != overlaps.end() && it->key == key;
    }

    // Pairs are only ever trigger/mover pairs: each mover asks the trigger tree for the
    // triggers around it; the layers, the exact bounds and then the exact shapes decide.
    void FindOverlaps() {
        current.clear();
        TriggerQuery query;
        query.found = &candidates;
        for (const auto& owned : entries) {
            ColliderEntry* m = owned.get();
            if (!m->mover || !Participates(*m) || m->shapeNow.degenerate) continue;
            candidates.clear();
            triggers.collideTVNoStackAlloc(
                triggers.m_root, btDbvtVolume::FromMM(m->aabbMin, m->aabbMax), treeStack, query);
            for (ColliderEntry* t : candidates) {
                if (t == m || !Participates(*t) || t->shapeNow.degenerate) continue;
                if (&t->collider->gameObject() == &m->collider->gameObject()) continue;
                if (!Collider::Interacts(t->params, m->params) || !BoundsOverlap(*t, *m)) continue;
                ColliderEntry* a = t->serial < m->serial ? t : m;
                ColliderEntry* b = a == t ? m : t;
                const uint64_t key = KeyOf(*a, *b);
                // Neither moved nor changed: the last step's answer still holds.
                const bool unchanged = a->changedStep < step && b->changedStep < step;
                if (unchanged ? WasOverlapping(key) : Touching(*a, *b))
                    current.push_back({key, a, b});
            }
        }
        std::sort(current.begin(), current.end(),
                  [](const Overlap& x, const Overlap& y) { return x.key < y.key; });
        // Two movers that are both triggers find each other twice.
        current.erase(
            std::unique(current.begin(), current.end(),
                        [](const Overlap& x, const Overlap& y) { return x.key == y.key; }),
            current.end());
    }

    void DiffOverlaps() {
        events.clear();
        size_t i = 0, j = 0;
        while (i < overlaps.size() || j < current.size()) {
            if (j == current.size() || (i < overlaps.size() && overlaps[i].key < current[j].key)) {
                const Overlap& o = overlaps[i++];
                // An overlap of a collider being destroyed ends without an exit.
                if (Participates(*o.a) && Participates(*o.b))
                    events.push_back({EventKind::Exit, o.a, o.b});
            } else if (i == overlaps.size() || current[j].key < overlaps[i].key) {
                const Overlap& o = current[j++];
                events.push_back({EventKind::Enter, o.a, o.b});
            } else {
                const Overlap& o = current[j++];
                ++i;
                events.push_back({EventKind::Stay, o.a, o.b});
            }
        }
        for (const Overlap& o : overlaps) o.a->overlaps = o.b->overlaps = 0;
        for (const Overlap& o : current) o.a->overlaps = o.b->overlaps = 0;
        for (const Overlap& o : current) {
            ++o.a->overlaps;
            ++o.b->overlaps;
        }
        overlaps.swap(current);
    }

    void Deliver(EventKind kind, ColliderEntry& receiver, ColliderEntry& other) {
        // Receivers are taken as a snapshot: a handler may add or destroy components.
        const size_t first = receivers.size();
        for (const auto& c : receiver.collider->gameObject().components())
            receivers.emplace_back(c.get());
        Collider& otherCollider = *other.collider;
        for (size_t i = first; i < receivers.size(); ++i) {
            Behaviour* b = receivers[i].get();
            if (!b || !LifecycleAccess::IsLive(*b)) continue;
            switch (kind) {
                case EventKind::Enter:
                    LifecycleAccess::TriggerEnter(*b, otherCollider);
                    break;
                case EventKind::Stay:
                    LifecycleAccess::TriggerStay(*b, otherCollider);
                    break;
                case EventKind::Exit:
                    LifecycleAccess::TriggerExit(*b, otherCollider);
                    break;
            }
        }
        receivers.resize(first);
    }

    void Dispatch() {
        dispatching = true;
        for (size_t i = 0; i < events.size(); ++i) {
            const Event ev = events[i];
            // A collider that left the world or is being destroyed takes part in no further
            // event of this step. Once begun, an event reaches both objects.
            if (!Participates(*ev.a) || !Participates(*ev.b)) continue;
            ColliderEntry& first = (ev.a->trigger || !ev.b->trigger) ? *ev.a : *ev.b;
            ColliderEntry& second = &first == ev.a ? *ev.b : *ev.a;
            Deliver(ev.kind, first, second);
            Deliver(ev.kind, second, first);
        }
        events.clear();
        dispatching = false;
        graveyard.clear();
    }
};

// --- Colliders joining and leaving ---------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : m_impl(std::make_unique<Impl>()) {
    // The collider lines of the world-line view; only a runtime that has a world draws them.
    AddDebugLineSource([](Runtime& rt, DebugLineList& out) {
        if (const PhysicsWorld* world = rt.Find<PhysicsWorld>()) {
            const DebugLineList lines = ColliderDebugLines(*world);
            out.insert(out.end(), lines.begin(), lines.end());
        }
    });
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Current() {
    return Runtime::Current().Get<PhysicsWorld>();
}

void PhysicsWorld::Prepare() {
    SharedConfiguration();
}

void PhysicsWorld::Add(Collider& collider) {
    if (collider.m_entry) return;
    Impl& impl = *m_impl;
    auto owned = std::make_unique<ColliderEntry>();
    ColliderEntry& e = *owned;
    e.collider = &collider;
    e.serial = ++impl.nextSerial;
    e.controller = dynamic_cast<CharacterController*>(&collider) != nullptr;
    e.params = collider.params();
    e.shapeNow = collider.worldShape();
    e.shape = MakeShape(e.shapeNow);
    e.transformVersion = collider.transform().worldVersion();
    e.changedStep = impl.step;  // new: tested, never taken from the last answer
    e.object.setCollisionShape(e.shape.get());
    e.object.setWorldTransform(btTransform(Bt(e.shapeNow.rotation), Bt(e.shapeNow.position)));
    e.object.setUserPointer(&e);
    e.object.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    e.index = impl.entries.size();
    impl.Register(e);
    collider.m_entry = &e;
    impl.entries.push_back(std::move(owned));
}

void PhysicsWorld::Remove(Collider& collider) {
    ColliderEntry* e = collider.m_entry;
    if (!e) return;
    Impl& impl = *m_impl;
    collider.m_entry = nullptr;
    impl.DropOverlaps(*e);
    impl.Unregister(*e);
    e->removed = true;
    const size_t index = e->index;
    std::unique_ptr<ColliderEntry> owned = std::move(impl.entries[index]);
    if (index + 1 < impl.entries.size()) {
        impl.entries[index] = std::move(impl.entries.back());
        impl.entries[index]->index = index;
    }
    impl.entries.pop_back();
    // Events of this step may still point at the entry; it goes once they are sent.
    if (impl.dispatching) impl.graveyard.push_back(std::move(owned));
}

// --- The fixed step: moves, overlaps and their events --------------------------------------------

void PhysicsWorld::FixedStep(float) {
    Impl& impl = *m_impl;
    assert(!impl.dispatching && "FixedStep called from inside a trigger event");
    impl.SyncAll();
    impl.FindOverlaps();
    impl.DiffOverlaps();
    // Counted before the events: what a handler moves or enables belongs to the next step.
    ++impl.step;
    impl.Dispatch();
}

Vec3 PhysicsWorld::MoveController(CharacterController& controller, const Vec3& displacement,
                                  CollisionFlags& flags) {
    flags = CollisionFlags::None;
    Impl& impl = *m_impl;
    if (!controller.m_entry) return Vec3(0.0f);
    // Colliders moved or switched on since the step block this move already.
    impl.SyncSolids();
    const ColliderEntry& self = *controller.m_entry;
    const WorldShape w = controller.worldShape();
    btCapsuleShape capsule(w.radius, 2.0f * w.halfHeight);
    const Vec3 start = w.position;
    Vec3 pos = start;

    // 1. Out of anything solid that appeared around the capsule.
    btCollisionObject probe;
    probe.setCollisionShape(&capsule);
    for (int i = 0; i < kMaxRecoveries; ++i) {
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(pos)));
        PenetrationTest test(probe, self);
        impl.world.contactTest(&probe, test);
        if (test.deepest <= 0.0f) break;
        pos += test.push * 1.0001f;
    }

    // 2. Sweep and slide. The sweep reaches `skin` further than the move, so that a move
    //    ending just short of a surface still keeps its clearance. A second surface turns the
    //    slide into the crease of both.
    const float skin = controller.skinWidth();
    Vec3 remaining = displacement;
    Vec3 lastNormal{0.0f};
    for (int i = 0; i < kMaxSlides; ++i) {
        const float len = glm::length(remaining);
        if (len < 1e-6f) break;
        const Vec3 dir = remaining / len;
        const btVector3 from = Bt(pos), to = Bt(pos + dir * (len + skin));
        SweepTest test(from, to, self);
        impl.world.convexSweepTest(&capsule, btTransform(btQuaternion::getIdentity(), from),
                                   btTransform(btQuaternion::getIdentity(), to), test, 0.0f);
        const Vec3 n = test.hasHit() ? glm::normalize(Glm(test.m_hitNormalWorld)) : Vec3(0.0f);
        // Stop `skin` short of the surface, measured along its normal.
        const float approach = -glm::dot(dir, n);
        const float travel =
            test.hasHit() ? test.m_closestHitFraction * (len + skin) - skin / approach : len;
        if (travel >= len) {
            pos += remaining;
            break;
        }
        flags = flags | Classify(n);
        const Vec3 target = pos + remaining;
        pos += dir * std::max(0.0f, travel);
        Vec3 slide = target - pos;
        slide -= n * glm::dot(slide, n);
        if (glm::dot(lastNormal, lastNormal) > 0.0f && glm::dot(slide, lastNormal) < 0.0f) {
            const Vec3 crease = glm::cross(lastNormal, n);
            const float creaseLen = glm::length(crease);
            slide = creaseLen > 1e-4f ? crease * (glm::dot(slide, crease) / (creaseLen * creaseLen))
                                      : Vec3(0.0f);
        }
        lastNormal = n;
        remaining = slide;
    }

    const Vec3 moved = pos - start;
    if (glm::dot(moved, moved) > 0.0f) {
        Transform& t = controller.transform();
        t.SetPosition(t.position() + moved);
    }
    return moved;
}

// --- Counts, for tests and benchmarks ------------------------------------------------------------

size_t PhysicsWorld::colliderCount() const {
    return m_impl->entries.size();
}

size_t PhysicsWorld::overlapCount() const {
    return m_impl->overlaps.size();
}

int64_t PhysicsWorld::stepCount() const {
    return m_impl->step;
}

std::vector<Collider*> PhysicsWorld::colliders() const {
    std::vector<ColliderEntry*> sorted;
    for (const auto& e : m_impl->entries) sorted.push_back(e.get());
    std::sort(sorted.begin(), sorted.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return a->serial < b->serial; });
    std::vector<Collider*> out;
    out.reserve(sorted.size());
    for (ColliderEntry* e : sorted) out.push_back(e->collider);
    return out;
}

int PhysicsWorld::overlapCountOf(const Collider& collider) const {
    return collider.m_entry ? collider.m_entry->overlaps : 0;
}

}  // namespace engine
