// Action: creation, chaining, the per-update walk and the step of each kind.
#include "physics/action.h"

#include <algorithm>
#include <cmath>

#include "core/entity.h"
#include "core/free_observer.h"
#include "math/matrix.h"
#include "physics/constraint.h"
#include "physics/rigid_body.h"

namespace lumo {

Action::~Action() { NotifyFreed(FreedKind::Action, this); }

Action* Action::CreateAction(Entity* ent, int kind, Entity* target, float a, float b, float c, float rate) {
    const bool tracks = kind == ACT_TRACK_BY_POINT || kind == ACT_TRACK_BY_DISTANCE;
    if (!ent || (tracks && !target)) return nullptr;
    Action* action = new Action;
    action->act = kind;
    action->ent = ent;
    action->target = target;
    action->rate = rate;
    action->a = a;
    action->b = b;
    action->c = c;
    action_list.push_back(action);
    return action;
}

// Passes a null target, so the two tracking kinds get null back from this overload.
Action* Action::CreateAction(Entity* ent, int kind, float a, float b, float c, float rate) {
    return CreateAction(ent, kind, nullptr, a, b, c, rate);
}

// Climbs the waits_on links towards the running action at the head. The climb ends because
// AppendAction refuses loops.
bool Action::WaitsBehind(const Action* other) const {
    for (const Action* p = waits_on; p; p = p->waits_on)
        if (p == other) return true;
    return false;
}

void Action::AppendAction(Action* next) {
    // A loop would never start again and never be deleted.
    if (!next || next == this || WaitsBehind(next)) return;
    // waits_on tells which list holds next. It must leave that list before it is linked here, or
    // two lists would own it and it could be deleted twice.
    if (next->waits_on)
        std::erase(next->waits_on->next_actions, next);
    else
        std::erase(action_list, next);
    next->waits_on = this;
    next_actions.push_back(next);
}

void Action::UpdateActions() {
    // Walk by index and compact in place: follow-ups pushed to the back are reached later in this
    // same walk, and each deletion costs no shifting.
    std::vector<Action*>& list = action_list;
    // Slots below kept hold the survivors, and kept never passes i. With [A, B, D], B finished and
    // C behind B, C is pushed to the back, D moves to slot 1, C to slot 2, and the list is cut
    // from 4 to 3.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        Action* cur = list[i];
        if (cur->act == ACT_COMPLETED) {
            for (Action* next : cur->next_actions) {
                // Cleared before cur is deleted, since WaitsBehind and AppendAction would
                // otherwise follow a dangling pointer.
                next->waits_on = nullptr;
                list.push_back(next);
            }
            cur->next_actions.clear();
            if (on_deleted) on_deleted(cur);
            delete cur;
            continue;
        }
        // An action that finishes in this step keeps its slot until the next update, so its
        // follow-ups start one update later.
        cur->Step();
        list[kept++] = cur;
    }
    list.resize(kept);
}

void Action::EntityFreed(Entity* ent) {
    // A null ent would match every action that has no target and end them all.
    if (ent) EndActionsOf(action_list, ent);
}

void Action::EndActionsOf(std::vector<Action*>& list, const Entity* gone) {
    // Chains of follow-ups can be long: an explicit stack instead of recursion.
    std::vector<std::vector<Action*>*> pending{&list};
    while (!pending.empty()) {
        std::vector<Action*>* level = pending.back();
        pending.pop_back();
        for (Action* action : *level) {
            if (action->ent == gone || action->target == gone) {
                action->act = ACT_COMPLETED;
                action->ent = nullptr;
                action->target = nullptr;
            }
            // Waiting actions can name the entity too, so every level is visited. The stored
            // pointers stay valid because this walk changes no list.
            if (!action->next_actions.empty()) pending.push_back(&action->next_actions);
        }
    }
}

bool Action::StepTowards(float& x, float& y, float& z, float gx, float gy, float gz) const {
    const float dx = gx - x, dy = gy - y, dz = gz - z;
    // The step is shared over the sum of the differences, not the straight distance: with rate 1
    // and differences 3, 1, 0, f is 0.25 and the parts move 0.75, 0.25 and 0.
    const float m = std::fabs(dx) + std::fabs(dy) + std::fabs(dz);
    if (Reached(m)) return false;
    const float f = rate / m;
    x += dx * f;
    y += dy * f;
    z += dz * f;
    return true;
}

bool Action::MoveTowards(float x, float y, float z) {
    const float vx = x - ent->EntityX(1), vy = y - ent->EntityY(1), vz = z - ent->EntityZ(1);
    const float d = Length3(vx, vy, vz);
    // Besides finishing the move, this keeps a zero distance out of the division below, even when
    // rate is 0.
    if (Reached(d)) return false;
    const float f = rate / d;
    ent->TranslateEntity(vx * f, vy * f, vz * f, 1);
    return true;
}

void Action::Step() {
    if (!ent) return;
    switch (act) {
    case ACT_MOVEBY: {
        // a, b and c hold the motion still to do and shrink with each step. A move of 10 at rate 3
        // leaves 7, 4, then 1, and ends there with that last 1 not moved.
        const float d = Length3(a, b, c);
        if (Reached(d)) {
            act = ACT_COMPLETED;
            return;
        }
        const float f = rate / d, x = a * f, y = b * f, z = c * f;
        a -= x;
        b -= y;
        c -= z;
        ent->MoveEntity(x, y, z);
        return;
    }
    case ACT_TURNBY: {
        const float d = std::fabs(a) + std::fabs(b) + std::fabs(c);
        if (Reached(d)) {
            act = ACT_COMPLETED;
            return;
        }
        const float f = rate / d, p = a * f, y = b * f, r = c * f;
        a -= p;
        b -= y;
        c -= r;
        ent->TurnEntity(p, y, r, 0);
        return;
    }
    // Never finishes by itself and ignores rate; follow-ups wait until FreeAction or EntityFreed
    // ends it.
    case ACT_VECTOR:
        ent->PositionEntity(ent->EntityX(1) + a, ent->EntityY(1) + b, ent->EntityZ(1) + c, 1);
        return;
    case ACT_MOVETO:
        if (!MoveTowards(a, b, c)) act = ACT_COMPLETED;
        return;
    case ACT_TURNTO: {
        float p = ent->EntityPitch(1), y = ent->EntityYaw(1), r = ent->EntityRoll(1);
        // Angles are compared as plain numbers, without wrapping: from 170 towards -170 the step
        // goes down through 0.
        if (!StepTowards(p, y, r, a, b, c)) {
            act = ACT_COMPLETED;
            return;
        }
        ent->RotateEntity(p, y, r, 1);
        return;
    }
    case ACT_SCALETO: {
        float x = ent->sx, y = ent->sy, z = ent->sz;
        if (!StepTowards(x, y, z, a, b, c)) {
            act = ACT_COMPLETED;
            return;
        }
        ent->ScaleEntity(x, y, z, 0);
        return;
    }
    case ACT_FADETO: {
        const float alpha = ent->brush.alpha, d = a - alpha;
        if (Reached(std::fabs(d))) {
            act = ACT_COMPLETED;
            return;
        }
        // The quotient only carries the sign of d. From 0.2 to 1 at rate 0.3, alpha becomes 0.5,
        // then 0.8, and stops there.
        ent->EntityAlpha(alpha + d * rate / std::fabs(d), 0);
        return;
    }
    case ACT_TINTTO: {
        // The brush keeps fractions, while the goal, the rate and EntityColor work on a scale of
        // 255.
        float r = ent->brush.red * 255, g = ent->brush.green * 255, bl = ent->brush.blue * 255;
        if (!StepTowards(r, g, bl, a, b, c)) {
            act = ACT_COMPLETED;
            return;
        }
        ent->EntityColor(r, g, bl, 0);
        return;
    }
    case ACT_TRACK_BY_POINT: {
        if (!target) return;
        // The point is given in the target's space; it is copied so that the offset survives for
        // the next update.
        float tx = a, ty = b, tz = c;
        target->mat.TransformVec(tx, ty, tz, 1);
        // The result is ignored, because tracking goes on after the point is reached.
        MoveTowards(tx, ty, tz);
        float p = ent->EntityPitch(1), y = ent->EntityYaw(1), r = ent->EntityRoll(1);
        if (StepTowards(p, y, r, target->mat.GetPitch(), target->mat.GetYaw(), target->mat.GetRoll()))
            ent->RotateEntity(p, y, r, 1);
        return;
    }
    case ACT_TRACK_BY_DISTANCE: {
        if (!target) return;
        const float e = ent->EntityDistance(target);
        ent->PointEntity(target, 0);
        // Positive when too far away, which moves the entity forward along the z axis just pointed
        // at the target; negative backs it off. Within one step of distance a it holds still.
        const float off = e - a;
        if (!Reached(std::fabs(off))) ent->MoveEntity(0, 0, rate * off / std::fabs(off));
        return;
    }
    case ACT_NEWTONIAN: {
        const float x = ent->EntityX(1), y = ent->EntityY(1), z = ent->EntityZ(1);
        const float dx = x - a, dy = y - b, dz = z - c;
        // Stores the position before this step's own push, so the next difference includes that
        // push. At rate 0.9 a shift of 1 is followed by 0.9, then 0.81. The first step measures
        // from the a, b, c given at creation.
        a = x;
        b = y;
        c = z;
        ent->TranslateEntity(rate * dx, rate * dy, rate * dz, 1);
        return;
    }
    default:
        return;
    }
}

} // namespace lumo
