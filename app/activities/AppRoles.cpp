// The app roles: once a second the cat looks at the front application and
// mirrors it: a laptop for a code editor or a terminal, 3D glasses for a
// full-screen browser or video player, an envelope for mail, headphones for
// music.
#include "app/activities/AppRoles.h"
#include "app/activities/DockSpots.h"

#include "app/cat/CatBrain.h"
#include "platform/core/FrontWindow.h"
#include "platform/core/Random.h"

#include <QHash>

#include <algorithm>

namespace zovaz {

namespace {

// Classifies the front application by its desktop id and drives a role as a small state machine
// kept in apps. On a tick, updateRole first shows the running role's glyphs, then at most once a
// second asks hooks.frontWindows what is in front and stores the answer in lastFrontRole. That
// answer either keeps the running role alive, lets it run out, or starts a new one. startRole and
// endRole change activeRole, the prop and the accessories together, so these should not be set one
// by one elsewhere.
const QString code = QStringLiteral("code");
const QString term = QStringLiteral("term");
const QString watch = QStringLiteral("watch");
const QString mail = QStringLiteral("mail");
const QString music = QStringLiteral("music");

// Built once, on the first call, and kept from then on. Lookups are exact and case-sensitive,
// which is why spellings such as "com.spotify.client" and "com.spotify.Client" both stand in the
// lists. An id entered in two lists would take the role added last, since insert replaces the
// earlier value.
const QHash<QString, QString>& roleTable() {
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        const auto add = [&t](const QString& role, std::initializer_list<const char*> ids) {
            for (const char* id : ids)
                t.insert(QString::fromLatin1(id), role);
        };
        // Each list: the identifiers other desktops use, then Linux desktop ids.
        add(code, {"com.apple.dt.Xcode",
                   "com.microsoft.VSCode",
                   "com.todesktop.230313mzl4w4u92",
                   "com.sublimetext.4",
                   "com.sublimetext.3",
                   "com.microsoft.VSCodeInsiders",
                   "com.visualstudio.code.oss",
                   "code",
                   "code-oss",
                   "code-insiders",
                   "codium",
                   "com.visualstudio.code",
                   "com.vscodium.codium",
                   "cursor",
                   "sublime_text",
                   "com.sublimetext.three",
                   "dev.zed.Zed",
                   "zed",
                   "org.gnome.Builder",
                   "org.kde.kate",
                   "org.kde.kdevelop",
                   "geany",
                   "org.geany.Geany",
                   "emacs",
                   "gvim",
                   "nvim",
                   "org.qt-project.qtcreator",
                   "org.qt.qtcreator"});
        add(music, {"com.spotify.client", "com.apple.Music", "spotify", "com.spotify.Client", "rhythmbox", "org.gnome.Rhythmbox3",
                    "org.gnome.Music", "org.kde.elisa", "lollypop", "org.gnome.Lollypop", "audacious", "strawberry",
                    "org.strawberrymusicplayer.strawberry", "clementine", "io.github.quodlibet.QuodLibet", "quodlibet", "org.kde.amarok"});
        add(mail, {"com.apple.mail", "com.microsoft.Outlook", "com.readdle.smartemail-Mac", "thunderbird", "org.mozilla.Thunderbird",
                   "net.thunderbird.Thunderbird", "org.gnome.Evolution", "evolution", "org.kde.kmail2", "org.gnome.Geary", "geary",
                   "mailspring", "claws-mail", "sylpheed"});
        add(term, {"com.apple.Terminal",
                   "com.googlecode.iterm2",
                   "dev.warp.Warp-Stable",
                   "net.kovidgoyal.kitty",
                   "com.mitchellh.ghostty",
                   "org.gnome.Terminal",
                   "org.gnome.Console",
                   "org.gnome.Ptyxis",
                   "org.kde.konsole",
                   "debian-xterm",
                   "debian-uxterm",
                   "xterm",
                   "uxterm",
                   "xfce4-terminal",
                   "org.xfce.terminal",
                   "kitty",
                   "Alacritty",
                   "org.wezfurlong.wezterm",
                   "terminator",
                   "com.gexperts.Tilix",
                   "tilix",
                   "lxterminal",
                   "mate-terminal",
                   "foot",
                   "ghostty",
                   "io.elementary.terminal",
                   "dev.warp.Warp"});
        return t;
    }();
    return table;
}

// The tables hold desktop ids without their ".desktop" ending.
QString tableKey(const QString& id) { return id.endsWith(QStringLiteral(".desktop")) ? id.chopped(8) : id; }

} // namespace

// Drops a ".desktop" ending, looks for an exact match and then tries the prefixes:
// "org.kde.kate.desktop" becomes "org.kde.kate" and gives "code". An empty id matches nothing and
// gives the empty role.
QString appRoleCategory(const QString& id) {
    const QString key = tableKey(id);
    if (const auto it = roleTable().constFind(key); it != roleTable().cend())
        return *it;
    // These ids differ by product after a common beginning, so a prefix stands in for a list:
    // "jetbrains-clion" gives "code" without an entry of its own.
    if (key.startsWith(QStringLiteral("com.jetbrains.")) || key.startsWith(QStringLiteral("jetbrains-")))
        return code;
    return {};
}

// Kept apart from roleTable because being in front is not enough for these: isFullScreenViewer
// also wants a full-screen window. Entries must be written without ".desktop", as they are
// compared with the result of tableKey.
const QSet<QString>& watchAppBundleIDs() {
    static const QSet<QString> ids{
        // as other desktops name them
        QStringLiteral("com.apple.Safari"), QStringLiteral("com.apple.SafariTechnologyPreview"), QStringLiteral("com.google.Chrome"),
        QStringLiteral("com.google.Chrome.beta"), QStringLiteral("com.google.Chrome.canary"), QStringLiteral("org.mozilla.firefox"),
        QStringLiteral("com.microsoft.edgemac"), QStringLiteral("company.thebrowser.Browser"), QStringLiteral("com.brave.Browser"),
        QStringLiteral("com.operasoftware.Opera"), QStringLiteral("com.vivaldi.Vivaldi"), QStringLiteral("org.chromium.Chromium"),
        QStringLiteral("app.zen-browser.zen"), QStringLiteral("org.videolan.vlc"), QStringLiteral("com.apple.QuickTimePlayerX"),
        QStringLiteral("com.apple.TV"), QStringLiteral("com.colliderli.iina"),
        // Linux browsers
        QStringLiteral("firefox"), QStringLiteral("firefox-esr"), QStringLiteral("google-chrome"), QStringLiteral("google-chrome-beta"),
        QStringLiteral("google-chrome-unstable"), QStringLiteral("chromium"), QStringLiteral("chromium-browser"),
        QStringLiteral("microsoft-edge"), QStringLiteral("brave-browser"), QStringLiteral("opera"), QStringLiteral("vivaldi-stable"),
        QStringLiteral("org.gnome.Epiphany"), QStringLiteral("librewolf"), QStringLiteral("io.gitlab.librewolf-community"),
        // Linux video players
        QStringLiteral("vlc"), QStringLiteral("org.videolan.VLC"), QStringLiteral("mpv"), QStringLiteral("io.mpv.Mpv"),
        QStringLiteral("org.gnome.Totem"), QStringLiteral("org.gnome.Showtime"), QStringLiteral("org.kde.haruna"),
        QStringLiteral("io.github.celluloid_player.Celluloid"), QStringLiteral("celluloid"), QStringLiteral("smplayer"),
        QStringLiteral("info.smplayer.SMPlayer"), QStringLiteral("org.kde.dragonplayer"), QStringLiteral("com.github.rafostar.Clapper")};
    return ids;
}

// Example on a 1920 x 1080 screen at 0,0: a window of 1918 x 1078 at 1,1 passes, as its top is 1
// and its bottom is 1078, one above the screen's last row 1079. A window 1050 high, leaving room
// for a panel, fails the height test.
bool windowFillsItsScreen(const QRect& window, const std::vector<QRect>& screens) {
    // Its own screen: the one holding its centre, else the one it overlaps most.
    const QRect* own = nullptr;
    qint64 best = 0;
    for (const QRect& s : screens) {
        // The screen with the centre wins at once, even over an earlier one already noted for its
        // overlap.
        if (s.contains(window.center())) {
            own = &s;
            break;
        }
        const QRect common = s.intersected(window);
        // Widened before multiplying so that the area of large screens cannot overflow an int.
        // With equal areas the earlier screen stays, because the comparison is strict.
        const qint64 area = qint64(common.width()) * common.height();
        if (!common.isEmpty() && area > best) {
            best = area;
            own = &s;
        }
    }
    // Reached with no screens listed, or with a window that touches none of them.
    if (!own)
        return false;
    return window.width() >= own->width() - 2 && window.height() >= own->height() - 2 && window.top() <= own->top() + 1 &&
           window.bottom() >= own->bottom() - 1;
}

// The list and the process id are checked first, so the desktop is not queried for an application
// that could not count anyway.
bool isFullScreenViewer(FrontWindowSource& desktop, const QString& id, qint32 pid) {
    if (!watchAppBundleIDs().contains(tableKey(id)) || pid <= 0)
        return false;
    // An answer of false is final too: the window list is consulted only when the desktop gives no
    // answer at all.
    if (const auto full = desktop.focusedWindowFullScreen(pid))
        return *full;
    const auto windows = desktop.windows();
    if (!windows)
        return false;
    const std::vector<QRect> screens = desktop.screens();
    return std::any_of(windows->begin(), windows->end(),
                       [&](const ListedWindow& w) { return w.pid == pid && w.normal && windowFillsItsScreen(w.bounds, screens); });
}

// ---- the role tick ---------------------------------------------------------------

void CatBrain::updateRole(double t) {
    // 1, 2: the running role's glyphs
    if ((apps.activeRole == code || apps.activeRole == term) && roleProp->has_value() && t >= apps.roleFX) {
        // The glyphs come before the once-a-second gate further down, so they keep their own
        // rhythm of one every 1.1 s or a tick later.
        apps.roleFX = t + 1.1;
        static const char* const bits[] = {"0 1", "1 0 1", "0", "1 1 0"};
        const QString text = QString::fromLatin1(bits[random().integer(0, 3)]);
        addEffect(text, x + random().uniform(-26, 26), -48, 54, 1.8, 20);
    }
    if (apps.activeRole == watch && t >= apps.roleFX) {
        apps.roleFX = t + random().uniform(5, 9);
        // With each glyph the pose changes between sitting and looking up, and a walking or
        // standing cat sits down first. Other states are left alone, so a cat that is being
        // petted, for example, is not interrupted.
        switch (state) {
        case CatState::walking:
        case CatState::standing: setState(CatState::sitting, 60); break;
        case CatState::sitting: setState(CatState::lookingUp, 4); break;
        case CatState::lookingUp: setState(CatState::sitting, 60); break;
        default: break;
        }
        const QString glyph = random().integer(0, 2) < 2 ? QStringLiteral("🍿") : QStringLiteral("✨");
        addEffect(glyph, x + random().uniform(-22, 22), -art.skinScale(100), 34, 1.6, 22);
    }

    // 3, 4: the front application, once a second; this application itself
    // in front changes nothing
    if (t < apps.nextRoleCheck)
        return;
    // Counted from this tick and not from the missed time, so a long pause is followed by one look
    // and not by a burst of them.
    apps.nextRoleCheck = t + 1;
    const std::optional<FrontProcess> front = hooks.frontWindows ? hooks.frontWindows->frontmost() : std::nullopt;
    const QString id = front ? front->id : QString();
    const qint32 pid = front ? front->pid : 0;
    const QString own = hooks.frontWindows ? hooks.frontWindows->ownID() : QString();
    // Without a window source both ids are empty and therefore equal, and the last known
    // application stays. With a source that reports nothing in front, the empty id normally
    // differs from the own one and clears the role, which starts the 4 s wait below.
    if (id != own) {
        // The full-screen test goes first. A browser in an ordinary window fails it, is not in
        // roleTable either, and so gives no role.
        apps.lastFrontRole = hooks.frontWindows && isFullScreenViewer(*hooks.frontWindows, id, pid) ? watch : appRoleCategory(id);
        apps.lastFrontID = id;
    }

    // 5: the diagnostic line
    const QString info = QStringLiteral("Rol: ") + (apps.lastFrontID.isEmpty() ? QStringLiteral("-") : apps.lastFrontID) +
                         QStringLiteral(" > ") + (apps.lastFrontRole.isEmpty() ? QStringLiteral("yok") : apps.lastFrontRole) +
                         (apps.activeRole.isEmpty() ? QString() : QStringLiteral(" (aktif)"));
    // The text was put together before the steps below, so a role that starts or ends in this look
    // shows in it only at the next one.
    if (info != apps.roleInfo)
        apps.roleInfo = info;

    // 6: a running role ends when something more important comes, when the
    // user stays away from its application for more than 4 s, or in time
    if (!apps.activeRole.isEmpty()) {
        // Hiding, it ends quietly: a stretch would bring the cat out.
        if (isHiding()) {
            // A quiet end also records no cool-down, so the same role may return at the first look
            // that finds the cat free again.
            endRole(t, true);
            return;
        }
        // Petting ends only the mail role, where it counts as taking the letter; the other
        // conditions end whichever role is running.
        if ((apps.activeRole == mail && state == CatState::petted) || focusMode || isHeld || toy != ToyMode::none ||
            panel.panelStage != 0 || motion.dropping) {
            endRole(t, false);
            return;
        }
        // Coming back in time clears the mark, so several short absences do not add up.
        if (apps.lastFrontRole == apps.activeRole) {
            apps.roleLostAt.reset();
        } else {
            // Only the first miss sets the time. If it is noted at 100 and looks fall exactly a
            // second apart, the role survives the look at 104, since 4 is not more than 4, and
            // ends at 105.
            if (!apps.roleLostAt)
                apps.roleLostAt = t;
            if (t - *apps.roleLostAt > 4) {
                endRole(t, false);
                return;
            }
        }
        if (t >= apps.roleUntil)
            endRole(t, false);
        // Leaves even when the role has just run out, so a new one starts at the next look at the
        // earliest.
        return;
    }

    // 7: a new role for a free cat, unless another activity runs or the
    // role's cool-down has not passed
    if (apps.lastFrontRole.isEmpty() || !canAct() || !isIdleOrWalking() || activity.djActive || cuckoo->has_value() ||
        apps.clip.has_value() || activity.leafy || activity.act)
        return;
    if (apps.lastFrontRole == music && desktop.musicPlaying)
        return; // the DJ takes over
    // Each role cools down by itself: a recent mail role does not hold back the laptop.
    if (const auto it = apps.roleCooldown.constFind(apps.lastFrontRole); it != apps.roleCooldown.cend() && t < *it)
        return;
    startRole(apps.lastFrontRole, t);
}

// The first call clears any role left over without effects or a cool-down, and does nothing when
// none is active. A hobby is not among updateRole's reasons to refuse, so it is ended here before
// the role takes over.
void CatBrain::startRole(const QString& role, double t) {
    endRole(t, true);
    if (activity.hobby)
        endHobby();
    apps.activeRole = role;
    apps.roleFX = t; // the first glyph comes on the next tick
    if (role == code || role == term) {
        const double ps = propScale();
        // The laptop is placed where the cat is, kept within the Dock's ends. It has to be set for
        // these two roles, because their glyphs wait for roleProp.
        roleProp = HobbyProp{random().uuid(), QStringLiteral("laptop"), clampToDock(x, dock.minX, dock.maxX), 0, ps};
        if (role == term)
            roleAccessories = QStringList{QStringLiteral("beanie"), QStringLiteral("shades")};
        apps.roleUntil = t + (role == term ? 60 : 50);
        setState(CatState::sitting, 70);
    } else if (role == watch) {
        roleAccessories = QStringList{QStringLiteral("glasses3d")};
        // Two hours, long enough for a film; leaving full screen usually ends the role sooner,
        // through the 4 s rule in updateRole.
        apps.roleUntil = t + 7200;
        setState(CatState::sitting, 60);
    } else if (role == mail) {
        // No state is set here, so the cat goes on with what it was doing, envelope included.
        roleAccessories = QStringList{QStringLiteral("envelope")};
        apps.roleUntil = t + 30;
        addEffect(QStringLiteral("💨"), x, -60, 16, 0.8, 24);
    } else {
        // The last branch takes whatever is left, which from updateRole can only be music.
        roleAccessories = QStringList{QStringLiteral("headphones")};
        apps.roleUntil = t + 40;
        setState(CatState::dancing, 5);
    }
}

// May be called with no role active, as startRole does. A loud end adds the closing effect and the
// cool-down; a quiet one only clears the state.
void CatBrain::endRole(double t, bool quiet) {
    if (apps.activeRole.isEmpty())
        return;
    if (!quiet) {
        if (apps.activeRole == mail)
            addEffect(QStringLiteral("💖"), x, -art.skinScale(100), 36, 1.4, 26);
        // Stretches only out of sitting, so a cat that was picked up or petted meanwhile keeps its
        // present state.
        if ((apps.activeRole == code || apps.activeRole == term) && state == CatState::sitting)
            setState(CatState::stretching, 2);
        // Must come before activeRole is cleared, as that is the key. After an end at 1000,
        // watching may start again from 1008 and the other roles from 1150.
        apps.roleCooldown.insert(apps.activeRole, t + (apps.activeRole == watch ? 8 : 150));
    }
    roleProp = std::nullopt;
    roleAccessories = QStringList{};
    apps.activeRole.clear();
    // A mark left behind would count against the next role and could end it at its first miss.
    apps.roleLostAt.reset();
    publishChange();
}

} // namespace zovaz
