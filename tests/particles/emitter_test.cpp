// Particle emitters: the emission interval, particle life and the particle function, hidden
// emitters, the motion of particles from a turned emitter, copies and frees, and an emitter
// list, template or particle that changes under the emitter's feet.
#include <climits>
#include <cmath>
#include <vector>

#include "core/entity.h"
#include "particle_fixture.h"

namespace lumo::test {
namespace {

// Drives particle emitters through whole world updates and checks what is left: the particles and
// their lives, the emitter list and the entity count. An interval of 0 makes an emitter emit on
// the next update, and EmitterRate(0) then stops it, so a test can follow a single particle. In
// the update that makes it, a particle is already moved, handed to the particle function and aged
// once. The callbacks work on namespace variables that outlive a test, so the tests that rely on
// them set or clear them.
struct IntervalCase {
    float rate;
    std::vector<int> emitting_updates; // of the first twelve, counting from 1
};

// An interval of n lets n updates pass and emits on the one after. Rate 0.5 gives 1 / 0.5 = 2, so
// updates 3, 6, 9 and 12 emit; rate 2 gives 1 / 2, cut to 0, and each update emits.
TEST_F(ParticleTest, RateSetsTheUpdatesThatEmit) {
    const IntervalCase cases[] = {
        {1.0f, {2, 4, 6, 8, 10, 12}},
        {0.5f, {3, 6, 9, 12}},
        {0.25f, {5, 10}},
        {2.0f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}, // an interval of 0 updates
        {0.0f, {}},
        {std::nanf(""), {}},
    };
    for (const IntervalCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate);
        Reset();
        ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(Template(), nullptr);
        e->EmitterRate(c.rate);
        // Longer than the twelve updates: if particles ended meanwhile, the size could stay level
        // although one was emitted.
        e->EmitterParticleLife(100);
        std::vector<int> emitted;
        for (int u = 1; u <= 12; ++u) {
            const std::size_t before = e->particles.size();
            Global::UpdateWorld();
            if (e->particles.size() > before) emitted.push_back(u);
        }
        EXPECT_EQ(emitted, c.emitting_updates);
    }
}

// The interval is the reciprocal cut toward zero: 1 / 0.3 = 3.33 gives 3. Converting 1e12 to int
// unclamped would be undefined in C++. Negative zero is a case of its own: its reciprocal is minus
// infinity, yet the longest wait, INT_MAX, is expected.
TEST_F(ParticleTest, RateIntervalsBeyondTheIntRangeAreClamped) {
    ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(Template(), nullptr);
    const struct {
        float rate;
        int interval;
    } cases[] = {{0.3f, 3},          {-0.5f, -2},      {1e-12f, INT_MAX},
                 {-1e-12f, INT_MIN}, {-0.0f, INT_MAX}, {INFINITY, 0}};
    for (const auto& c : cases) {
        e->EmitterRate(c.rate);
        EXPECT_EQ(e->rate, c.interval) << "rate " << c.rate;
    }
}

std::vector<int> lives_seen;
int RecordLife(Entity*, int life) {
    lives_seen.push_back(life);
    return 0;
}

// The function runs in updates 1 to 3 with lives 3, 2 and 1. After the third the particle has life
// 0 but is still listed; the fourth frees it without another call.
TEST_F(ParticleTest, ParticleSeesItsLivesAndIsFreedOnTheNextUpdate) {
    Pivot* tmpl = Template();
    ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(tmpl, nullptr);
    const std::size_t entities = Entity::entity_list.size();
    const std::size_t top = Global::Root()->child_list.size();
    // The field holds the interval while EmitterRate takes a rate, so 0 means opposite things in
    // the two.
    e->rate = 0; // emits on the next update ...
    e->EmitterParticleLife(3);
    e->EmitterParticleFunction(RecordLife);
    lives_seen.clear();
    Global::UpdateWorld();
    e->EmitterRate(0); // ... and never again
    ASSERT_EQ(e->particles.size(), 1u);
    Entity* p = e->particles[0].ent;
    // The template is hidden, so this holds only if the emitter shows its copy.
    EXPECT_EQ(p->hide, 0);
    EXPECT_EQ(Global::Root()->child_list.size(), top + 1); // a copy under the root
    Updates(2);
    EXPECT_EQ(lives_seen, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(e->particles.size(), 1u);
    Global::UpdateWorld();
    EXPECT_EQ(lives_seen.size(), 3u);
    EXPECT_TRUE(e->particles.empty());
    EXPECT_EQ(Entity::entity_list.size(), entities);
    EXPECT_EQ(Global::Root()->child_list.size(), top);
}

// No lifetime is set, so the default of 0 applies. A particle with no life left is freed before
// the function would be called, hence no lives are recorded.
TEST_F(ParticleTest, LifetimeZeroIsFreedInTheUpdateThatMadeIt) {
    ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(Template(), nullptr);
    const std::size_t entities = Entity::entity_list.size();
    e->rate = 0;
    e->EmitterParticleFunction(RecordLife);
    lives_seen.clear();
    Updates(3);
    EXPECT_TRUE(e->particles.empty());
    EXPECT_TRUE(lives_seen.empty());
    EXPECT_EQ(Entity::entity_list.size(), entities);
}

// Life goes from 3 to 2 while the emitter is shown and to 1 while it is hidden. The interval stays
// 0 throughout, so hiding alone keeps the list at one particle.
TEST_F(ParticleTest, HiddenEmitterEmitsNothingButMovesAndAgesItsParticles) {
    ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(Template(), nullptr);
    e->rate = 0;
    e->EmitterParticleLife(3);
    Global::UpdateWorld();
    ASSERT_EQ(e->particles.size(), 1u);
    Entity* p = e->particles[0].ent;
    e->HideEntity();
    Global::UpdateWorld();
    EXPECT_EQ(e->particles.size(), 1u);
    EXPECT_EQ(e->particles[0].life, 1);
    EXPECT_FLOAT_EQ(p->pz, 2.0f); // speed 1 along z, two updates
    Updates(2);
    EXPECT_TRUE(e->particles.empty());
}

struct TurnCase {
    float pitch, yaw;
    float variance;
};

// p(k) = start + k * v0 + g * k (k + 1) / 2 with v0 the emitter's turned z axis times the speed and
// g the per-update change, which is not turned.
TEST_F(ParticleTest, ParticlesFollowTheClosedFormFromATurnedEmitter) {
    const TurnCase cases[] = {{0, 0, 0}, {0, 90, 0}, {30, -45, 0}, {-60, 135, 0}};
    const float speed = 0.5f, g[3] = {0.0f, -0.1f, 0.02f}, start[3] = {1, 2, 3};
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " yaw " << c.yaw);
        Reset();
        ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(Template(), nullptr);
        e->PositionEntity(start[0], start[1], start[2]);
        e->RotateEntity(c.pitch, c.yaw, 0);
        e->rate = 0;
        e->EmitterParticleLife(50);
        e->EmitterParticleSpeed(speed);
        e->EmitterVector(g[0], g[1], g[2]);
        Entity::TFormVector(0, 0, speed, e, nullptr);
        // Copied at once, since the transform results are static and the next transform overwrites
        // them.
        const float v0[3] = {Entity::TFormedX(), Entity::TFormedY(), Entity::TFormedZ()};
        Global::UpdateWorld();
        e->EmitterRate(0);
        Entity* p = e->particles.at(0).ent;
        // The emitting update has already moved the particle once, so k starts at 1. The velocity
        // takes up g before each move: two updates add v0 + g and v0 + 2g, and 2 * 3 / 2 = 3 times
        // g. Unturned, that gives y = 2 - 0.3 = 1.7 and z = 3 + 1 + 0.06 = 4.06.
        for (int k = 1; k <= 6; ++k) {
            const float fk = float(k);
            const float want[3] = {start[0] + fk * v0[0] + g[0] * fk * (fk + 1) / 2,
                                   start[1] + fk * v0[1] + g[1] * fk * (fk + 1) / 2,
                                   start[2] + fk * v0[2] + g[2] * fk * (fk + 1) / 2};
            EXPECT_NEAR(p->EntityX(1), want[0], 1e-4f) << "update " << k;
            EXPECT_NEAR(p->EntityY(1), want[1], 1e-4f) << "update " << k;
            EXPECT_NEAR(p->EntityZ(1), want[2], 1e-4f) << "update " << k;
            Global::UpdateWorld();
        }
    }
}

// A variance of 2 moves each component by at most 1 to either side: vx and vy around 0, vz around
// the default speed of 1.
TEST_F(ParticleTest, VarianceSpreadsTheStartVelocityWithinItsRange) {
    ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(Template(), nullptr);
    e->rate = 0;
    e->EmitterParticleLife(100);
    e->EmitterVariance(2.0f);
    Updates(40);
    bool spread = false;
    for (const Particle& p : e->particles) {
        EXPECT_LE(std::fabs(p.vx), 1.0f);
        EXPECT_LE(std::fabs(p.vy), 1.0f);
        EXPECT_GE(p.vz, 0.0f);
        EXPECT_LE(p.vz, 2.0f);
        // Without this, a variance that had no effect would pass the range checks.
        spread = spread || p.vx != e->particles[0].vx;
    }
    EXPECT_TRUE(spread);
}

// Three updates at interval 2 give the source one particle, so the copy's empty list and zero
// frame count show that this state is not carried over.
TEST_F(ParticleTest, CopySharesTemplateAndSettingsButNoParticles) {
    Pivot* tmpl = Template();
    Pivot* parent = Pivot::CreatePivot();
    ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(tmpl, nullptr);
    e->EmitterRate(0.5f);
    e->EmitterParticleLife(7);
    e->EmitterVector(1, 2, 3);
    e->EmitterVariance(0.25f);
    e->EmitterParticleSpeed(4);
    e->EmitterParticleFunction(RecordLife);
    Updates(3);
    ASSERT_EQ(e->particles.size(), 1u);
    auto* c = dynamic_cast<ParticleEmitter*>(e->CopyEntity(parent));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->class_name, "Emitter");
    EXPECT_EQ(c->GetParent(), parent);
    EXPECT_EQ(ParticleEmitter::emitter_list, (std::vector<ParticleEmitter*>{e, c}));
    EXPECT_EQ(c->particle, tmpl);
    EXPECT_EQ(c->rate, 2);
    EXPECT_EQ(c->lifetime, 7);
    EXPECT_EQ(c->vector_y, 2.0f);
    EXPECT_EQ(c->variance, 0.25f);
    EXPECT_EQ(c->speed, 4.0f);
    EXPECT_EQ(c->particle_function, &RecordLife);
    EXPECT_TRUE(c->particles.empty());
    EXPECT_EQ(c->frame_count, 0);
}

TEST_F(ParticleTest, FreeingAnEmitterFreesItsParticlesButNotItsTemplate) {
    Pivot* tmpl = Template();
    // Counted before the emitter exists: reaching this number again means that the emitter and its
    // four particles are gone and the template is not.
    const std::size_t entities = Entity::entity_list.size();
    ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(tmpl, nullptr);
    e->rate = 0;
    e->EmitterParticleLife(10);
    Updates(4);
    EXPECT_EQ(e->particles.size(), 4u);
    e->FreeEntity();
    EXPECT_TRUE(ParticleEmitter::emitter_list.empty());
    EXPECT_EQ(Entity::entity_list.size(), entities);
    EXPECT_EQ(Entity::entity_list.back(), tmpl);
}

TEST_F(ParticleTest, EmitterWithoutTemplateEmitsNothing) {
    ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(nullptr, nullptr);
    const std::size_t entities = Entity::entity_list.size();
    e->rate = 0;
    Updates(3);
    EXPECT_TRUE(e->particles.empty());
    EXPECT_EQ(Entity::entity_list.size(), entities);
}

// The emitters share one template, and both must drop the pointer or a later emission would copy a
// freed entity. The live particle is a separate copy and ages on from 2 to 1.
TEST_F(ParticleTest, FreedTemplateIsForgottenAndLiveParticlesCarryOn) {
    Pivot* tmpl = Template();
    ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(tmpl, nullptr);
    ParticleEmitter* other = ParticleEmitter::CreateParticleEmitter(tmpl, nullptr);
    e->rate = 0;
    e->EmitterParticleLife(3);
    Global::UpdateWorld();
    tmpl->FreeEntity();
    EXPECT_EQ(e->particle, nullptr);
    EXPECT_EQ(other->particle, nullptr);
    Global::UpdateWorld();
    EXPECT_EQ(e->particles.size(), 1u);
    EXPECT_EQ(e->particles[0].life, 1);
    Updates(3);
    EXPECT_TRUE(e->particles.empty());
}

// Freeing a particle the function was handed: the emitter drops it rather than freeing it again.
int FreeIt(Entity* ent, int) {
    ent->FreeEntity();
    return 0;
}

// Life 5 outlasts the three updates, so the function's free is what empties the list, within the
// update that made the particle.
TEST_F(ParticleTest, ParticleFreedByTheFunctionIsDropped) {
    ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(Template(), nullptr);
    const std::size_t entities = Entity::entity_list.size();
    e->rate = 0;
    e->EmitterParticleLife(5);
    e->EmitterParticleFunction(FreeIt);
    Updates(3);
    EXPECT_TRUE(e->particles.empty());
    EXPECT_EQ(Entity::entity_list.size(), entities);
}

// ClearWorld frees the root's children first to last: here the particles come before the emitter
// (parented under a pivot made after them).
TEST_F(ParticleTest, ClearWorldReachingParticlesBeforeTheirEmitter) {
    ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(Template(), nullptr);
    e->rate = 0;
    e->EmitterParticleLife(10);
    Updates(3);
    // The pivot is the root's newest child, so moving the emitter under it places the emitter
    // behind its three particles.
    e->EntityParent(Pivot::CreatePivot(), 1);
    Global::ClearWorld(1, 0, 0);
    EXPECT_TRUE(ParticleEmitter::emitter_list.empty());
    EXPECT_TRUE(Global::Root()->child_list.empty());
}

// The template is itself an emitter: every particle is a new emitter, made during the walk. It
// starts at the next update; with lifetime 0 it is freed in the same walk.
TEST_F(ParticleTest, EmittersMadeOrFreedDuringTheWalk) {
    // With life 5, inner, outer and one particle make 3 emitters, then 4. With life 0 each
    // particle is gone before its update ends, and 2 remain.
    const struct {
        int lifetime;
        std::size_t emitters_after_one, emitters_after_two;
    } cases[] = {{0, 2, 2}, {5, 3, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "lifetime " << c.lifetime);
        Reset();
        ParticleEmitter* inner = ParticleEmitter::CreateParticleEmitter(Template(), nullptr);
        // The copies take over this interval and emit nothing, so outer alone adds emitters.
        inner->EmitterRate(0);
        inner->HideEntity();
        ParticleEmitter* outer = ParticleEmitter::CreateParticleEmitter(inner, nullptr);
        outer->rate = 0;
        outer->EmitterParticleLife(c.lifetime);
        Global::UpdateWorld();
        ASSERT_EQ(ParticleEmitter::emitter_list.size(), c.emitters_after_one);
        for (ParticleEmitter* e : ParticleEmitter::emitter_list) {
            ASSERT_NE(e, nullptr);
            if (e != inner && e != outer) {
                EXPECT_EQ(e->frame_count, 0) << "updated in the walk that made it";
            }
        }
        Global::UpdateWorld();
        EXPECT_EQ(ParticleEmitter::emitter_list.size(), c.emitters_after_two);
    }
}

// A particle function that frees an emitter later in the list: that one is skipped, not visited.
ParticleEmitter* victim = nullptr;
// The function runs again for each live particle on later updates; clearing victim keeps it from
// being freed twice.
int FreeVictim(Entity*, int) {
    if (victim) victim->FreeEntity();
    victim = nullptr;
    return 0;
}

// The free happens while the walk is at the first of three emitters. The frame count of last would
// stay 0 if removing victim made the walk pass over it too.
TEST_F(ParticleTest, EmitterFreedDuringTheWalkIsSkipped) {
    ParticleEmitter* first = ParticleEmitter::CreateParticleEmitter(Template(), nullptr);
    first->rate = 0;
    first->EmitterParticleLife(5);
    first->EmitterParticleFunction(FreeVictim);
    victim = ParticleEmitter::CreateParticleEmitter(Template(), nullptr);
    victim->rate = 0;
    victim->EmitterParticleLife(5);
    ParticleEmitter* last = ParticleEmitter::CreateParticleEmitter(Template(), nullptr);
    Global::UpdateWorld();
    EXPECT_EQ(ParticleEmitter::emitter_list, (std::vector<ParticleEmitter*>{first, last}));
    EXPECT_EQ(last->frame_count, 1);
}

// A particle function that frees its own emitter (directly or through the emitter's parent) in
// the middle of the emitter's update, after an older particle has ended in the same update.
Entity* doomed = nullptr;
// Clearing doomed before the free makes later calls return at once.
int FreeDoomedAtLifeOne(Entity*, int life) {
    if (life != 1 || !doomed) return 0;
    Entity* ent = doomed;
    doomed = nullptr;
    ent->FreeEntity();
    return 0;
}

TEST_F(ParticleTest, EmitterFreedByItsOwnParticleFunction) {
    for (const bool through_parent : {false, true}) {
        SCOPED_TRACE(through_parent ? "parent freed" : "emitter freed");
        Reset();
        Pivot* tmpl = Template();
        const std::size_t entities = Entity::entity_list.size();
        Pivot* holder = through_parent ? Pivot::CreatePivot() : nullptr;
        ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(tmpl, holder);
        ParticleEmitter* other = ParticleEmitter::CreateParticleEmitter(tmpl, nullptr);
        e->rate = 0;
        e->EmitterParticleLife(2);
        e->EmitterParticleFunction(FreeDoomedAtLifeOne);
        // The first particle has been called with 2 and 1, the second with 2; doomed is still
        // null, so nothing was freed.
        Updates(2); // particles of life 0 and 1 left
        ASSERT_EQ(e->particles.size(), 2u);
        doomed = through_parent ? static_cast<Entity*>(holder) : e;
        // From here on e points to a freed emitter, so the checks read the list and other instead.
        Global::UpdateWorld(); // the oldest ends, the next one's function frees the emitter
        EXPECT_EQ(doomed, nullptr);
        EXPECT_EQ(ParticleEmitter::emitter_list, (std::vector<ParticleEmitter*>{other}));
        // After three updates a count of 1 means that it went back to 0 on the way, when other
        // emitted.
        EXPECT_EQ(other->frame_count, 1) << "the next emitter is still updated";
        other->FreeEntity();
        // The count was taken before holder was made, so holder must be gone as well.
        EXPECT_EQ(Entity::entity_list.size(), entities);
        Updates(2);
    }
}

} // namespace
} // namespace lumo::test
