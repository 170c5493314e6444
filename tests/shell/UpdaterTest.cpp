/*
 * Checks when the updater counts as ready and what a check for updates then does. A fake
 * controller stands in for the update framework and counts calls in an integer owned by the test,
 * because the controller itself is handed over to the Updater. Readiness depends on both a usable
 * key in the application information and a factory to make the controller.
 */
#include "app/shell/Updater.h"
#include "app/shell/AppInfo.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace zovaz;

namespace {

struct FakeController : UpdateController {
    explicit FakeController(int* checks) : checks(checks) {}
    void checkForUpdates() override { ++*checks; }
    int* checks;
};

TEST(Updater, ReadinessFollowsTheUpdateKey) {
    // The placeholder is refused only at the start of the key and only in capitals, so "abcBURAYA"
    // and "buraya-key" pass. A single blank passes too, since just the empty string is refused,
    // while values that are not strings never count as a key.
    struct Case {
        const char* name;
        QJsonValue key;
        bool ready;
    } cases[] = {
        {"missing", QJsonValue(QJsonValue::Undefined), false},
        {"empty", QString(), false},
        {"placeholder", QStringLiteral("BURAYA"), false},
        {"placeholder with more text", QStringLiteral("BURAYA_PUBLIC_KEY"), false},
        {"placeholder further inside", QStringLiteral("abcBURAYA"), true},
        {"lower-case placeholder", QStringLiteral("buraya-key"), true},
        {"a single blank", QStringLiteral(" "), true},
        {"a real key", QStringLiteral("pfGHbL7v2wT1o6bY+0EJ"), true},
        {"a number", 42, false},
        {"a list", QJsonArray{QStringLiteral("key")}, false},
    };
    int checks = 0;
    for (const auto& c : cases) {
        QJsonObject info{{AppInfo::shortVersionKey, "1.0"}};
        if (!c.key.isUndefined())
            info.insert(AppInfo::updateKey, c.key);
        // Counts factory calls, to show that without a usable key no controller is even created.
        int made = 0;
        Updater u(info, [&] {
            ++made;
            return std::make_unique<FakeController>(&checks);
        });
        EXPECT_EQ(u.isReady(), c.ready) << c.name;
        EXPECT_EQ(made, c.ready ? 1 : 0) << c.name << ": the framework is started only with a real key";
    }
}

TEST(Updater, RealKeyWithoutAFrameworkIsNotReady) {
    Updater u(QJsonObject{{AppInfo::updateKey, "key"}}, UpdateControllerFactory());
    EXPECT_FALSE(u.isReady());
}

TEST(Updater, CheckActionActivatesAndChecksOnlyWhenReady) {
    int checks = 0, activations = 0;
    const auto activate = [&] { ++activations; };
    Updater ready(QJsonObject{{AppInfo::updateKey, "key"}}, [&] { return std::make_unique<FakeController>(&checks); });
    Updater::setShared(&ready);
    Updater::checkForUpdatesAction(activate);
    EXPECT_EQ(checks, 1);
    Updater notReady(QJsonObject{}, [&] { return std::make_unique<FakeController>(&checks); });
    Updater::setShared(&notReady);
    Updater::checkForUpdatesAction(activate);
    EXPECT_EQ(checks, 1);
    // Two activations against one check: the action brings the application forward even when the
    // updater is not ready.
    EXPECT_EQ(activations, 2);
    // The shared pointer refers to a local object here, so it is cleared before that object goes
    // away and later tests call shared().
    Updater::setShared(nullptr);
}

TEST(Updater, ShippedBuildHasNoUpdateKey) {
    const QJsonObject& info = AppInfo::main();
    EXPECT_FALSE(AppInfo::text(info, AppInfo::shortVersionKey).isEmpty()) << "the information resource is compiled in";
    EXPECT_EQ(AppInfo::text(info, AppInfo::displayNameKey), "Zovaz Dock");
    EXPECT_FALSE(Updater::shared().isReady());
}

} // namespace
