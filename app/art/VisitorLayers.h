#pragma once

#include "app/model/ActivityRecords.h"
#include "app/model/ShellRecords.h"

#include <QRectF>
#include <QString>

class QPainter;

namespace zovaz {

// A visiting butterfly, bird or ladybug on the overlay, in ground coordinates
// (scene points from the scene's bottom-left corner, y downward, the Dock
// line at y = 0): its centre at the guest's x, its bottom `y` above the Dock.
struct GuestView {
    Guest g;

    // The pixel sprite of a kind (kinds outside 0-2 are clamped).
    static QString spriteName(int kind);
    QRectF bounds() const;
    // Changes whenever the picture does.
    QString look(double now) const;
    void paint(QPainter& p, double now) const;
};

// The tip of the hiding cat's tail above the Dock icon it hides behind, on
// the icon panel: y downward from the panel's bottom edge, the icon's rect
// with y up from that edge; `s` is the cat's display scale.
struct HideTail {
    DockIcon icon;
    double s = 1;
    bool smallSkin = false;

    // The sprite's pixel: max(2 s, 2), three quarters of it for the small skins.
    double pixel() const;
    QRectF bounds() const;
    QString look(double now) const;
    void paint(QPainter& p, double now) const;
};

} // namespace zovaz
