// Tests of the heap trim's rule: a trim is worth it once the resident set stands kWorthBytes
// above the least figure the rule was started with since its last trim, whatever made it grow;
// a figure the system does not tell (0) always trims.
#include "tavrile/fields/clsHeapTrim.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using tavrile::clsHeapTrim;

TEST(clsHeapTrim, TrimsOnceTheResidentSetGrewEnoughOverItsFloor) {
    constexpr std::uint64_t kMiB = 1024 * 1024;
    constexpr std::uint64_t kWorth = clsHeapTrim::kWorthBytes;
    constexpr std::uint64_t kStart = 100 * kMiB;
    struct Step {
        bool started;  // Started, else WorthTrimming
        std::uint64_t resident;
        bool trims;  // WorthTrimming's answer
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a small round", {{true, kStart, false}, {false, kStart + kWorth - 1, false}}},
        {"a large round, the floor then taken",
         {{true, kStart, false}, {false, kStart + kWorth, true}, {false, kStart + kWorth, false}}},
        {"after a trim the next start sets the floor",
         {{true, kStart, false},
          {false, kStart + 2 * kWorth, true},
          {true, kStart + kWorth, false},
          {false, kStart + 2 * kWorth - 1, false},
          {false, kStart + 2 * kWorth, true}}},
        {"rounds left untrimmed add up",
         {{true, kStart, false},
          {false, kStart + kWorth / 2, false},
          {true, kStart + kWorth / 2, false},
          {false, kStart + kWorth - 1, false},
          {true, kStart + kWorth - 1, false},
          {false, kStart + kWorth, true}}},
        {"a start below the floor lowers it",
         {{true, kStart, false},
          {false, kStart, false},
          {true, kStart - 50 * kMiB, false},
          {false, kStart - 50 * kMiB + kWorth, true}}},
        {"a resident set below the floor", {{true, kStart, false}, {false, kStart / 2, false}}},
        {"a system that does not tell", {{true, 0, false}, {false, 0, true}, {false, 0, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsHeapTrim rule;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            if (step.started)
                rule.Started(step.resident);
            else
                EXPECT_EQ(rule.WorthTrimming(step.resident), step.trims) << "step " << i;
        }
    }
}
