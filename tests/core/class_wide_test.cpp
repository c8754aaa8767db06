/*
 * Registers three static values of one struct and checks that they can be reset, visited and
 * hashed as a group. The values belong to the process and not to an engine, so a change made in
 * one test would reach the next; the tests that change them therefore reset them too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/ClassWide.h"
#include "platform/core/Engine.h"
#include "platform/core/StateHash.h"

using namespace apex;

namespace {

struct Lap {
    static inline int count = 2;
    static inline std::vector<int> prizes{100, 50};
    static inline std::string controls;
};
// Each gets just a name and a reference, so the value a reset restores has to come from the static
// itself. Lap stands above so that its members are initialised first.
ClassWide<int> regCount{"Lap.count", Lap::count};
ClassWide<std::vector<int>> regPrizes{"Lap.prizes", Lap::prizes};
ClassWide<std::string> regControls{"Lap.controls", Lap::controls};

// Names of the values visited, in order, and whether each came as runtime state.
struct Names : FieldReader {
    std::vector<std::string> seen;
    // One value visited outside the state turns this false for good.
    bool allState = true;
    void Note(const char* n) {
        seen.push_back(n);
        allState = allState && inState();
    }
    void Bool(const char* n, bool&) override { Note(n); }
    void Int(const char* n, int&) override { Note(n); }
    void Float(const char* n, float&) override { Note(n); }
    void Text(const char* n, std::string&) override { Note(n); }
    void Vector(const char* n, float*, int) override { Note(n); }
    void Reference(const char* n, const std::string&) override { Note(n); }
    // A list notes its own name before its elements, which is why "Lap.prizes" comes ahead of
    // "Lap.prizes[0]".
    void BeginList(const char* n, size_t) override { Note(n); }
};

}  // namespace

TEST(ClassWide, OneCallPutsEveryValueBackToItsStartUpValue) {
    Lap::count = 7;
    Lap::prizes.clear();
    Lap::controls = "Sensor";
    ResetClassWideValues();
    EXPECT_EQ(Lap::count, 2);
    EXPECT_EQ(Lap::prizes, (std::vector<int>{100, 50}));
    EXPECT_EQ(Lap::controls, "");
}

TEST(ClassWide, TheyAreVisitedAsStateInNameOrder) {
    Names n;
    VisitClassWideValues(n);
    EXPECT_EQ(n.seen, (std::vector<std::string>{"Lap.controls", "Lap.count", "Lap.prizes",
                                                "Lap.prizes[0]", "Lap.prizes[1]"}));
    EXPECT_TRUE(n.allState);
}

TEST(ClassWide, TheStateHashSeesThem) {
    ResetClassWideValues();
    Engine e;
    e.CreateObject("Rider");
    const uint64_t before = StateHash(e);
    Lap::count = 3;
    EXPECT_NE(StateHash(e), before);
    ResetClassWideValues();
    // The hash must depend on the present values alone, with no trace of the change.
    EXPECT_EQ(StateHash(e), before);
}
