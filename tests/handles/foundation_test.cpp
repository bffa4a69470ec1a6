// What every handle family relies on: a copy keeps its source's handle type, a retired handle's
// fields reach no freed memory, texts and growable arrays are read where the engine keeps them now,
// and a free retires exactly the descendants the engine frees.
#include <string>

#include "core/entity.h"
#include "flat/flat.h"
#include "handle_fixture.h"

namespace lumo::test {
namespace {

using FoundationTest = HandleTest;

TEST_F(FoundationTest, ACopyHasItsSourcesType) {
    const Ref<TEntity> sources[] = {TPivot::CreatePivot(), TCamera::CreateCamera(), TLight::CreateLight(1),
                                    TMesh::CreateCube()};
    for (const Ref<TEntity>& src : sources) {
        const Ref<TEntity> copy = src->CopyEntity();
        ASSERT_TRUE(copy);
        EXPECT_EQ(typeid(*copy), typeid(*src)) << src->class_name.get();
        EXPECT_NE(copy->instance, src->instance);
    }
    EXPECT_TRUE(MirrorsMatchEngine());
}

TEST_F(FoundationTest, RetiredFieldsReadZeroAndWriteNothingTheEngineHolds) {
    const Ref<TCamera> cam = TCamera::CreateCamera();
    const Ref<TMesh> cube = TMesh::CreateCube();
    cube->PositionEntity(1, 2, 3);
    float* engine_px = cube->px;
    cam->FreeEntity();
    cube->FreeEntity();
    for (float* p : {cube->px, cube->min_x, cam->zoom, cam->fog_r, cam->mod_mat}) {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(*p, 0.0f);
    }
    EXPECT_NE(cube->px, engine_px);
    EXPECT_EQ(cam->mod_mat[15], 0.0f); // a matrix-wide stand-in
    *cube->px = 5;                     // reaches only the stand-in (the sanitizer build checks)
    EXPECT_EQ(*cube->order, 0);
    EXPECT_EQ(cube->name.get(), nullptr);
    EXPECT_EQ(cube->anim_seqs_last[0], 0);
}

TEST_F(FoundationTest, TextsAndArraysFollowTheEngine) {
    const Ref<TMesh> cube = TMesh::CreateCube();
    const std::string long_name(100, 'n');
    flat::NameEntity(cube->instance, long_name.c_str());
    EXPECT_EQ(std::string(cube->name), long_name);
    flat::NameEntity(cube->instance, "short");
    EXPECT_STREQ(cube->name, "short");
    const Entity* e = cube->instance;
    for (int n = 0; n < 6; ++n) {
        const int seq = flat::AddAnimSeq(cube->instance, 10 * (n + 1));
        ASSERT_EQ(cube->anim_seqs_last.get(), e->anim_seqs_last.data()) << n; // the array grew
        EXPECT_EQ(cube->anim_seqs_last[seq], e->anim_seqs_last[std::size_t(seq)]);
        EXPECT_EQ(cube->anim_seqs_first[seq], e->anim_seqs_first[std::size_t(seq)]);
    }
}

TEST_F(FoundationTest, AFreeRetiresWhatTheEngineFreesAndNothingElse) {
    const Ref<TPivot> p1 = TPivot::CreatePivot();
    const Ref<TPivot> p2 = TPivot::CreatePivot();
    const Ref<TPivot> c = TPivot::CreatePivot(p1);
    const Ref<TPivot> grandchild = TPivot::CreatePivot(c);
    c->EntityParent(p2);
    p1->FreeEntity();
    EXPECT_EQ(c->exists, 1);
    EXPECT_EQ(grandchild->exists, 1);
    EXPECT_EQ(c->GetParent().get(), p2.get());
    EXPECT_EQ(c->parent.get(), p1.get()); // the mirror member keeps the parent of the binding
    EXPECT_TRUE(MirrorsMatchEngine());
    p2->FreeEntity();
    EXPECT_EQ(c->exists, 0);
    EXPECT_EQ(grandchild->exists, 0);
    EXPECT_TRUE(MirrorsMatchEngine());
}

TEST_F(FoundationTest, AFreeAfterAPushBackRetiresTheMovedChildWithItsNewParent) {
    const Ref<TPivot> p1 = TPivot::CreatePivot();
    const Ref<TPivot> p2 = TPivot::CreatePivot();
    const Ref<TPivot> c = TPivot::CreatePivot(p1);
    p2->ListPushBack(p2->child_list, c);
    p1->FreeEntity();
    EXPECT_EQ(c->exists, 1);
    EXPECT_TRUE(MirrorsMatchEngine());
    p2->FreeEntity();
    EXPECT_EQ(c->exists, 0);
    EXPECT_TRUE(MirrorsMatchEngine());
}

} // namespace
} // namespace lumo::test
