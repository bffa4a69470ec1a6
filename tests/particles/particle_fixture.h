// Shared set-up of the particle tests: an empty world (no emitters, no batches) around every test,
// and a template pivot that the emitters copy.
#pragma once

#include <gtest/gtest.h>

#include "core/global.h"
#include "core/pivot.h"
#include "effects/particle_batch.h"
#include "effects/particle_emitter.h"

namespace lumo::test {

class ParticleTest : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset() {
        Global::ClearWorld(1, 0, 0);
        EXPECT_TRUE(ParticleEmitter::emitter_list.empty());
        EXPECT_TRUE(ParticleBatch::batch_list.empty());
    }

    // A hidden pivot: what the emitter copies (each copy is shown).
    static Pivot* Template() {
        Pivot* p = Pivot::CreatePivot();
        p->HideEntity();
        return p;
    }

    static void Updates(int n) {
        for (int i = 0; i < n; ++i) Global::UpdateWorld();
    }
};

} // namespace lumo::test
