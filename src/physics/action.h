// Action: a small per-update motion script on one entity (move, turn, scale, fade, tint, follow,
// drift), with follow-up actions that start when it finishes. Stepped once per world update.
#pragma once

#include <vector>

namespace lumo {

class Entity;

constexpr int ACT_COMPLETED = 0;
constexpr int ACT_MOVEBY = 1;
constexpr int ACT_TURNBY = 2;
constexpr int ACT_VECTOR = 3;
constexpr int ACT_MOVETO = 4;
constexpr int ACT_TURNTO = 5;
constexpr int ACT_SCALETO = 6;
constexpr int ACT_FADETO = 7;
constexpr int ACT_TINTTO = 8;
constexpr int ACT_TRACK_BY_POINT = 9;
constexpr int ACT_TRACK_BY_DISTANCE = 10;
constexpr int ACT_NEWTONIAN = 11;

// An action is running while act is non-zero. Once finished (goal within one step, or freed) it is
// deleted by the next UpdateActions, which then starts its follow-ups.
//
// Every action sits in exactly one place: action_list (running) or the next_actions of one
// predecessor (waiting). Actions are deleted only by UpdateActions.
class Action {
  public:
    inline static std::vector<Action*> action_list; // running actions, in the order they joined

    int act = ACT_COMPLETED;
    Entity* ent = nullptr;
    Entity* target = nullptr; // followed by the two tracking kinds
    float rate = 0;           // change per update; a factor for ACT_NEWTONIAN
    float a = 0, b = 0, c = 0;
    std::vector<Action*> next_actions; // follow-ups, in append order

    // Called just before an action is deleted, so that whoever holds its address can drop it.
    inline static void (*on_deleted)(Action* action) = nullptr;

    // Null (nothing made) without an entity, or without a target for the two tracking kinds.
    static Action* CreateAction(Entity* ent, int kind, Entity* target, float a, float b, float c, float rate);
    static Action* CreateAction(Entity* ent, int kind, float a, float b, float c, float rate);

    // Moves next from wherever it is (running, or waiting behind another action) to the end of this
    // action's follow-ups. Refused when it would make a loop: next is this action or one this
    // action waits behind.
    void AppendAction(Action* next);
    // Marks the action finished; the next UpdateActions deletes it and starts its follow-ups.
    void FreeAction() { act = ACT_COMPLETED; }

    // One step of every running action.
    static void UpdateActions();

    // Ends every action, running or waiting, that moves or follows ent, so that none touches it again.
    static void EntityFreed(Entity* ent);

    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

  private:
    Action() = default;
    ~Action();

    Action* waits_on = nullptr; // the predecessor holding this action in its next_actions

    void Step();
    // The finishing test: the goal lies within one step, or has been reached exactly.
    bool Reached(float remainder) const { return rate > remainder || remainder == 0; }
    // One step of rate from (x, y, z) towards the goal, shared out in proportion to each part's
    // distance; false, leaving them as they are, once the goal lies within the step.
    bool StepTowards(float& x, float& y, float& z, float gx, float gy, float gz) const;
    // Moves ent one step of rate straight towards the world point (x, y, z); false, leaving it
    // where it is, once the point lies within the step.
    bool MoveTowards(float x, float y, float z);
    bool WaitsBehind(const Action* other) const;
    static void EndActionsOf(std::vector<Action*>& list, const Entity* gone);
};

} // namespace lumo
