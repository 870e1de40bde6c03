#include "engine/base/Retained.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefCounted.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace eng {
namespace {

struct Thing : RefCounted {
    explicit Thing(int* deaths = nullptr) : m_deaths(deaths) {}
    ~Thing() override {
        if (m_deaths) ++*m_deaths;
    }
    int* m_deaths;
};
struct Special final : Thing {
    using Thing::Thing;
};

TEST(RetainedTest, HoldsOneReferenceWhilePointingAtTheObject) {
    int deaths = 0;
    Thing* a = new Thing(&deaths); // the maker's reference
    {
        Retained<Thing> held = a;
        EXPECT_EQ(a->getReferenceCount(), 2u);
        Retained<Thing> copy = held;
        EXPECT_EQ(a->getReferenceCount(), 3u);
        Retained<Thing> moved = std::move(copy);
        EXPECT_EQ(a->getReferenceCount(), 3u) << "a move hands the reference over";
        EXPECT_EQ(copy, nullptr);
        EXPECT_EQ(moved, held);
    }
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(deaths, 0);
    a->release();
    EXPECT_EQ(deaths, 1);
}

TEST(RetainedTest, ReassigningReleasesTheOldAndSelfAssignmentIsSafe) {
    int deaths = 0;
    Retained<Thing> held;
    EXPECT_FALSE(held);
    held = new Thing(&deaths); // as `create` hands it over: the handle's reference ...
    held->release();           // ... is then the only one
    EXPECT_EQ(held->getReferenceCount(), 1u);

    Thing* same = held.get();
    held = same; // assigning what it holds changes nothing
    const Retained<Thing>& alias = held;
    held = alias;
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(held->getReferenceCount(), 1u);

    Retained<Thing> other(new Thing(&deaths));
    other->release();
    held = other; // the first dies, the second is held twice
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(other->getReferenceCount(), 2u);
    held = std::move(other);
    EXPECT_EQ(held->getReferenceCount(), 1u);
    held = nullptr;
    EXPECT_EQ(deaths, 2);
    held.reset();
    EXPECT_EQ(deaths, 2);
}

TEST(RetainedTest, AutoreleasedObjectsSurviveTheDrainWhileHeld) {
    int deaths = 0;
    AutoreleasePool pool;
    Retained<Thing> held = static_cast<Thing*>(new Thing(&deaths));
    held->autorelease();
    pool.drain();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(held->getReferenceCount(), 1u);
    held.reset();
    EXPECT_EQ(deaths, 1);
}

TEST(RetainedTest, ReadsAsAPointerInContainersAndComparisons) {
    int deaths = 0;
    std::vector<Retained<Thing>> list;
    for (int i = 0; i < 3; ++i) {
        Thing* t = new Thing(&deaths);
        list.emplace_back(t);
        t->release();
    }
    Thing* second = list[1];
    EXPECT_TRUE(std::find(list.begin(), list.end(), second) != list.end());
    list.erase(list.begin() + 1); // moving the rest down keeps every count at one
    EXPECT_EQ(deaths, 1);
    for (const Retained<Thing>& t : list)
        EXPECT_EQ(t->getReferenceCount(), 1u);

    // Derived to base, and map keys ordered by pointer.
    Special* special = new Special(&deaths);
    Retained<Special> derived = special;
    special->release();
    Retained<Thing> base = derived;
    EXPECT_EQ(base, derived);
    EXPECT_EQ(special->getReferenceCount(), 2u);
    Retained<Thing> taken = std::move(derived);
    EXPECT_EQ(special->getReferenceCount(), 2u);
    std::map<Thing*, int> byObject{{base, 7}};
    EXPECT_EQ(byObject[taken], 7);

    list.clear();
    base.reset();
    taken.reset();
    EXPECT_EQ(deaths, 4);

    Retained<Thing> owner(new Thing(&deaths));
    Thing* raw = owner.takeReference(); // the caller now owns the maker's and the handle's
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(raw->getReferenceCount(), 2u);
    raw->release();
    raw->release();
    EXPECT_EQ(deaths, 5);

    // Adopting takes over the maker's reference of an object made with `new`.
    Retained<Thing> adopted = Retained<Thing>::adopt(new Thing(&deaths));
    EXPECT_EQ(adopted->getReferenceCount(), 1u);
    adopted = nullptr;
    EXPECT_EQ(deaths, 6);
}

} // namespace
} // namespace eng
