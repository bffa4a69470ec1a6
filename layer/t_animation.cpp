// TAnimation: forwarding to the engine's animation entry points.
#include "layer/t_animation.h"

#include "flat/casts.h"
#include "flat/entry_points.h"
#include "layer/t_mesh.h"

namespace lumo {

using namespace flat;

// The handle is turned into its engine entity, which MeshOf then narrows to the mesh the engine
// step takes.
void TAnimation::AnimateMesh3(const Ref<TEntity>& ent1) {
    AnimationAnimateMesh3_(MeshOf(TEntity::GetInstance(ent1)));
}

// The frame and its range are forwarded as given; no clamping or ordering check happens here.
void TAnimation::AnimateMesh(const Ref<TEntity>& ent1, float framef, int start_frame, int end_frame) {
    AnimationAnimateMesh_(MeshOf(TEntity::GetInstance(ent1)), framef, start_frame, end_frame);
}

void TAnimation::AnimateMesh2(const Ref<TEntity>& ent1, float framef, int start_frame, int end_frame) {
    AnimationAnimateMesh2_(MeshOf(TEntity::GetInstance(ent1)), framef, start_frame, end_frame);
}

// A TMesh handle is accepted where a TEntity one is expected because Ref converts from derived to
// base.
void TAnimation::VertexDeform(const Ref<TMesh>& ent) {
    AnimationVertexDeform_(MeshOf(TEntity::GetInstance(ent)));
}

} // namespace lumo
