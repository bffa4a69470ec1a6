// TAnimation: the engine's animation steps run on a mesh handle; a type without objects.
#pragma once

#include "layer/ref.h"

namespace lumo {

class TEntity;
class TMesh;

class TAnimation {
  public:
    static void AnimateMesh3(const Ref<TEntity>& ent1);
    static void AnimateMesh(const Ref<TEntity>& ent1, float framef, int start_frame, int end_frame);
    static void AnimateMesh2(const Ref<TEntity>& ent1, float framef, int start_frame, int end_frame);
    static void VertexDeform(const Ref<TMesh>& ent);
};

} // namespace lumo
