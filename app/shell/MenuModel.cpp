/*
 * Turns a MenuState into a plain tree of entries, with no widgets and nothing kept between calls,
 * so a changed state means building the menu again. Small helpers make one entry of each kind, and
 * buildMenu appends them in display order, leaving out sections that do not apply. Each entry that
 * can be chosen carries the MenuAction that MenuController::trigger() acts on. describeMenu()
 * walks the same tree to print it.
 */
#include "app/shell/MenuModel.h"

#include "app/partner/PartnerProtocol.h"

namespace zovaz {

namespace {
// The sign chosen for the hunger need (the gifts' signs are the partner's).
const QString kHungerSign = QStringLiteral("🍗 ");

// These helpers fill MenuEntry by position: kind, text, action, checked, enabled, shortcut,
// children. Reordering its fields means changing them all. A text entry is disabled, since it only
// informs.
MenuEntry text(QString t) { return {MenuEntry::Kind::text, std::move(t), MenuAction::none, false, false, {}, {}}; }
MenuEntry item(QString t, MenuAction a, bool enabled = true) { return {MenuEntry::Kind::item, std::move(t), a, false, enabled, {}, {}}; }
MenuEntry toggle(QString t, MenuAction a, bool on) { return {MenuEntry::Kind::toggle, std::move(t), a, on, true, {}, {}}; }
MenuEntry separator() { return {MenuEntry::Kind::separator, {}, MenuAction::none, false, true, {}, {}}; }
// A submenu has no action of its own; only its children do something.
MenuEntry submenu(QString t, std::vector<MenuEntry> children) {
    return {MenuEntry::Kind::submenu, std::move(t), MenuAction::none, false, true, {}, std::move(children)};
}
} // namespace

// Nothing here is translated, as the line holds only signs and numbers. Values of 80, 60, 40 and
// 90 give "🍗 80   🚽 60   💤 40   💛 90".
QString needLine(const MenuState& s) {
    return kHungerSign + QString::number(s.hunger) + QStringLiteral("   🚽 ") + QString::number(s.hygiene) + QStringLiteral("   💤 ") +
           QString::number(s.energy) + QStringLiteral("   💛 ") + QString::number(s.happiness);
}

std::vector<MenuEntry> buildMenu(const MenuState& s, const Translate& translate) {
    // The base text is itself the key handed to `translate`, so rewording a label also changes
    // what is looked up. It is decoded as UTF-8 for the Turkish letters and signs.
    auto tr = [&](const char* base) {
        const QString t = QString::fromUtf8(base);
        return translate ? translate(t) : t;
    };
    std::vector<MenuEntry> m;
    // The warning block brings its own separator, so without it the menu starts cleanly at the
    // need line.
    if (!s.dockHorizontal) {
        m.push_back(text(tr("⚠️ Dock yatay (ekranın altında) olmalı")));
        m.push_back(text(tr("Plank ayarları › Görünüm › Konum")));
        m.push_back(item(tr(moveDockToBottomItem), MenuAction::moveDockToBottom));
        m.push_back(separator());
    }
    m.push_back(text(needLine(s)));
    // Only the last part is translated; the name stays as the user has it. The name Mia with 12
    // bones gives "Mia · 🐟 12 — Ayarlar ve Market".
    m.push_back(item(s.name + QStringLiteral(" · 🐟 ") + QString::number(s.bones) + QStringLiteral(" — ") + tr("Ayarlar ve Market"),
                     MenuAction::openHome));
    m.push_back(separator());
    m.push_back(item(tr("Mama ver"), MenuAction::feed));
    m.push_back(item(tr("Sev"), MenuAction::pet));
    m.push_back(item(tr("Banyo yaptır"), MenuAction::bath));
    m.push_back(item(tr("Uyut / Uyandır"), MenuAction::toggleSleep));
    m.push_back(submenu(tr("Oyna"), {
                                        item(tr("Top at"), MenuAction::throwBall),
                                        item(tr("İp yumağı at"), MenuAction::throwYarn),
                                        toggle(tr("Olta oyuncağı (fareyle oyna)"), MenuAction::wand, s.wand),
                                        toggle(tr("Lazer (fare lazer olur)"), MenuAction::laser, s.laser),
                                    }));
    // Two separate conditions: without a linked partner the submenu is absent, while a linked
    // partner who cannot be sent a gift now leaves it there with its items disabled.
    if (s.partnerLinked) {
        auto gift = [&](PartnerGift g, MenuAction a) {
            // The sign is added outside the translation, so `translate` sees the bare title. It is
            // called directly because tr takes a C string.
            return item(partnerGiftEmoji(g) + QLatin1Char(' ') + (translate ? translate(partnerGiftTitle(g)) : partnerGiftTitle(g)), a,
                        s.canSendGift);
        };
        m.push_back(submenu(tr("Sevgilime gönder"), {
                                                        gift(PartnerGift::heart, MenuAction::giftHeart),
                                                        gift(PartnerGift::fish, MenuAction::giftFish),
                                                        gift(PartnerGift::hello, MenuAction::giftHello),
                                                    }));
    }
    m.push_back(separator());
    m.push_back(toggle(tr("Odak modu 📦"), MenuAction::focus, s.focus));
    m.push_back(toggle(tr("Taşıma kafesi 🧳"), MenuAction::carrier, s.carrier));
    m.push_back(separator());
    // A piece of furniture not yet owned changes only its label, to say an achievement opens it;
    // the item stays enabled. The edit toggle is marked for either kind of editing: with editing
    // off and dockEdit on it shows checked, so choosing it passes false to setEditing().
    m.push_back(submenu(tr("Kedinin dünyası"),
                        {
                            item(tr("Kedinin odası"), MenuAction::openRoom),
                            toggle(tr("Yuvayı ekranda göster"), MenuAction::showHouse, s.showHouse),
                            separator(),
                            item(s.ownsBed ? tr("Yatak ekle") : tr("Yatak (başarımla açılır)"), MenuAction::addBed),
                            item(s.ownsPost ? tr("Tırmalama direği ekle") : tr("Tırmalama direği (başarımla açılır)"), MenuAction::addPost),
                            item(s.ownsTree ? tr("Kedi ağacı ekle") : tr("Kedi ağacı (başarımla açılır)"), MenuAction::addTree),
                            toggle(tr("Eşyaları ve süsleri düzenle"), MenuAction::editing, s.editing || s.dockEdit),
                        }));
    m.push_back(
        submenu(tr("Görünüm"), {
                                   item(tr("Kediyi göster / gizle"), MenuAction::toggleCatVisible),
                                   toggle(tr("Boyutu Dock'a göre ayarla"), MenuAction::autoScale, s.autoScale),
                                   toggle(tr("Arka planda çalış (Dock'ta simge yok)"), MenuAction::backgroundOnly, s.backgroundOnly),
                               }));
    // Independent of the warning at the top: a Dock can be horizontal and still not tracked, or
    // the reverse.
    if (!s.dockTracked)
        m.push_back(item(tr("⚠️ Dock'u algıla…"), MenuAction::detectDock));
    m.push_back(separator());
    m.push_back(item(tr("Rehber ve yardım"), MenuAction::guide));
    if (s.updaterReady)
        m.push_back(item(tr("Güncellemeleri denetle"), MenuAction::checkForUpdates));
    // Built apart from the others because item() leaves the shortcut empty.
    MenuEntry quit = item(tr("Çıkış"), MenuAction::quit);
    quit.shortcut = QStringLiteral("Ctrl+Q");
    m.push_back(quit);
    return m;
}

// A checked toggle "Lazer" inside the submenu "Oyna" prints as "Oyna >" and, on the next line, "
// [x] Lazer".
QString describeMenu(const std::vector<MenuEntry>& menu) {
    QString out;
    // A std::function rather than auto, because the lambda must name itself to recurse. It
    // captures by reference, which holds since it runs only within this call.
    std::function<void(const std::vector<MenuEntry>&, int)> walk = [&](const std::vector<MenuEntry>& entries, int depth) {
        for (const auto& e : entries) {
            out += QString(depth * 2, QLatin1Char(' '));
            switch (e.kind) {
            case MenuEntry::Kind::separator: out += QStringLiteral("---"); break;
            case MenuEntry::Kind::text: out += QStringLiteral("| ") + e.text; break;
            case MenuEntry::Kind::toggle: out += (e.checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + e.text; break;
            case MenuEntry::Kind::submenu: out += e.text + QStringLiteral(" >"); break;
            case MenuEntry::Kind::item:
                out += e.text;
                // Only items tell that they are disabled; a text entry is always so, and its "| "
                // already marks it.
                if (!e.enabled)
                    out += QStringLiteral(" (disabled)");
                break;
            }
            out += QLatin1Char('\n');
            // Done for every kind: an entry without children adds nothing, so the recursion ends
            // there.
            walk(e.children, depth + 1);
        }
    };
    walk(menu, 0);
    return out;
}

} // namespace zovaz
