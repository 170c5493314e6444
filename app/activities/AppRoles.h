#pragma once

#include <QRect>
#include <QSet>
#include <QString>

#include <vector>

namespace zovaz {

class FrontWindowSource;

// The role the cat takes for the front application's desktop id: "code",
// "term", "mail", "music", or empty for none. Other desktops' bundle
// identifiers are known too; an id beginning with "com.jetbrains." or
// "jetbrains-" is "code". A desktop id may come with or without ".desktop".
QString appRoleCategory(const QString& id);
// The browsers and video players whose full-screen window makes the cat
// watch ("watch").
const QSet<QString>& watchAppBundleIDs();
// Whether the window fills the screen it stands on (the screen holding its
// centre, else the one it overlaps most): at least that screen's size less
// 2 pixels each way, from at most 1 pixel below the screen's top to at most
// 1 pixel above its bottom.
bool windowFillsItsScreen(const QRect& window, const std::vector<QRect>& screens);
// Whether the application `id` (process `pid`) is a watch-list application
// showing a full-screen window: the focused window's own flag when the
// desktop can tell it, else a normal window of the process filling its screen.
bool isFullScreenViewer(FrontWindowSource& desktop, const QString& id, qint32 pid);

} // namespace zovaz
