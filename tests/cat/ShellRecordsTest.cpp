#include "app/model/ShellRecords.h"

#include <gtest/gtest.h>

using namespace zovaz;

TEST(ToyMode, ReadsOnlyItsOwnThreeWords) {
    const struct {
        const char* text;
        std::optional<ToyMode> mode;
    } cases[] = {
        {"none", ToyMode::none}, {"wand", ToyMode::wand},   {"laser", ToyMode::laser},
        {"Wand", std::nullopt},  {"WAND", std::nullopt},    {"", std::nullopt},
        {" wand", std::nullopt}, {"pointer", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toyModeFromText(QString::fromUtf8(c.text)), c.mode) << c.text;
    for (ToyMode m : {ToyMode::none, ToyMode::wand, ToyMode::laser})
        EXPECT_EQ(toyModeFromText(toyModeText(m)), m);
}

TEST(MenuStats, StartsWithItsOwnValuesUntilTheCatWrites) {
    MenuStats s;
    EXPECT_EQ(s.hunger(), 0);
    EXPECT_EQ(s.hygiene(), 0);
    EXPECT_EQ(s.energy(), 0);
    EXPECT_EQ(s.happiness(), 0);
    EXPECT_FALSE(s.dockTracked());
    EXPECT_TRUE(s.dockHorizontal());
    EXPECT_FALSE(s.focus());
    EXPECT_FALSE(s.carrier());
    EXPECT_FALSE(s.editing());
    EXPECT_FALSE(s.dockEdit());
    EXPECT_EQ(s.lastQuit(), QStringLiteral("henüz yok"));
    EXPECT_EQ(s.panelInfo(), QStringLiteral("henüz yok"));
    EXPECT_EQ(s.roleInfo(), QStringLiteral("henüz yok"));
    EXPECT_TRUE(s.autoScale());
    EXPECT_EQ(s.toy(), ToyMode::none);
}

TEST(MenuStats, SignalsOnlyRealChanges) {
    MenuStats s;
    int signals = 0;
    QObject::connect(&s, &MenuStats::changed, [&] { ++signals; });
    s.setHunger(0);
    s.setAutoScale(true);
    s.setToy(ToyMode::none);
    EXPECT_EQ(signals, 0);
    s.setHunger(42);
    s.setToy(ToyMode::laser);
    s.setRoleInfo(QStringLiteral("x"));
    EXPECT_EQ(signals, 3);
}

TEST(DockIcon, IsIdentifiedByItsTitle) {
    const auto a = DockIcon::make(QStringLiteral("Files"), {}, 100, QRectF(10, 0, 48, 48));
    const auto b = DockIcon::make(QStringLiteral("Files"), {}, 300, QRectF(210, 0, 48, 48));
    EXPECT_EQ(a.id, a.title);
    EXPECT_EQ(a.id, b.id);
}
