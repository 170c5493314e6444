// The icon panel over a real Plank: a batted icon shakes in place over Plank's
// own icon and rests again, and the yarn's thread winds across the icons.
// With $ZOVAZ_ICON_SHOTS set to a folder, the screen is saved there at each step.
#include "PlankSession.h"
#include "tests/support/SimCatWorld.h"

#include "app/art/IconPanelContent.h"
#include "app/shell/CatBrainShellCat.h"
#include "app/shell/DockAppIcon.h"
#include "app/shell/DockPlatform.h"
#include "app/shell/DockScanner.h"
#include "app/shell/DockShellHost.h"
#include "app/shell/ShellApp.h"
#include "platform/linux/X11Panels.h"
#include "platform/linux/X11RunningApps.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>

#include <gtest/gtest.h>

using namespace zovaz;
using zovaz::test::PlankSession;
using zovaz::test::waitFor;

namespace {

// Three applications whose icons are plain squares of one colour each.
const QColor iconColours[] = {QColor(220, 30, 30), QColor(30, 170, 40), QColor(40, 60, 220)};

class IconPanelPlank : public ::testing::Test {
protected:
    static inline PlankSession* session = nullptr;
    static inline bool ready = false;

    static void SetUpTestSuite() {
        if (PlankSession::plankProgram().isEmpty() || !PlankSession::privateSession())
            return;
        session = new PlankSession;
        if (!session->prepare())
            return;
        QStringList items;
        for (int i = 0; i < 3; ++i) {
            const QString id = QStringLiteral("zovaz-colour%1").arg(i);
            const QString png = session->dataHome + QStringLiteral("/%1.png").arg(id);
            QImage image(128, 128, QImage::Format_ARGB32);
            image.fill(iconColours[i]);
            image.save(png);
            QFile f(session->dataHome + QStringLiteral("/applications/") + id + QStringLiteral(".desktop"));
            f.open(QIODevice::WriteOnly);
            f.write(
                QStringLiteral("[Desktop Entry]\nType=Application\nName=Colour %1\nExec=/bin/true\nIcon=%2\n").arg(i).arg(png).toUtf8());
            f.close();
            session->addLauncher(id, QStringLiteral("file://") + f.fileName());
            items << QLatin1Char('\'') + id + QStringLiteral(".dockitem'");
        }
        PlankSession::gsettings({QStringLiteral("set"), PlankSession::schema(), QStringLiteral("dock-items"),
                                 QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']')});
        PlankSession::gsettings({QStringLiteral("set"), PlankSession::schema(), QStringLiteral("icon-size"), QStringLiteral("64")});
        ready = session->start(3);
    }
    static void TearDownTestSuite() {
        if (session)
            session->stop();
        delete session;
        session = nullptr;
    }

    void SetUp() override {
        ZOVAZ_SKIP_WITHOUT_PLANK_SESSION();
        ASSERT_TRUE(ready) << "Plank did not come up with its launchers";

        world = std::make_unique<SimCatWorld<>>(7);
        brain = world->make();
        cat = std::make_unique<CatBrainShellCat>(*brain);
        shell = std::make_unique<ShellApp>(*cat, world->scheduler, world->defaults);
        content = std::make_unique<IconPanelContent>(
            *brain, world->clock, [](const QUrl& url, int side) { return dockAppIcon(url, side); }, [] { return false; });
        shell->setIconContent(content.get());
        shell->start();
        ASSERT_TRUE(waitFor([&] { return shell->iconPanel() && shell->iconPanel()->isVisible(); }, 5000));

        // Read the Dock as the app does, once Plank's window stands where it draws the items.
        platform = std::make_unique<DockPlatform>(DockPlatform::create());
        scanner =
            std::make_unique<DockScanner>(*platform->dock, *brain, world->scheduler, dockHostFor(shell->controller(), shell->desktop()));
        ASSERT_TRUE(PlankSession::waitForWindow([this] { return platform->x11->dockWindowFrame(); })) << "Plank's window did not come";
        ASSERT_TRUE(waitFor(
            [&] {
                scanner->rescanDock();
                return brain->dock.dockIcons.size() == 3;
            },
            10000))
            << "the Dock's three icons were not read";
        // On the icons: a cat beyond them would hop onto them once the Dock's band is known.
        brain->placeAt(brain->dock.dockIcons[1].x);
        std::optional<QRect> band;
        for (const DockItem& it : scanner->dockCache()) {
            const QRect r = QRectF(it.minX, it.minYTop, it.maxX - it.minX, it.height).toAlignedRect();
            band = band ? band->united(r) : r;
        }
        shell->desktop().setDockFrame(band);
        shell->controller().layoutPanels();
        ASSERT_TRUE(waitFor([&] { return brain->dock.dockBand > 0 && panel()->height() > 120; }, 5000));
    }

    X11OverlayPanel* panel() const { return shell->iconPanel(); }
    // An icon's frame in Qt's screen pixels (the panel stands on the screen's bottom edge).
    QRect onScreen(const DockIcon& icon) const {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        return QRectF(icon.rect.x(), screen.height() - icon.rect.y() - icon.rect.height(), icon.rect.width(), icon.rect.height())
            .toAlignedRect();
    }
    // Shows the panel as it stands at the current instant and takes the screen.
    // The panel's pixels and the grab travel on Qt's one connection to the X
    // server, which answers the grab only after it has put the pixels.
    QImage frame(const QString& name) {
        content->refresh();
        panel()->flushNow();
        const QImage image = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        if (const QString dir = qEnvironmentVariable("ZOVAZ_ICON_SHOTS"); !dir.isEmpty()) {
            QDir().mkpath(dir);
            image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
        }
        return image;
    }

    std::unique_ptr<SimCatWorld<>> world;
    std::unique_ptr<CatBrain> brain;
    std::unique_ptr<CatBrainShellCat> cat;
    std::unique_ptr<ShellApp> shell;
    std::unique_ptr<IconPanelContent> content;
    std::unique_ptr<DockPlatform> platform;
    std::unique_ptr<DockScanner> scanner;
};

// How close a pixel is to a colour (largest channel difference).
int distance(QRgb a, const QColor& b) {
    return std::max({std::abs(qRed(a) - b.red()), std::abs(qGreen(a) - b.green()), std::abs(qBlue(a) - b.blue())});
}

// The share of the pixels of `r` (shrunk by a quarter on each side) close to `colour`.
double share(const QImage& image, const QRect& r, const QColor& colour, int tolerance = 40) {
    const QRect inner = r.adjusted(r.width() / 4, r.height() / 4, -r.width() / 4, -r.height() / 4);
    int n = 0, hit = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x, ++n)
            hit += distance(image.pixel(x, y), colour) <= tolerance;
    return n ? double(hit) / n : 0;
}

} // namespace

TEST_F(IconPanelPlank, ABattedIconShakesOverPlanksOwnIconAndRestsAgain) {
    const DockIcon icon = brain->dock.dockIcons[1];
    const QRect at = onScreen(icon);
    const QColor green = iconColours[1];
    const QColor backdrop(219, 219, 219); // the light grey hiding the real icon

    QImage shot = frame(QStringLiteral("1-before"));
    EXPECT_GT(share(shot, at, green), 0.8) << "Plank draws the icon there";
    const quint64 paintedBefore = panel()->paintedPixels();

    // The cat bats the icon: a tumble (kind 1), born 0.3 s after the blow.
    brain->icons.targetIconID = icon.id;
    brain->icons.batKind = 1;
    brain->setState(CatState::battingIcon, 2.3);
    world->clock.advance(0.35);
    brain->tick();
    ASSERT_EQ(brain->iconShakes->size(), 1u);
    const double born = brain->iconShakes->front().born;

    // Shaking in place: the copy covers the icon (a little turned).
    world->clock.set(born + 0.12);
    shot = frame(QStringLiteral("2-shaking"));
    EXPECT_GT(share(shot, at, green), 0.6);
    EXPECT_GT(panel()->paintedPixels(), paintedBefore);

    // Tumbled out of the Dock: the backdrop hides Plank's icon.
    world->clock.set(born + 0.8);
    shot = frame(QStringLiteral("3-tumbled"));
    EXPECT_GT(share(shot, at, backdrop, 25), 0.8);
    EXPECT_LT(share(shot, at, green), 0.05);

    // Popping back in, then gone: Plank's own icon shows again.
    world->clock.set(born + 1.62);
    frame(QStringLiteral("4-popping-in"));
    world->clock.set(born + 2.4);
    brain->tick();
    EXPECT_TRUE(brain->iconShakes->empty());
    shot = frame(QStringLiteral("5-rested"));
    EXPECT_GT(share(shot, at, green), 0.8);
    EXPECT_LT(share(shot, at, backdrop, 25), 0.05);

    // At rest the panel paints nothing more.
    const quint64 resting = panel()->paintedPixels();
    for (int i = 0; i < 10; ++i) {
        world->clock.advance(1.0 / 30);
        frame(QStringLiteral("6-idle"));
    }
    EXPECT_EQ(panel()->paintedPixels(), resting);
}

TEST_F(IconPanelPlank, ASplitIconFallsInHalvesAndAHopLiftsTheIconAboveTheDock) {
    const DockIcon icon = brain->dock.dockIcons[2];
    const QRect at = onScreen(icon);
    const QColor blue = iconColours[2];
    const QColor backdrop(219, 219, 219);
    auto bat = [&](int kind) {
        brain->icons.targetIconID = icon.id;
        brain->icons.batKind = kind;
        brain->icons.batFired = false; // as arriving at an icon leaves it
        brain->setState(CatState::battingIcon, 2.6);
        world->clock.advance(0.35);
        brain->tick();
        EXPECT_FALSE(brain->iconShakes->empty());
        return brain->iconShakes->back().born;
    };

    // Split: the halves drift apart, so the backdrop shows between them.
    double born = bat(2);
    world->clock.set(born + 0.45);
    QImage shot = frame(QStringLiteral("9-split"));
    const QRect middle(at.center().x() - 2, at.top() + at.height() / 4, 4, at.height() / 2);
    EXPECT_GT(share(shot, middle.adjusted(-4, -4, 4, 4), backdrop, 25), 0.5);
    EXPECT_GT(share(shot, at.translated(-at.width() / 2, 0), blue), 0.2) << "the left half out to the left";
    world->clock.set(born + 2.2);
    brain->tick();
    ASSERT_TRUE(brain->iconShakes->empty());

    // Hop: 95 points up at the top, the backdrop in the icon's place.
    born = bat(3);
    world->clock.set(born + 0.8);
    shot = frame(QStringLiteral("10-hop"));
    EXPECT_GT(share(shot, at, backdrop, 25), 0.8);
    const double up = iconShakeMotion(3, 0.8, 0).elevation;
    EXPECT_GT(share(shot, at.translated(0, -int(std::lround(up))), blue), 0.6);
    world->clock.set(born + 2.7);
    brain->tick();
    EXPECT_TRUE(brain->iconShakes->empty());
    shot = frame(QStringLiteral("11-hop-landed"));
    EXPECT_GT(share(shot, at, blue), 0.8);
}

TEST_F(IconPanelPlank, TheYarnWindsInFrontOfOneIconAndBehindTheNext) {
    const auto& icons = brain->dock.dockIcons;
    const double s = std::max(0.1, double(brain->scale));
    brain->yarn = std::vector<double>{(icons[0].rect.left() - 40) / s, (icons[2].rect.right() + 40) / s};
    const QImage shot = frame(QStringLiteral("7-yarn"));
    const QColor yarn(235, 122, 250);
    auto yarnIn = [&](const DockIcon& icon) {
        const QRect r = onScreen(icon).adjusted(4, 4, -4, -4);
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += distance(shot.pixel(x, y), yarn) <= 30;
        return n;
    };
    EXPECT_GT(yarnIn(icons[0]), 20) << "in front of the first icon";
    EXPECT_EQ(yarnIn(icons[1]), 0) << "behind the second";
    EXPECT_GT(yarnIn(icons[2]), 20) << "in front of the third";

    brain->yarn = std::vector<double>{};
    const QImage cleared = frame(QStringLiteral("8-yarn-gone"));
    int left = 0;
    for (int y = 0; y < cleared.height(); ++y)
        for (int x = 0; x < cleared.width(); ++x)
            left += distance(cleared.pixel(x, y), yarn) <= 30;
    EXPECT_EQ(left, 0) << "the thread is gone";
}
