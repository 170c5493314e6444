#include "app/house/HouseController.h"
#include "app/house/HouseHint.h"
#include "app/house/HousePanelContent.h"
#include "app/profile/Profile.h"
#include "app/room/HouseState.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/MemoryLoginItem.h"
#include "platform/core/Scheduler.h"
#include "platform/linux/X11Panels.h"

#include "tests/support/WaitFor.h"
#include "tests/support/X11Windows.h"

#include <QApplication>
#include <QPainter>
#include <QWindow>
#include <QProcess>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace zovaz;
using zovaz::test::waitFor;

namespace {

bool xdotool(const QStringList& args) { return QProcess::execute(QStringLiteral("xdotool"), args) == 0; }

xcb_connection_t* conn() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

// The house on the test's X server (1280 x 800, no Dock): the controller, what
// its panel shows, the desktop under them.
struct HouseOnScreen {
    QtScheduler scheduler;
    Defaults defaults;
    MemoryLoginItem login;
    Profile profile{defaults, SystemClock::shared(), login};
    HouseState state;
    X11Desktop desktop;
    HouseController house{desktop, profile, scheduler, [this] {
                              desktop.pointerMoved();
                              return desktop.mouseLocation();
                          }};
    ManualClock clock;
    HousePanelContent content{house, profile, state, clock, scheduler};
    int opened = 0;

    HouseOnScreen() {
        house.onOpen = [this] { ++opened; };
        QObject::connect(&house, &HouseController::panelCreated, &content,
                         [this](OverlayPanel* p) { static_cast<X11OverlayPanel*>(p)->setContent(&content); });
        house.start();
        EXPECT_TRUE(waitFor([this] {
            if (!panel()->isVisible())
                return false;
            auto* a = xcb_get_window_attributes_reply(conn(), xcb_get_window_attributes(conn(), xcb_window_t(panel()->winId())), nullptr);
            const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
            free(a);
            return viewable;
        })) << "the house did not come up";
    }
    X11OverlayPanel* panel() { return static_cast<X11OverlayPanel*>(house.panel()); }
};

// What the window holds, read back from the server (its 32-bit pixels,
// premultiplied, as the panel's pixmap has them).
QImage windowPixels(const QWidget* w) {
    xcb_connection_t* c = conn();
    auto* r = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(w->winId()), 0, 0, uint16_t(w->width()), uint16_t(w->height()), ~0u),
        nullptr);
    if (!r || (r->depth != 32 && r->depth != 24) || xcb_get_image_data_length(r) < w->width() * w->height() * 4) {
        free(r);
        return {};
    }
    // A window of the screen's depth (no compositor) shows the pixels opaque.
    QImage out(reinterpret_cast<const uchar*>(xcb_get_image_data(r)), w->width(), w->height(),
               r->depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    out = out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    free(r);
    return out;
}

int windowDepth(const QWidget* w) {
    xcb_connection_t* c = conn();
    auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, xcb_window_t(w->winId())), nullptr);
    const int depth = g ? g->depth : 0;
    free(g);
    return depth;
}

// The pixels of `in` where two pictures differ by more than rounding.
int differing(const QImage& a, const QImage& b, const QRegion& in) {
    int n = 0;
    for (const QRect& r : in)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                n += std::abs(qAlpha(p) - qAlpha(q)) > 3 || std::abs(qRed(p) - qRed(q)) > 3 || std::abs(qGreen(p) - qGreen(q)) > 3 ||
                     std::abs(qBlue(p) - qBlue(q)) > 3;
            }
    return n;
}

} // namespace

TEST(HouseX11, TheHouseStandsInTheBottomRightCornerOutOfTheWindowManagersHands) {
    HouseOnScreen h;
    X11OverlayPanel* p = h.panel();
    // 132 points from the right edge; 4 points below the screen's bottom, clamped onto it
    EXPECT_EQ(p->geometry(), QRect(1280 - 132, 800 - 104, 104, 104));
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Zovaz Dock house"));
    auto* attributes = xcb_get_window_attributes_reply(conn(), xcb_get_window_attributes(conn(), xcb_window_t(p->winId())), nullptr);
    ASSERT_TRUE(attributes);
    EXPECT_TRUE(attributes->override_redirect);
    free(attributes);
    EXPECT_FALSE(p->ignoresMouseEvents());
    EXPECT_TRUE(p->testAttribute(Qt::WA_X11DoNotAcceptFocus));
}

TEST(HouseX11, AClickOpensTheRoomAndADragMovesTheHouseAndIsStored) {
    HouseOnScreen h;
    const QRect g = h.panel()->geometry();
    const QPoint at = g.topLeft() + QPoint(52, 70);
    ASSERT_TRUE(xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())}));
    ASSERT_TRUE(waitFor([&] { return h.content.hover(); })) << "the house does not see the pointer";
    ASSERT_TRUE(xdotool({"click", "1"}));
    ASSERT_TRUE(waitFor([&] { return h.opened == 1; }));
    EXPECT_EQ(h.profile.houseX(), -1);
    EXPECT_TRUE(h.content.hover());

    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    ASSERT_TRUE(waitFor([&] { return h.house.dragging(); })) << "the press did not start a drag";
    for (int i = 1; i <= 10; ++i) {
        ASSERT_TRUE(xdotool({"mousemove", QString::number(at.x() - 30 * i), QString::number(at.y() - 20 * i)}));
        // The house follows the pointer before it moves on.
        ASSERT_TRUE(waitFor([&] { return h.panel()->geometry().topLeft() == g.topLeft() - QPoint(30 * i, 20 * i); }))
            << i << ": " << h.panel()->geometry().x() << "," << h.panel()->geometry().y();
    }
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    ASSERT_TRUE(waitFor([&] { return h.profile.houseX() >= 0; }));
    EXPECT_EQ(h.opened, 1);
    EXPECT_EQ(h.panel()->geometry().topLeft(), g.topLeft() - QPoint(300, 200));
    EXPECT_EQ(h.profile.houseX(), g.x() - 300);
    EXPECT_EQ(h.profile.houseY(), 800 - (g.bottom() + 1 - 200));
}

// The panel never becomes the active window, so the toolkit would show no
// tooltip: the house's hint is a card of its own beside it.
TEST(HouseX11, RestingThePointerOnTheHouseShowsItsHintAndLeavingOrPressingHidesIt) {
    HouseOnScreen h;
    HouseHint hint(h.content, h.scheduler, [&h] { return h.panel()->geometry(); });
    const QRect house = h.panel()->geometry();
    const QPoint over = house.topLeft() + QPoint(52, 70);
    auto viewable = [&hint] {
        if (!hint.isVisible() || !hint.windowHandle())
            return false;
        const auto window = xcb_window_t(hint.windowHandle()->winId());
        auto* a = xcb_get_window_attributes_reply(conn(), xcb_get_window_attributes(conn(), window), nullptr);
        const bool mapped = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        free(a);
        return mapped;
    };

    // The pointer onto the house, moved a pixel to and fro until the house has seen it.
    auto pointAtHouse = [&] {
        int tries = 0;
        return waitFor([&] {
            if (h.content.hover())
                return true;
            if (tries++ % 10 == 0)
                xdotool({"mousemove", QString::number(over.x() + (tries / 10) % 2), QString::number(over.y())});
            return false;
        });
    };
    ASSERT_TRUE(pointAtHouse()) << "the house does not see the pointer";
    ASSERT_TRUE(waitFor(viewable)) << "no hint over the house";
    // Over the house (which stands at the screen's bottom), not over the pointer, on the screen.
    const QRect card = hint.geometry();
    EXPECT_LE(card.bottom(), house.top());
    EXPECT_TRUE(card.left() <= house.center().x() && house.center().x() <= card.right() + 1)
        << card.left() << ".." << card.right() << " " << house.center().x();
    EXPECT_GE(card.left(), 0);
    EXPECT_LE(card.right(), 1279);
    EXPECT_FALSE(card.contains(over));

    ASSERT_TRUE(xdotool({"mousemove", "100", "100"}));
    ASSERT_TRUE(waitFor([&] { return !hint.isVisible(); })) << "the hint stayed when the pointer left";

    // Back over the house, then a press: the hint goes and stays away until the pointer leaves.
    ASSERT_TRUE(pointAtHouse()) << "the house does not see the pointer come back";
    ASSERT_TRUE(waitFor(viewable)) << "no hint the second time";
    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    ASSERT_TRUE(waitFor([&] { return !hint.isVisible(); })) << "the hint stayed under a press";
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    ASSERT_TRUE(waitFor([&] { return !h.content.pressed(); }));
    // Twice the delay later it has not come back.
    bool waited = false;
    h.scheduler.after(2 * HouseHint::delay, [&waited] { waited = true; });
    ASSERT_TRUE(waitFor([&] { return waited; }));
    EXPECT_FALSE(hint.isVisible());
}

// On a screen of twice the pixels the hint's card is as large and its text is
// drawn with twice the pixels, not drawn at one and enlarged.
TEST(HouseX11, TheHintIsDrawnAtTheScreensDensity) {
    HouseOnScreen h;
    HouseHint hint(h.content, h.scheduler, [&h] { return h.panel()->geometry(); });
    const QImage one = hint.picture(1), two = hint.picture(2);
    ASSERT_FALSE(one.isNull());
    EXPECT_EQ(two.deviceIndependentSize(), QSizeF(one.size()));
    EXPECT_EQ(two.size(), one.size() * 2);
    // Enlarged, every 2 x 2 block of the larger picture would be one colour.
    int mixed = 0;
    for (int y = 0; y + 1 < two.height(); y += 2)
        for (int x = 0; x + 1 < two.width(); x += 2) {
            const QRgb a = two.pixel(x, y);
            mixed += two.pixel(x + 1, y) != a || two.pixel(x, y + 1) != a || two.pixel(x + 1, y + 1) != a;
        }
    EXPECT_GT(mixed, 100);
}

TEST(HouseX11, HidingTheHouseUnmapsItsPanel) {
    HouseOnScreen h;
    h.profile.setShowHouse(false);
    ASSERT_TRUE(waitFor([&] { return !h.panel()->isVisible(); }));
    h.profile.setShowHouse(true);
    ASSERT_TRUE(waitFor([&] { return h.panel()->isVisible(); }));
}

// While the cat sleeps inside, the house is laid by the server from pieces it
// keeps (the house with each of the cat's frames, each step of the "z"); the
// window shows what the house paints, and without a compositor its shape is
// what the house draws. The pointer over the house grows it, painted as usual,
// and leaving it goes back to the pieces.
TEST(HouseX11, TheSleepingCatsHouseIsLaidFromPiecesAsItPaints) {
    HouseOnScreen h;
    X11OverlayPanel* p = h.panel();
    const double start = h.clock.now();
    h.state.setCatInside(true);
    // Instants where the "z" is exactly on one of its steps, as the pieces draw it.
    const auto onStep = [&](int step, double after) {
        const double period = 3.14159265358979323846, first = 978307200 + std::asin(HouseView::zStepPulse(step)) / 2;
        return first + std::ceil((start + after - first) / period) * period;
    };
    struct Case {
        double at;
        bool hover;
        int style;
        const char* what;
    };
    const Case cases[] = {
        {onStep(0, 0), false, 0, "the first picture"},
        {onStep(10, 0), false, 0, "the z moved"},
        {onStep(10, 0) + 1.0 / 6, false, 0, "the cat's next frame"},
        {onStep(10, 0) + 1.0 / 6, false, 2, "another house"},
        {onStep(-40, 0), false, 2, "the z at its lowest"},
        {onStep(40, 2), false, 2, "the z at its highest, later"},
        {onStep(25, 3), true, 2, "the pointer over it"},
        {onStep(-7, 4), false, 0, "the pointer gone, the first house again"},
    };
    for (const bool composited : {false, true}) {
        p->setComposited(composited);
        // An ARGB window only for a compositor to blend.
        EXPECT_EQ(windowDepth(p), composited ? 32 : 24);
        for (const Case& c : cases) {
            h.clock.set(c.at);
            const quint64 laid = p->laidPictures();
            h.profile.setHouseStyle(c.style);
            const quint64 styled = p->laidPictures();
            if (c.hover)
                h.content.mouseMoved(QPointF(50, 50));
            else
                h.content.mouseLeft();
            h.content.refresh();
            p->flushNow();
            QImage expected(p->size(), QImage::Format_ARGB32_Premultiplied);
            expected.fill(Qt::transparent);
            {
                QPainter painter(&expected);
                h.content.paint(painter, QRegion(expected.rect()));
            }
            if (c.hover) {
                EXPECT_EQ(p->laidPictures(), styled) << c.what << ": painted";
            } else {
                EXPECT_GT(p->laidPictures(), laid) << c.what << ": laid";
            }
            const QImage shown = windowPixels(p);
            ASSERT_FALSE(shown.isNull()) << c.what;
            const QRegion drawn = drawnRegion(expected);
            if (!composited) {
                EXPECT_EQ(p->shape(), drawn) << c.what;
                // Without a compositor the window has the screen's depth:
                // the same colours, shown opaque where the shape lets them.
                for (int y = 0; y < expected.height(); ++y) {
                    auto* row = reinterpret_cast<QRgb*>(expected.scanLine(y));
                    for (int x = 0; x < expected.width(); ++x)
                        row[x] |= 0xff000000u;
                }
            }
            EXPECT_EQ(differing(shown, expected, composited ? QRegion(expected.rect()) : drawn), 0)
                << c.what << ", composited " << composited;
        }
    }
    // Two houses with a few frames of the cat, a few steps of the "z", each drawn once.
    EXPECT_LE(p->keptPieces(), 2 * 6u + 6u);
}
