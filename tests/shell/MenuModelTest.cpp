/*
 * Menus are built from hand-filled MenuState values and checked in two ways. describeMenu() turns
 * a whole menu into text, which shows order, separators and wording, while find() picks one entry
 * for its mark, shortcut, enabled state or children. The Turkish texts are compared literally, so
 * rewording a menu entry means changing it here too.
 */
#include "app/shell/MenuModel.h"

#include <gtest/gtest.h>

using namespace zovaz;

namespace {

// Searches depth first, an entry before its children, and returns the first exact match or null.
// The pointer leads into the given menu, so that menu must stay alive and unchanged while it is
// used.
const MenuEntry* find(const std::vector<MenuEntry>& menu, const QString& text) {
    for (const auto& e : menu) {
        if (e.text == text)
            return &e;
        if (const MenuEntry* inner = find(e.children, text))
            return inner;
    }
    return nullptr;
}

TEST(MenuModel, TopLevelFollowsTheState) {
    MenuState s;
    s.name = "ZOVAZ";
    s.bones = 120;
    s.hunger = 80;
    s.hygiene = 90;
    s.energy = 90;
    s.happiness = 70;
    s.dockTracked = true;
    const QString plain = describeMenu(buildMenu(s));
    EXPECT_EQ(plain.section('\n', 0, 0), "| 🍗 80   🚽 90   💤 90   💛 70") << "begins with the need line";
    EXPECT_EQ(plain.section('\n', 1, 1), "ZOVAZ · 🐟 120 — Ayarlar ve Market");
    // Three entries stay out here: no partner is linked, no updater is ready, and the Dock is
    // already tracked.
    EXPECT_FALSE(plain.contains("Sevgilime gönder"));
    EXPECT_FALSE(plain.contains("Güncellemeleri denetle"));
    EXPECT_FALSE(plain.contains("Dock'u algıla"));
    EXPECT_TRUE(plain.endsWith("Rehber ve yardım\nÇıkış\n"));

    MenuState side = s;
    side.dockHorizontal = false;
    side.dockTracked = false;
    side.updaterReady = true;
    const auto menu = buildMenu(side);
    const QString text = describeMenu(menu);
    // The sideways Dock puts its warning and remedy above the need line, which otherwise comes
    // first.
    EXPECT_TRUE(text.startsWith("| ⚠️ Dock yatay (ekranın altında) olmalı\n"
                                "| Plank ayarları › Görünüm › Konum\n"
                                "Dock'u alta al\n---\n| 🍗"));
    EXPECT_TRUE(text.contains("⚠️ Dock'u algıla…\n---\nRehber ve yardım\nGüncellemeleri denetle\nÇıkış"));
    EXPECT_EQ(find(menu, "Çıkış")->shortcut, "Ctrl+Q");
}

TEST(MenuModel, MarksLocksAndGifts) {
    MenuState s;
    s.wand = true;
    s.dockEdit = true;
    s.ownsBed = true;
    s.partnerLinked = true;
    s.canSendGift = false;
    auto menu = buildMenu(s);
    EXPECT_TRUE(find(menu, "Olta oyuncağı (fareyle oyna)")->checked);
    EXPECT_FALSE(find(menu, "Lazer (fare lazer olur)")->checked);
    EXPECT_TRUE(find(menu, "Eşyaları ve süsleri düzenle")->checked) << "marked while either edit mode is on";
    // The owned bed has its plain text; the post and tree, not owned, carry the suffix about
    // unlocking. As find() matches whole texts, the suffix is checked too.
    EXPECT_TRUE(find(menu, "Yatak ekle"));
    EXPECT_TRUE(find(menu, "Tırmalama direği (başarımla açılır)"));
    EXPECT_TRUE(find(menu, "Kedi ağacı (başarımla açılır)"));
    const MenuEntry* gifts = find(menu, "Sevgilime gönder");
    ASSERT_TRUE(gifts);
    // Stops the test before children[2] could reach past the end.
    ASSERT_EQ(gifts->children.size(), 3u);
    EXPECT_EQ(gifts->children[2].text, "👋 Selam");
    for (const auto& g : gifts->children)
        EXPECT_FALSE(g.enabled);
    s.canSendGift = true;
    // Replacing the menu ends the life of the entries `gifts` points to, so the loop below looks
    // them up again.
    menu = buildMenu(s);
    for (const auto& g : find(menu, "Sevgilime gönder")->children)
        EXPECT_TRUE(g.enabled);
}

TEST(MenuModel, TextsPassThroughTheLookupExceptTheNeedsAndTheName) {
    MenuState s;
    s.name = "Tekir";
    // The angle brackets show which texts went through the lookup: in the title only the part
    // after the dash gets them, not the name or the fish count.
    const auto menu = buildMenu(s, [](const QString& t) { return QStringLiteral("<") + t + QStringLiteral(">"); });
    const QString text = describeMenu(menu);
    EXPECT_TRUE(text.contains("| 🍗 0   🚽 0"));
    EXPECT_TRUE(text.contains("Tekir · 🐟 0 — <Ayarlar ve Market>"));
    EXPECT_TRUE(text.contains("<Mama ver>"));
    EXPECT_TRUE(text.contains("[x] <Boyutu Dock'a göre ayarla>"));
    EXPECT_TRUE(text.contains("<Çıkış>"));
}

} // namespace
