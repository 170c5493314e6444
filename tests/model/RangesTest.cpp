#include "app/model/Ranges.h"

#include <gtest/gtest.h>

using namespace zovaz;

TEST(Ranges, ClampIntoKeepsAValueInsideAndTheStartOfAnEmptyRange) {
    struct Case {
        double v, lo, hi, expected;
    };
    const Case cases[] = {
        {50, 40, 100, 50},   // inside
        {10, 40, 100, 40},   // below
        {150, 40, 100, 100}, // above
        {40, 40, 40, 40},    // a single point
        {-5, 40, 40, 40},
        // Empty ranges (a Dock narrower than its margins): the start, whatever v is.
        {10, 40, 30, 40},
        {35, 40, 30, 40},
        {90, 40, 30, 40},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clampInto(c.v, c.lo, c.hi), c.expected) << c.v << " in [" << c.lo << ", " << c.hi << "]";
}
