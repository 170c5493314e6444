#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <QUrl>

#include <optional>

namespace zovaz {

// The pointer toy in use. Stored as its text.
enum class ToyMode { none, wand, laser };

QString toyModeText(ToyMode mode);
// Exactly "none", "wand" or "laser"; any other text (another case included)
// gives no value.
std::optional<ToyMode> toyModeFromText(const QString& text);

// What a Dock entry is, as DockItem::kind.
namespace DockItemKind {
inline const QString application = QStringLiteral("application"); // a launcher (a desktop entry)
inline const QString trash = QStringLiteral("trash");
inline const QString docklet = QStringLiteral("docklet"); // Plank's other docklets (clock, ...)
inline const QString folder = QStringLiteral("folder");
inline const QString document = QStringLiteral("document");
} // namespace DockItemKind

// One Dock entry as read from the Dock. Window-list coordinates: x grows
// right, minYTop is measured downward from the top of the first screen.
struct DockItem {
    QString title; // empty when the Dock gives none
    QString kind;  // one of DockItemKind; empty when unknown
    double minX = 0;
    double maxX = 0; // minX + width
    double minYTop = 0;
    double height = 0;
    QUrl url;      // the application's file URL; empty when none
    QString badge; // empty when none

    bool operator==(const DockItem&) const = default;
};

// An application icon of the Dock as the cat sees it; identified by its title.
struct DockIcon {
    QString id; // always equal to title
    QString title;
    QUrl url;     // empty when none
    double x = 0; // centre, cat coordinates
    QRectF rect;  // relative to the bottom-left corner of the cat's screen, unscaled, y up

    static DockIcon make(const QString& title, const QUrl& url, double x, const QRectF& rect) {
        return DockIcon{title, title, url, x, rect};
    }
    bool operator==(const DockIcon&) const = default;
};

// One notification banner the cat can stand on, in cat coordinates.
struct PanelPerch {
    double minX = 0; // from the left edge of the cat's screen
    double maxX = 0;
    double topH = 0; // height of the top edge above the top of the Dock
    // Height of the bottom edge above the top of the Dock (the cat hangs
    // from it when there is no room above the popup); none: not known.
    std::optional<double> bottomH;

    bool operator==(const PanelPerch&) const = default;
};

} // namespace zovaz
