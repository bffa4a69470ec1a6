// The engine's free observer: each kind a handle can bind reports its own address, and its embedded
// matrices and brushes, as it is destroyed, whichever way it goes.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/bone.h"
#include "core/brush.h"
#include "core/free_observer.h"
#include "core/mesh.h"
#include "core/pivot.h"
#include "core/surface.h"
#include "effects/shadow_object.h"
#include "flat/flat.h"
#include "handle_fixture.h"
#include "physics/action.h"

namespace lumo::test {
namespace {

using Report = std::pair<FreedKind, const void*>;
// Kept at namespace scope because the observer is a plain function pointer and cannot carry
// captured state. It must be cleared before each case, or reports from an earlier one would be
// counted again.
std::vector<Report> reports;

// Stores the address as a value and does not look into the object, which is being destroyed when
// this is called.
void Record(FreedKind kind, const void* object) { reports.emplace_back(kind, object); }

// Expected addresses of embedded or owned parts have to be collected inside run before the free,
// while the object can still be read.
struct ObserverCase {
    std::string name;
    // Makes objects, frees them one way or another, and returns the reports expected among those made.
    std::function<std::vector<Report>()> run;
};

using FreeObserverTest = HandleTest;

TEST_F(FreeObserverTest, EveryBindableKindReportsItsFree) {
    const std::vector<ObserverCase> cases = {
        {"pivot and its embedded parts",
         [] {
             // One pivot gives five expected reports: its own address, three matrices and a brush.
             Pivot* p = Pivot::CreatePivot();
             const std::vector<Report> want = {{FreedKind::Entity, p},
                                               {FreedKind::Matrix, &p->mat},
                                               {FreedKind::Matrix, &p->rotmat},
                                               {FreedKind::Matrix, &p->old_mat},
                                               {FreedKind::Brush, &p->brush}};
             p->FreeEntity();
             return want;
         }},
        {"mesh freed with its parent: surface, surface brush, sprite matrix",
         [] {
             // The cube is never freed directly. Its reports must come from freeing the parent,
             // and the parent's own report is simply not listed as wanted.
             Pivot* p = Pivot::CreatePivot();
             Mesh* m = flat::CreateCube(p);
             Surface* s = m->surf_list.at(0);
             const std::vector<Report> want = {{FreedKind::Entity, m},
                                               {FreedKind::Surface, s},
                                               {FreedKind::Brush, s->brush.get()},
                                               {FreedKind::Matrix, &m->mat_sp}};
             p->FreeEntity();
             return want;
         }},
        {"bone keys and matrices in ClearWorld",
         [] {
             // The bone is freed by clearing the entities, without a FreeEntity call on it or on
             // its mesh.
             Mesh* m = flat::CreateMesh(nullptr);
             Bone* b = flat::CreateBone(m, m);
             const std::vector<Report> want = {{FreedKind::Entity, b},
                                               {FreedKind::AnimationKeys, b->keys.get()},
                                               {FreedKind::Matrix, &b->mat2},
                                               {FreedKind::Matrix, &b->inv_mat},
                                               {FreedKind::Matrix, &b->tform_mat}};
             flat::ClearWorld(1, 0, 0);
             return want;
         }},
        {"free-standing brush",
         [] {
             Brush* b = flat::CreateBrush(255, 255, 255);
             const std::vector<Report> want = {{FreedKind::Brush, b}};
             flat::FreeBrush(b);
             return want;
         }},
        {"action deleted by the update after it was freed",
         [] {
             Pivot* p = Pivot::CreatePivot();
             Action* a = flat::ActMoveBy(p, 1, 0, 0, 0.1f);
             // The action is deleted by the following update, not by this call, so UpdateWorld has
             // to run while the observer is still listening. The address returned afterwards is
             // used only for comparison.
             flat::FreeAction(a);
             flat::UpdateWorld(1);
             return std::vector<Report>{{FreedKind::Action, a}};
         }},
        {"shadow object",
         [] {
             Mesh* m = flat::CreateCube(nullptr);
             ShadowObject* s = flat::CreateShadow(m, 0);
             flat::FreeShadow(s);
             return std::vector<Report>{{FreedKind::ShadowObject, s}};
         }},
    };
    for (const ObserverCase& c : cases) {
        SCOPED_TRACE(c.name);
        CleanWorld();
        reports.clear();
        std::vector<Report> want;
        {
            // Takes the layer's place as observer for this block only. The cases work on raw
            // engine objects without handles, so the layer has nothing to retire while it is not
            // being told. CleanWorld runs before the block, with the layer's observer in place.
            const ScopedFreeObserver listen(&Record);
            want = c.run();
        }
        // Exactly one report is required for each wanted pair of kind and address, so a missing
        // report and a repeated one both fail. Additional reports about other objects are allowed,
        // and order does not matter.
        for (const Report& r : want)
            EXPECT_EQ(std::count(reports.begin(), reports.end(), r), 1)
                << "kind " << static_cast<int>(r.first) << " at " << r.second;
    }
    // The layer's observer is back in place once the scope ends.
    EXPECT_NE(RegisteredFreeObserver(), &Record);
}

} // namespace
} // namespace lumo::test
