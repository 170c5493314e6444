// The widget's window with the app's writer and reload signal, on a private X
// server and session bus.
#include "widget/WidgetWindow.h"
#include "app/cat/StateFile.h"
#include "platform/linux/DBusWidgetHost.h"

#include "tests/support/WaitFor.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace zovaz::widget;
using zovaz::test::waitFor;

namespace {

constexpr double start = 1'800'000'000;

// Reads up to 64 values of a window property from the X server, giving CARDINAL values as decimal
// text and the others as atom names. An unset property gives an empty list. Qt must run on its xcb
// platform, since nativeInterface returns null on others.
std::vector<std::string> atomNames(xcb_window_t w, const char* property) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    auto atomOf = [c](const char* name) {
        auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r->atom;
        free(r);
        return a;
    };
    std::vector<std::string> names;
    auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, atomOf(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
    if (!r)
        return names;
    // The length is in bytes, and the atoms and cardinals read here are 32 bits wide.
    const int count = xcb_get_property_value_length(r) / 4;
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(r));
    for (int i = 0; i < count; ++i) {
        if (r->type == XCB_ATOM_CARDINAL) {
            names.push_back(std::to_string(values[i]));
            continue;
        }
        // The name inside the reply is not null-terminated, so its length has to be passed along.
        auto* n = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, values[i]), nullptr);
        names.emplace_back(xcb_get_atom_name_name(n), size_t(xcb_get_atom_name_name_length(n)));
        free(n);
    }
    free(r);
    return names;
}

// Each test gets its own folders and its own time, now, which moves only when the test changes it.
// clock() captures the fixture, so a window made with it must not outlive the fixture; locals of a
// test body are destroyed in time.
struct WidgetWindowTest : ::testing::Test {
    QTemporaryDir dir;
    double now = start;
    zovaz::StateFileLocations where;
    QString settings;

    void SetUp() override {
        // These come before standard() and before a window is made, because the state folders are
        // derived from them.
        qputenv("XDG_STATE_HOME", dir.filePath(QStringLiteral("state")).toUtf8());
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv("LANGUAGE", "en");
        where = zovaz::StateFileLocations::standard();
        settings = dir.filePath(QStringLiteral("config/zovaz-widget/settings.json"));
    }
    void TearDown() override {
        qunsetenv("XDG_STATE_HOME");
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("LANGUAGE");
    }
    Provider::Clock clock() {
        return [this] { return now; };
    }
};

} // namespace

// A new timeline comes from a changed file, from the reload signal, or from advance() once the
// reload time is reached or the clock has gone back. The count is taken before each trigger so
// that a quick reload is not missed. File changes and signals arrive through the event loop and
// need waitFor, while advance() acts before it returns.
TEST_F(WidgetWindowTest, ShowsTheNeedsAndFollowsTheAppsWritesAndSignals) {
    // The app writes its second copy only where this folder exists.
    QDir().mkpath(widgetDataFolder());
    zovaz::writeStatSnapshot({30, 60, 90, 50, false, start}, where);
    WidgetWindow window(clock(), Provider(clock()), settings);
    window.show();
    ASSERT_TRUE(window.listening());
    EXPECT_TRUE(window.currentEntry().hasData);
    EXPECT_EQ(window.currentEntry().hunger, 30);

    // The cat is fed: the app replaces the file, the widget reads it.
    const int before = window.reloads();
    // The write is stamped with this new now, so it is the newer state and not aged at all: hunger
    // reads exactly 100.
    now += 20;
    zovaz::writeStatSnapshot({100, 60, 90, 55, false, now}, where);
    ASSERT_TRUE(waitFor([&] { return window.reloads() > before; }));
    EXPECT_EQ(window.currentEntry().hunger, 100);
    EXPECT_EQ(window.currentEntry().date, now);

    // The app's reload signal, with the file unchanged.
    const int beforeSignal = window.reloads();
    zovaz::DBusWidgetHost().reloadAllTimelines();
    ASSERT_TRUE(waitFor([&] { return window.reloads() > beforeSignal; }));

    // The entries follow their dates; the reload moment brings a new timeline.
    const double first = window.currentEntry().date;
    // This is the second entry's date, with hunger at 100 - 12 * 300 / 3600 = 99.
    now = first + 300;
    window.advance();
    EXPECT_EQ(window.currentEntry().date, first + 300);
    EXPECT_NEAR(window.currentEntry().hunger, 100 - 12 * 300.0 / 3600, 1e-9);
    const int beforeReload = window.reloads();
    // 900 s after the first entry the timeline is due for renewal, and advance() must reload
    // exactly once.
    now = first + 900;
    window.advance();
    EXPECT_EQ(window.reloads(), beforeReload + 1);
    EXPECT_EQ(window.timeline().entries.front().date, first + 900);

    // The clock set back an hour: a timeline from the new now, not the old one's first entry.
    now = first - 3600;
    window.advance();
    EXPECT_EQ(window.reloads(), beforeReload + 2);
    EXPECT_EQ(window.currentEntry().date, first - 3600);
}

TEST_F(WidgetWindowTest, WithoutAFileItShowsTheDefaultsThenTheFirstFileThatAppears) {
    WidgetWindow window(clock(), Provider(clock()), settings);
    window.show();
    EXPECT_FALSE(window.currentEntry().hasData);
    EXPECT_EQ(window.currentEntry().hunger, 0);
    // The app starts for the first time: its folder is new. The widget's own folder is watched.
    QDir().mkpath(widgetDataFolder());
    window.reload(); // the timeline's own reload picks up the new folder
    const int before = window.reloads();
    // The widget's folder exists by now, so this write also puts a copy there, where the window
    // can notice it.
    zovaz::writeStatSnapshot({40, 40, 40, 40, false, now}, where);
    ASSERT_TRUE(waitFor([&] { return window.reloads() > before; }));
    EXPECT_TRUE(window.currentEntry().hasData);
    EXPECT_EQ(window.currentEntry().hunger, 40);
}

TEST_F(WidgetWindowTest, StandsBelowOnEveryDesktopOutOfTheTaskbarAndKeepsItsPlaceAndSize) {
    {
        WidgetWindow window(clock(), Provider(clock()), settings);
        // winId() creates the native window even before show(), so the id can be taken here.
        const auto id = xcb_window_t(window.winId());
        window.show();
        ASSERT_TRUE(waitFor([&] { return window.testAttribute(Qt::WA_Mapped); }));
        const auto states = atomNames(id, "_NET_WM_STATE");
        for (const char* s : {"_NET_WM_STATE_BELOW", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
            EXPECT_NE(std::find(states.begin(), states.end(), s), states.end()) << s;
        // 4294967295 is 0xFFFFFFFF, which the EWMH window manager standard defines as all
        // desktops.
        EXPECT_EQ(atomNames(id, "_NET_WM_DESKTOP"), std::vector<std::string>{"4294967295"});
        EXPECT_EQ(window.size(), QSize(170, 170));

        window.setFamily(WidgetFamily::systemMedium);
        EXPECT_EQ(window.size(), QSize(364, 170));
        window.move(200, 300);
        // The new place may reach the file after move() returns, so the file is polled. The window
        // is destroyed at the end of this block, leaving the next one only the file to learn its
        // place and size from.
        ASSERT_TRUE(waitFor([&] { return WidgetSettings::load(settings).position == QPoint(200, 300); }));
    }
    WidgetWindow again(clock(), Provider(clock()), settings);
    EXPECT_EQ(again.pos(), QPoint(200, 300));
    EXPECT_EQ(again.family(), WidgetFamily::systemMedium);

    // Grown to the medium size near the screen's right edge, it stays on the screen.
    {
        WidgetSettings{QPoint(0, 0), WidgetFamily::systemSmall}.save(settings);
        WidgetWindow nearEdge(clock(), Provider(clock()), settings);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // right() is the last pixel inside the area, hence the + 1. The window starts 180 px from
        // the edge: the small 170 px fits, while the medium 364 px would run 184 px past it.
        nearEdge.move(area.right() + 1 - 180, area.top() + 40);
        nearEdge.setFamily(WidgetFamily::systemMedium);
        EXPECT_TRUE(area.contains(nearEdge.geometry())) << nearEdge.geometry().x() << "+" << nearEdge.width();
        // No wait here, unlike after the move above: the corrected place has to be in the file
        // when setFamily returns.
        EXPECT_EQ(WidgetSettings::load(settings).position, nearEdge.pos());
    }

    // A place no screen shows any more: back on the screen.
    WidgetSettings{QPoint(-5000, -5000), WidgetFamily::systemSmall}.save(settings);
    WidgetWindow lost(clock(), Provider(clock()), settings);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(lost.geometry()));
}
