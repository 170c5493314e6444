// The panels as the X server shows them, compared with one picture of the same
// scene painted offscreen: the cat panel, the icon panel over the Dock and the
// house, over a plain desktop, with and without a compositing manager, through
// a scripted scene (a walk, a bubble across the icon panel's top edge, a
// pick-up and a drop). Whatever the screen shows that the offscreen picture
// does not (a line the panels' edges leave, a stale copy of a picture that
// moved) is a fault of the way the panels reach the server.
#include "tests/support/ChildProcess.h"
#include "tests/support/SimCatWorld.h"
#include "tests/support/WaitFor.h"
#include "tests/support/X11Windows.h"

#include "app/art/CatOverlayContent.h"
#include "app/art/IconPanelContent.h"
#include "app/house/HouseShell.h"
#include "app/pixelkit/PixelFont.h"
#include "app/room/HouseState.h"
#include "app/shell/CatBrainShellCat.h"
#include "app/shell/ShellApp.h"
#include "platform/linux/X11Panels.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace zovaz;
using namespace zovaz::test;

namespace {

constexpr QRgb desk = 0xff3c6e8c; // the plain desktop beneath

xcb_window_t rootWindow() { return xcb_setup_roots_iterator(xcb_get_setup(qtXcb())).data->root; }

// A plain window over the whole screen, below everything: the desktop.
struct Desktop {
    xcb_window_t window = 0;
    explicit Desktop(const QSize& size) {
        xcb_connection_t* c = qtXcb();
        const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        window = xcb_generate_id(c);
        const uint32_t values[] = {desk & 0xffffff, 1};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, s->root, 0, 0, uint16_t(size.width()), uint16_t(size.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, s->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c, window);
        const uint32_t below = XCB_STACK_MODE_BELOW;
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &below);
        xcb_flush(c);
    }
    ~Desktop() {
        xcb_destroy_window(qtXcb(), window);
        xcb_flush(qtXcb());
    }
};

// What the screen shows, read back from the X server.
QImage screenPixels(const QSize& size) {
    xcb_connection_t* c = qtXcb();
    auto* r = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, rootWindow(), 0, 0, uint16_t(size.width()), uint16_t(size.height()), ~0u), nullptr);
    QImage out(size, QImage::Format_RGB32);
    if (!r)
        return {};
    const auto* px = reinterpret_cast<const uint32_t*>(xcb_get_image_data(r));
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            out.setPixel(x, y, 0xff000000u | (px[size_t(y) * size_t(size.width()) + size_t(x)] & 0xffffffu));
    free(r);
    return out;
}

// Our panels from the bottom of the stack up, as the server stacks them.
std::vector<X11OverlayPanel*> stacked(const std::vector<X11OverlayPanel*>& panels) {
    xcb_connection_t* c = qtXcb();
    std::vector<X11OverlayPanel*> out;
    auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, rootWindow()), nullptr);
    if (!tree)
        return out;
    const xcb_window_t* kids = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
        for (X11OverlayPanel* p : panels)
            if (xcb_window_t(p->winId()) == kids[i] && p->isVisible())
                out.push_back(p);
    free(tree);
    return out;
}

// The same scene offscreen: each panel's whole picture painted into an image
// of its own and laid on the desktop where it stands, in the server's order.
// With a compositor the panels are blended; without one the server shows a
// drawn pixel's bits as they are (premultiplied) and nothing where nothing is drawn.
// The frames of the pixel kit the panels paint (a bubble, a pill), each one's
// outline where it stands on the screen.
struct FrameOutlines final : PaintObserver {
    QPoint panelAt;
    std::vector<QRect> outlines;
    void text(const QString&, const QRectF&, const QRectF&) override {}
    void frame(const QRectF& outer, const QRectF&) override { outlines.push_back(outer.toAlignedRect().translated(panelAt)); }
};

QImage offscreen(const QSize& size, const std::vector<X11OverlayPanel*>& panels, bool composited, FrameOutlines* frames = nullptr) {
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(desk);
    for (X11OverlayPanel* panel : stacked(panels)) {
        QImage picture(panel->size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        const QPoint at = panel->geometry().topLeft();
        if (frames) {
            frames->panelAt = at;
            PaintObserver::install(frames);
        }
        {
            QPainter p(&picture);
            panel->content()->paint(p, QRegion(picture.rect()));
        }
        PaintObserver::install(nullptr);
        if (composited) {
            QPainter p(&out);
            p.drawImage(at, picture);
            continue;
        }
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (const QRgb v = picture.pixel(x, y); qAlpha(v) > 0 && out.rect().contains(at + QPoint(x, y)))
                    out.setPixel(at + QPoint(x, y), 0xff000000u | v);
    }
    return out.convertToFormat(QImage::Format_RGB32);
}

// Where the desktop shows through a frame on the screen: a pixel of the desktop's
// colour between two of the frame's own, in a row or a column of its outline.
QStringList seams(const QImage& shown, const std::vector<QRect>& outlines) {
    QStringList out;
    for (const QRect& r : outlines) {
        const QRect in = r.intersected(shown.rect());
        const auto scan = [&](bool columns) {
            const int lines = columns ? in.width() : in.height(), length = columns ? in.height() : in.width();
            for (int i = 0; i < lines; ++i) {
                const auto at = [&](int j) { return columns ? QPoint(in.left() + i, in.top() + j) : QPoint(in.left() + j, in.top() + i); };
                const auto isDesk = [&](int j) { return (shown.pixel(at(j)) & 0xffffffu) == (desk & 0xffffffu); };
                int first = 0, last = length - 1;
                while (first < length && isDesk(first))
                    ++first;
                while (last > first && isDesk(last))
                    --last;
                for (int j = first; j <= last; ++j)
                    if (isDesk(j)) {
                        out << QStringLiteral("%1,%2").arg(at(j).x()).arg(at(j).y());
                        return;
                    }
            }
        };
        scan(false);
        scan(true);
    }
    return out;
}

// The pixels where two pictures differ by more than rounding.
QRegion differences(const QImage& a, const QImage& b) {
    QRegion out;
    for (int y = 0; y < a.height(); ++y) {
        int from = -1;
        for (int x = 0; x <= a.width(); ++x) {
            bool differs = false;
            if (x < a.width()) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                differs = std::abs(qRed(p) - qRed(q)) > 3 || std::abs(qGreen(p) - qGreen(q)) > 3 || std::abs(qBlue(p) - qBlue(q)) > 3;
            }
            if (differs && from < 0)
                from = x;
            if (!differs && from >= 0) {
                out += QRect(from, y, x - from, 1);
                from = -1;
            }
        }
    }
    return out;
}

struct Compositor {
    const char* name;
    QStringList program; // none: no compositing manager
};

class OverlayScreen : public ::testing::TestWithParam<Compositor> {
protected:
    bool composited() const { return !GetParam().program.isEmpty(); }
};

TEST_P(OverlayScreen, ThePanelsShowWhatTheSceneIsThroughAWalkABubbleAndAPickUp) {
    std::unique_ptr<ChildProcess> compositor;
    if (composited()) {
        if (QStandardPaths::findExecutable(GetParam().program.front()).isEmpty())
            GTEST_SKIP() << GetParam().program.front().toStdString() << " is not installed";
        compositor = std::make_unique<ChildProcess>(GetParam().program.front(), GetParam().program.mid(1));
    }
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.0);
    Desktop desktop(screen);

    SimCatWorld<> world(11);
    world.extras.setSeasonOn(false);
    world.extras.setAccessory(QString());
    world.extras.setCuckooOn(false);
    world.extras.setScenesOn(false);
    auto brain = world.make();
    brain->introPending = false;
    brain->schedule.nextSickAt = Clock::distantFuture;
    brain->schedule.nextSceneAt = Clock::distantFuture;
    brain->schedule.nextHobbyAt = Clock::distantFuture;
    brain->schedule.nextBunnyAt = Clock::distantFuture;
    brain->schedule.nextWeatherAt = Clock::distantFuture;
    brain->schedule.nextMouseAt = Clock::distantFuture;
    CatBrainShellCat cat(*brain);
    ShellApp shell(cat, world.scheduler, world.defaults);
    CatOverlayContent catView(*brain, world.profile, world.clock);
    IconPanelContent iconView(*brain, world.clock, {}, [] { return false; });
    shell.setCatContent(&catView);
    shell.setIconContent(&iconView);
    HouseState house;
    HouseShell houseShell(shell.desktop(), world.profile, house, *brain, world.clock, world.scheduler, [] {});
    shell.controller().hooks().startHouse = [&houseShell] { houseShell.controller().start(); };
    shell.controller().hooks().placeHouse = [&houseShell] { houseShell.controller().placePanel(); };
    shell.start();
    ASSERT_TRUE(waitFor([&] { return shell.desktop().composited() == composited(); }));
    ASSERT_TRUE(waitFor([&] {
        return shell.catPanel() && shell.iconPanel() && viewable(xcb_window_t(shell.catPanel()->winId())) &&
               viewable(xcb_window_t(shell.iconPanel()->winId()));
    }));
    // a Dock of smaller icons: the cat's world drawn at 0.9, so that the
    // bubble's body crosses the icon panel's top edge (120 points above the Dock)
    brain->scale = 0.9;
    brain->placeAt(300);
    brain->facingRight = true;
    brain->setState(CatState::sitting, 1000);

    // One beat of the scene: virtual time goes on, the panels paint what changed.
    const auto beat = [&](double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 30) {
            world.clock.advance(1.0 / 30);
            world.scheduler.advance(0);
            brain->tick();
            catView.refresh();
            iconView.refresh();
            houseShell.content().refresh();
            QCoreApplication::processEvents();
        }
    };
    // The screen matches the picture (a compositor shows it a moment later).
    // Both pictures are kept where $ZOVAZ_OVERLAY_SCREEN_PICTURES says, and on
    // a mismatch without it in a new folder of the temporary folder's.
    QString out = qEnvironmentVariable("ZOVAZ_OVERLAY_SCREEN_PICTURES");
    const auto matches = [&](const char* moment) {
        std::vector<X11OverlayPanel*> panels = shell.desktop().panels();
        QImage want, shown;
        QRegion wrong;
        const bool same = waitFor(
            [&] {
                free(xcb_get_input_focus_reply(qtXcb(), xcb_get_input_focus(qtXcb()), nullptr)); // the server has it all
                want = offscreen(screen, panels, composited());
                shown = screenPixels(screen);
                wrong = differences(want, shown);
                return wrong.isEmpty();
            },
            3000);
        if (!same || !out.isEmpty()) {
            if (out.isEmpty()) {
                QTemporaryDir kept(QDir::temp().filePath(QStringLiteral("zovaz-overlay-screen-XXXXXX")));
                kept.setAutoRemove(false);
                out = kept.path();
            }
            QDir().mkpath(out);
            const QString stem =
                QDir(out).filePath(QStringLiteral("%1-%2").arg(QString::fromLatin1(GetParam().name), QString::fromLatin1(moment)));
            want.save(stem + QStringLiteral("-offscreen.png"));
            shown.save(stem + QStringLiteral("-screen.png"));
            if (!same)
                ADD_FAILURE() << moment << ": " << wrong.rectCount() << " runs of pixels differ, first at " << wrong.begin()->x() << ","
                              << wrong.begin()->y() << " (" << wrong.boundingRect().width() << " x " << wrong.boundingRect().height()
                              << " box); pictures in " << stem.toStdString() << "-*.png";
        }
        return same;
    };

    // the cat's entry (its jump in from the top, a second after the start)
    // over, it sits on the Dock
    beat(1.2);
    ASSERT_TRUE(waitFor(
        [&] {
            beat(0.1);
            return !brain->intro->has_value() && !brain->motion.dropping;
        },
        10000));
    brain->setState(CatState::sitting, 1000);
    beat(0.5);
    EXPECT_TRUE(matches("sitting"));

    // a walk to the right
    brain->motion.walkTarget = 700;
    brain->setState(CatState::walking, 10);
    beat(0.7);
    EXPECT_TRUE(matches("walking"));

    // a bubble: its bottom stands above the icon panel's top, its body crosses it
    brain->setState(CatState::sitting, 1000);
    brain->say(QStringLiteral("Dock bulunamadı: Plank'ı başlatırsan üstüne çıkarım."), 30);
    beat(0.3);
    EXPECT_TRUE(matches("bubble"));
    brain->setState(CatState::walking, 10);
    brain->motion.walkTarget = 400;
    beat(0.5);
    EXPECT_TRUE(matches("bubble-walking"));
    // the bubble on a Dock of 48-pixel icons, the smallest scale of the cat's
    // world that a default Dock gives: the desktop shows through none of its card
    brain->scale = 48.0 / 58;
    brain->setState(CatState::sitting, 1000);
    beat(0.3);
    EXPECT_TRUE(matches("bubble at 48"));
    FrameOutlines frames;
    offscreen(screen, shell.desktop().panels(), composited(), &frames);
    EXPECT_FALSE(frames.outlines.empty());
    const QStringList through = seams(screenPixels(screen), frames.outlines);
    EXPECT_TRUE(through.isEmpty()) << "the desktop shows through the bubble at "
                                   << through.mid(0, 5).join(QStringLiteral(" ")).toStdString();
    brain->scale = 0.9;

    // picked up, carried up and across, let go: the panel grows to the
    // screen's height while the cat is held and falls, then shrinks back
    brain->setState(CatState::sitting, 1000);
    brain->beginHold();
    beat(0.2);
    brain->dragHeld(600, 220);
    beat(0.3);
    EXPECT_TRUE(matches("held"));
    // carried over the house (at the screen's right end) and let go there
    const double houseMiddle = (screen.width() - houseRightMargin + housePanelSide / 2) / 0.9;
    for (int step = 1; step <= 6; ++step) {
        brain->dragHeld(600 + (houseMiddle - 600) * step / 6, 220 - 15 * step);
        beat(0.1);
    }
    EXPECT_TRUE(matches("held over the house"));
    brain->releaseHold();
    beat(0.2);
    ASSERT_TRUE(waitFor(
        [&] {
            beat(0.1);
            return !brain->motion.dropping && !brain->isHeld;
        },
        5000));
    beat(1.5);
    EXPECT_TRUE(matches("dropped"));
}

INSTANTIATE_TEST_SUITE_P(Desktops, OverlayScreen,
                         ::testing::Values(Compositor{"Bare", {}}, Compositor{"Xcompmgr", {QStringLiteral("xcompmgr")}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
