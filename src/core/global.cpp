// Global: the root pivot, the ambient light, the collision rules and the per-mesh animation step.
#include "core/global.h"

#include <cstdio>

#include "core/animation.h"
#include "core/collision_pair.h"
#include "core/entity.h"
#include "core/mesh.h"
#include "core/pivot.h"

namespace lumo {

// Keeps the engine-wide settings, the list of collision rules and the control of entity animation.
// For each animated entity, UpdateEntityAnim first lets AdvanceAnim move the entity's own
// animation fields on and describe a pose, then hands that pose to Animation if the entity is a
// mesh. Global::anim_speed scales every step, so it has to be set before the entities are
// advanced.
bool CompareEntityOrder(const Entity* a, const Entity* b) { return a->order > b->order; }

Entity* Global::Root() {
    // Made on first use, so callers get a root whatever the order of start-up.
    if (!root_ent) root_ent = new Pivot;
    return root_ent;
}

bool Global::BeforeGraphics3D(const char* command) {
    if (graphics3d_done) return false;
    std::fprintf(stderr, "%s: Graphics3D must come first\n", command);
    return true;
}

void Global::ResetSettings() {
    width = 640, height = 480;
    mode = depth = rate = 0;
    ambient_red = ambient_green = ambient_blue = 0.5f;
    ambient_shader = nullptr;
    vbo_enabled = 1;
    vbo_min_tris = 0;
    Shadows_enabled = 0;
    anim_speed = 1.0f;
    fog_enabled = 0;
    camera_in_use = nullptr;
    alpha_enable = blend_mode = fx1 = fx2 = -1;
}

// Takes 0..255 and stores it divided by 255 without clamping: 127.5 becomes 0.5.
void Global::AmbientLight(float r, float g, float b) {
    ambient_red = r / 255.0f;
    ambient_green = g / 255.0f;
    ambient_blue = b / 255.0f;
}

// One rule per ordered pair of types: a repeated call rewrites the existing rule, while (1, 2) and
// (2, 1) are separate. The list keeps the returned object, which ClearCollisions deletes.
CollisionPair* Global::Collisions(int src_type, int des_type, int col_method, int response) {
    for (CollisionPair* pair : CollisionPair::cp_list) {
        if (pair->src_type == src_type && pair->des_type == des_type) {
            pair->col_method = col_method;
            pair->response = response;
            return pair;
        }
    }
    CollisionPair* pair = new CollisionPair;
    pair->src_type = src_type;
    pair->des_type = des_type;
    pair->col_method = col_method;
    pair->response = response;
    CollisionPair::cp_list.push_back(pair);
    return pair;
}

void Global::ClearCollisions() {
    for (CollisionPair* pair : CollisionPair::cp_list) delete pair;
    CollisionPair::cp_list.clear();
}

namespace {

// Rules still set when the program ends go with the other statics (the list holds them by plain
// pointer, so its own destructor would drop them unfreed).
struct RulesAtExit {
    ~RulesAtExit() { Global::ClearCollisions(); }
} rules_at_exit;

} // namespace

// Any entity's animation state advances; only a mesh is posed.
void Global::UpdateEntityAnim(Entity* ent) {
    if (!ent) return;
    const AnimStep step = AdvanceAnim(*ent);
    Mesh* mesh = step.kind == AnimStep::none ? nullptr : dynamic_cast<Mesh*>(ent);
    if (!mesh) return;
    switch (step.kind) {
    case AnimStep::frame:
        Animation::AnimateMesh(mesh, step.time, step.first, step.last);
        break;
    case AnimStep::blend:
        Animation::AnimateMesh2(mesh, step.time, step.first, step.last);
        break;
    case AnimStep::bones:
        Animation::AnimateMesh3(mesh);
        break;
    case AnimStep::none:
        break;
    }
}

AnimStep Global::AdvanceAnim(Entity& m) {
    AnimStep pose;
    if (!m.anim || m.anim_update != 1) return pose;
    // The sequence number is writable from outside; an unknown one animates nothing.
    if (!m.ValidSeq(m.anim_seq)) return pose;
    const int first = m.anim_seqs_first[m.anim_seq];
    const int last = m.anim_seqs_last[m.anim_seq];
    const float step = m.anim_speed * anim_speed;
    pose.first = first;
    pose.last = last;

    // Transition: anim_time runs from 0 towards 1 as the blend factor.
    if (m.anim_trans > 0) {
        --m.anim_trans;
        const bool final_step = m.anim_trans == 1;
        if (m.anim_trans > 0) {
            // Divides what remains to 1 by the blends left, giving even steps. With anim_trans 4
            // at the start, three updates blend at 1/3, 2/3 and 1.
            m.anim_time += (1 - m.anim_time) / static_cast<float>(m.anim_trans);
            pose.kind = AnimStep::blend;
            pose.time = m.anim_time;
            // pose.time is already copied, so this last blend still uses 1 while the sequence is
            // set to begin at its first frame.
            if (final_step) m.anim_time = static_cast<float>(first);
            return pose;
        }
        // A one-frame transition has no blend step: the sequence simply starts at its first frame.
        m.anim_time = static_cast<float>(first);
    }

    // Returns before the switch, so anim_time does not move in this mode.
    if (m.anim_mode == 4) {
        pose.kind = AnimStep::bones;
        pose.time = m.anim_time;
        return pose;
    }

    pose.kind = AnimStep::frame;
    // Taken before the switch moves the time: this update poses the current frame and the switch
    // prepares the next.
    pose.time = m.anim_time;
    switch (m.anim_mode) {
    case 0: // posed once
        m.anim_update = 0;
        break;
    case 1: // loop
        m.anim_time += step;
        // Keeps the overshoot so the pace stays even: with a range of 10 to 20, 20.5 becomes 10.5.
        if (m.anim_time > last) m.anim_time = first + (m.anim_time - last);
        break;
    case 2: // ping-pong
        if (m.anim_dir == 1) {
            m.anim_time += step;
            if (m.anim_time > last) {
                // The overshooting step is undone, then the block below steps down in the same
                // update: with last 10 and step 1, 10 goes to 11, back to 10, then to 9.
                m.anim_time -= step;
                m.anim_dir = -1;
            }
        }
        if (m.anim_dir == -1) {
            m.anim_time -= step;
            if (m.anim_time < first) {
                // Undone in the same way, but the upward block has already been passed, so the
                // climb starts at the next update.
                m.anim_time += step;
                m.anim_dir = 1;
            }
        }
        break;
    case 3: // one shot: the next update poses the last frame once and stops
        m.anim_time += step;
        if (m.anim_time > last) {
            m.anim_time = static_cast<float>(last);
            m.anim_mode = 0;
        }
        break;
    default:
        break;
    }
    return pose;
}

} // namespace lumo
