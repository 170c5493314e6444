/*
 * Checks that toy mode names turn into modes and back without loss, and that a Dock icon's
 * identity comes from its title.
 */
#include "app/model/ShellRecords.h"

#include <gtest/gtest.h>

using namespace zovaz;

// The match is exact: case and a leading space count, and an empty text gives no mode rather than
// ToyMode::none.
TEST(ToyMode, ReadsOnlyItsOwnThreeWords) {
    const struct {
        const char* text;
        std::optional<ToyMode> mode;
    } cases[] = {
        {"none", ToyMode::none}, {"wand", ToyMode::wand}, {"laser", ToyMode::laser}, {"Wand", std::nullopt},
        {"WAND", std::nullopt},  {"", std::nullopt},      {" wand", std::nullopt},   {"pointer", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toyModeFromText(QString::fromUtf8(c.text)), c.mode) << c.text;
    for (ToyMode m : {ToyMode::none, ToyMode::wand, ToyMode::laser})
        EXPECT_EQ(toyModeFromText(toyModeText(m)), m);
}

// The differing positions must not change the id.
TEST(DockIcon, IsIdentifiedByItsTitle) {
    const auto a = DockIcon::make(QStringLiteral("Files"), {}, 100, QRectF(10, 0, 48, 48));
    const auto b = DockIcon::make(QStringLiteral("Files"), {}, 300, QRectF(210, 0, 48, 48));
    EXPECT_EQ(a.id, a.title);
    EXPECT_EQ(a.id, b.id);
}
