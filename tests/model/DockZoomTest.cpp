/*
 * Checks how far five magnified icons lift whatever stands over a span of the Dock, and when the
 * pointer counts as over it, building a new DockZoom for each row so that no state carries over.
 */
#include "app/model/DockZoom.h"

#include <gtest/gtest.h>

using namespace zovaz;

namespace {

// Five icons of 48 a slot of 60 apart, zoomed by half again as Plank's default.
DockZoom fiveIcons(double factor = 1.5) { return DockZoom{factor, 48, {100, 160, 220, 280, 340}}; }

} // namespace

TEST(DockZoom, IconsRiseAroundThePointerAsPlankDrawsThem) {
    const struct {
        const char* why;
        // Equal ends probe a single point; a wider span takes its highest rise. The full rise is
        // 48 * (1.5 - 1) = 24, and it reaches zero 48 * 1.5 = 72 from the pointer.
        double factor, pointer, from, to, rise;
    } rows[] = {
        {"the icon under the pointer grows by the whole zoom", 1.5, 220, 220, 220, 24},
        {"the cat over it and its neighbours stands on the highest", 1.5, 220, 190, 250, 24},
        // 60 from the pointer: 1 + (1 - (60/72)^2) / 2 = 1.1528 times, moved out by 21.7 to 301.7.
        {"a neighbour grows less and moves away from the pointer", 1.5, 220, 290, 295, 48 * 0.5 * (1 - (60.0 / 72) * (60.0 / 72))},
        {"the pointer between two icons lifts both alike", 1.5, 250, 240, 260, 48 * 0.5 * (1 - (30.0 / 72) * (30.0 / 72))},
        {"and parts them: nothing right under it", 1.5, 250, 250, 250, 0},
        {"a magnified icon's size away, nothing grows", 1.5, 220, 380, 420, 0},
        {"beyond the Dock's end", 1.5, 340, 500, 560, 0},
        {"twice the size at Plank's largest zoom", 2.0, 100, 90, 110, 48},
        {"no zoom", 1.0, 220, 190, 250, 0},
    };
    for (const auto& r : rows)
        EXPECT_NEAR(fiveIcons(r.factor).riseOver(r.pointer, r.from, r.to), r.rise, 1e-6) << r.why;
}

TEST(DockZoom, ThePointerCallsTheZoomOverTheDockOnly) {
    const struct {
        const char* why;
        // y is 0 at the Dock's line and grows upwards, so the 60 high band is negative. At y 10
        // the answer turns on zooming alone: the icon then rises 24, which covers 10 but not 40.
        double x, y;
        bool zooming, hovered;
    } rows[] = {
        {"in the Dock's band over an icon", 220, -20, false, true},
        {"in the padding beside the last icon", 365, -20, false, true},
        {"beside the Dock", 400, -20, false, false},
        {"below the band (a second screen under this one)", 220, -90, false, false},
        {"above the Dock's line", 220, 10, false, false},
        {"over the magnified icon that rose above the line", 220, 10, true, true},
        {"above the magnified icon", 220, 40, true, false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(fiveIcons().hovered(QPointF(r.x, r.y), 60, r.zooming), r.hovered) << r.why;
    EXPECT_FALSE(fiveIcons(1).hovered(QPointF(220, -20), 60, false)) << "a Dock that does not zoom";
    // The outer parentheses keep the macro from splitting the braces at their commas.
    EXPECT_FALSE((DockZoom{1.5, 48, {}}).hovered(QPointF(220, -20), 60, false)) << "a Dock without items";
}
