// StableList, the container of the entity lists: order kept through removals in any order and
// through compaction, indexed access over holes, walks that remove on the way, and the slot number
// never trusted blindly. Then the entity lists built on it, freed in different orders.
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "core/collision_pair.h"
#include "core/pick_list.h"
#include "core/stable_list.h"
#include "scene_fixture.h"

namespace lumo::test {
namespace {

struct Item {
    int pos = -1;
    int id = 0;
};
struct ItemSlot {
    static int& Pos(Item* x) { return x->pos; }
};
using List = StableList<Item, ItemSlot>;

// A list of n items next to the vector it should always equal.
struct Fixture {
    explicit Fixture(int n) {
        for (int i = 0; i < n; ++i) Add();
    }
    void Add() {
        items.push_back(std::make_unique<Item>());
        items.back()->id = int(items.size()) - 1;
        list.push_back(items.back().get());
        want.push_back(items.back().get());
    }
    void Erase(Item* x) {
        ASSERT_TRUE(list.erase(x)) << x->id;
        want.erase(std::find(want.begin(), want.end(), x));
    }
    // Every way of reading the list agrees with want: iteration, both index directions, the ends.
    ::testing::AssertionResult Matches() const {
        if (!(list == want)) return ::testing::AssertionFailure() << "iteration differs";
        if (list.size() != want.size() || list.empty() != want.empty())
            return ::testing::AssertionFailure() << "size " << list.size() << ", want " << want.size();
        for (std::size_t i = 0; i < want.size(); ++i)
            if (list[i] != want[i]) return ::testing::AssertionFailure() << "index " << i;
        for (std::size_t i = want.size(); i-- > 0;)
            if (list[i] != want[i]) return ::testing::AssertionFailure() << "index " << i << " walking back";
        if (!want.empty() && (list.front() != want.front() || list.back() != want.back()))
            return ::testing::AssertionFailure() << "ends";
        return ::testing::AssertionSuccess();
    }
    std::vector<std::unique_ptr<Item>> items;
    List list;
    std::vector<Item*> want;
};

struct Order {
    const char* name;
    std::vector<int> (*ids)(int n); // the items to take out, in this order
};

std::vector<int> Oldest(int n) {
    std::vector<int> v(std::size_t(n), 0);
    for (int i = 0; i < n; ++i) v[std::size_t(i)] = i;
    return v;
}
std::vector<int> Newest(int n) {
    std::vector<int> v = Oldest(n);
    std::reverse(v.begin(), v.end());
    return v;
}
std::vector<int> Shuffled(int n) {
    std::vector<int> v = Oldest(n);
    std::shuffle(v.begin(), v.end(), std::mt19937(7));
    return v;
}
std::vector<int> MiddleOut(int n) {
    std::vector<int> v;
    for (int d = 0; int(v.size()) < n; ++d) {
        if (n / 2 + d < n) v.push_back(n / 2 + d);
        if (d > 0 && n / 2 - d >= 0) v.push_back(n / 2 - d);
    }
    return v;
}
std::vector<int> EveryOther(int n) {
    std::vector<int> v;
    for (int i = 1; i < n; i += 2) v.push_back(i);
    for (int i = 0; i < n; i += 2) v.push_back(i);
    return v;
}

const Order orders[] = {{"oldest first", Oldest},
                        {"newest first", Newest},
                        {"random", Shuffled},
                        {"middle outwards", MiddleOut},
                        {"every other", EveryOther}};

TEST(StableList, RemovalInAnyOrderKeepsTheRestInOrder) {
    for (const Order& o : orders) {
        SCOPED_TRACE(o.name);
        Fixture f(50);
        for (int id : o.ids(50)) {
            f.Erase(f.items[std::size_t(id)].get());
            ASSERT_TRUE(f.Matches()) << "after taking out " << id;
        }
        EXPECT_TRUE(f.list.empty());
        EXPECT_EQ(f.list.begin(), f.list.end());
    }
}

// Appending to a list with many holes squeezes them out; removals before and after that, and
// further appends, keep the order.
TEST(StableList, OrderSurvivesCompactionBetweenRemovals) {
    for (const Order& o : orders) {
        SCOPED_TRACE(o.name);
        Fixture f(60);
        const std::vector<int> ids = o.ids(60);
        for (std::size_t k = 0; k < ids.size(); ++k) {
            f.Erase(f.items[std::size_t(ids[k])].get());
            if (k % 3 == 0) f.Add(); // the list shrinks overall, so holes pile up and are squeezed
            ASSERT_TRUE(f.Matches()) << "step " << k;
        }
        while (!f.want.empty()) {
            f.Erase(f.want[f.want.size() / 2]);
            ASSERT_TRUE(f.Matches());
        }
    }
}

TEST(StableList, RemovingWhatIsNotListedChangesNothing) {
    Fixture f(5);
    Item outsider;
    EXPECT_FALSE(f.list.erase(&outsider));
    Item stale{2, 99}; // a slot number that leads to another item
    EXPECT_FALSE(f.list.erase(&stale));
    f.Erase(f.items[1].get());
    EXPECT_FALSE(f.list.erase(f.items[1].get())); // twice
    EXPECT_TRUE(f.Matches());
    EXPECT_FALSE(f.list.contains(&outsider));
    EXPECT_FALSE(f.list.contains(f.items[1].get()));
    EXPECT_TRUE(f.list.contains(f.items[4].get()));
}

// The slot number is only a hint: a wrong one (here the slots of two items swapped) still takes out
// the right item.
TEST(StableList, AWrongSlotNumberIsNotTrusted) {
    Fixture f(6);
    std::swap(f.items[1]->pos, f.items[4]->pos);
    f.Erase(f.items[1].get());
    f.Erase(f.items[5].get());
    EXPECT_TRUE(f.Matches());
}

// A walk by iterator that takes out the current item, later ones and earlier ones visits each
// remaining item once, in order; the items taken out ahead of it are not visited.
TEST(StableList, AWalkSurvivesRemovalsOnTheWay) {
    Fixture f(30);
    std::vector<int> visited;
    for (Item* x : f.list) {
        visited.push_back(x->id);
        if (x->id % 5 == 0) f.Erase(x);
        if (x->id == 10) f.Erase(f.items[11].get());
        if (x->id == 20) f.Erase(f.items[3].get());
        if (x->id == 25)
            for (int id = 26; id < 30; ++id) f.Erase(f.items[std::size_t(id)].get()); // up to the end
    }
    std::vector<int> want;
    for (int id = 0; id <= 25; ++id)
        if (id != 11) want.push_back(id);
    EXPECT_EQ(visited, want);
    EXPECT_TRUE(f.Matches());
}

TEST(StableList, ClearEmptiesWithoutReadingTheItems) {
    List list;
    std::vector<Item*> items;
    for (int i = 0; i < 4; ++i) {
        items.push_back(new Item);
        list.push_back(items.back());
    }
    for (Item* x : items) delete x; // the list must not read them again
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
    Item again;
    list.push_back(&again);
    EXPECT_EQ(list.to_vector(), std::vector<Item*>{&again});
    EXPECT_TRUE(list.erase(&again));
}

TEST(StableList, AMovedListKeepsItsItemsRemovable) {
    Fixture f(20);
    for (int id = 2; id < 12; ++id) f.Erase(f.items[std::size_t(id)].get());
    List moved = std::move(f.list);
    EXPECT_TRUE(f.list.empty());
    std::swap(moved, f.list);
    f.Erase(f.items[15].get());
    f.Erase(f.items[0].get());
    EXPECT_TRUE(f.Matches());
}

// The entity lists: freeing top-level entities in any order leaves every list holding the rest in
// the order they were made, and the lists stay in order as new entities join.
class EntityLists : public SceneTest {};

TEST_F(EntityLists, FreeingInAnyOrderKeepsEveryListInOrder) {
    for (const Order& o : orders) {
        SCOPED_TRACE(o.name);
        Reset();
        std::vector<Entity*> made;
        for (int i = 0; i < 40; ++i) {
            Pivot* p = Pivot::CreatePivot();
            p->EntityType(4);
            p->EntityPickMode(1);
            p->Animate(1);
            made.push_back(p);
        }
        std::vector<Entity*> rest = made;
        const std::vector<int> ids = o.ids(40);
        for (std::size_t k = 0; k < ids.size(); ++k) {
            Entity* e = made[std::size_t(ids[k])];
            e->FreeEntity();
            rest.erase(std::find(rest.begin(), rest.end(), e));
            if (k % 4 == 0) {
                Pivot* p = Pivot::CreatePivot();
                p->EntityType(4);
                p->EntityPickMode(1);
                p->Animate(1);
                rest.push_back(p);
            }
            ASSERT_EQ(Entity::entity_list, rest) << "step " << k;
            ASSERT_EQ(Root()->child_list, rest);
            ASSERT_EQ(CollisionPair::ent_lists[4], rest);
            ASSERT_EQ(Pick::ent_list, rest);
            ASSERT_EQ(Entity::animate_list, rest);
            for (std::size_t i = 0; i < rest.size(); ++i) ASSERT_EQ(Root()->GetChild(int(i) + 1), rest[i]);
        }
    }
}

// The render walk shows its look-ahead the children still to come, never a freed one's place.
TEST_F(EntityLists, RenderWalkLooksAheadAtLiveChildrenOnly) {
    std::vector<Entity*> kids;
    Pivot* parent = Pivot::CreatePivot();
    for (int i = 0; i < 12; ++i) kids.push_back(Pivot::CreatePivot(parent));
    for (int i : {0, 3, 4, 7, 11}) kids[std::size_t(i)]->FreeEntity();
    std::erase_if(kids, [](Entity* e) { return !Contains(Entity::entity_list, e); });

    static std::vector<Entity*>* expected;
    static std::vector<Entity*> visited;
    static bool ahead_ok;
    static std::size_t aheads;
    expected = &kids;
    visited.clear();
    ahead_ok = true;
    aheads = 0;
    parent->ForEachVisibleChild(
        [](Entity* e, Camera*) { visited.push_back(e); }, nullptr,
        [](Entity* const* next, std::size_t count) {
            const std::size_t at = visited.size() + 1; // the child about to be visited is at size()
            ++aheads;
            ahead_ok = ahead_ok && count + at == expected->size() &&
                       std::equal(next, next + count, expected->begin() + std::ptrdiff_t(at));
        });
    EXPECT_EQ(visited, kids);
    EXPECT_TRUE(ahead_ok);
    EXPECT_EQ(aheads, kids.size());
}

} // namespace
} // namespace lumo::test
