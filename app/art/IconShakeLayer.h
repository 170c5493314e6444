#pragma once

#include "app/art/DrawnLayers.h"

#include "app/cat/CatRecords.h"
#include "app/model/DockZoom.h"
#include "app/model/IconMotion.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QRegion>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace zovaz {

class CatBrain;

// The picture of a Dock icon for the desktop entry at `url`, `side` pixels
// square; none without one.
using DockIconImages = std::function<std::optional<QImage>(const QUrl& url, int side)>;

// Where the Dock draws `icon` (its rect: points, from the screen's bottom-left
// corner, y up) while it magnifies the icons around the pointer at `pointer`
// (the cat's coordinates along the Dock, at the cat's `scale`): larger, moved
// aside, its bottom on the same line. Its rect at rest without a pointer over
// a zooming Dock.
QRectF zoomedIconRect(const DockZoom& zoom, std::optional<double> pointer, double scale, const DockIcon& icon);

// The grey of the backdrop that hides a real Dock icon while its copy is away:
// dark on a dark desktop, light otherwise.
double iconBackdropWhite(bool darkDesktop);
// Whether the desktop looks dark: what its settings say (`prefersDark`), else
// whether the palette's window colour is closer to black than to white.
bool darkDesktop(std::optional<bool> prefersDark, const QColor& windowColour);

// One half of a rectangle: the left half or the right one.
struct HalfShape {
    bool left = true;
    QPainterPath path(const QRectF& r) const;
};

// A shaken Dock icon: a copy of the icon drawn over the real one, moving as
// iconShakeMotion() says, and, while the copy is away, an opaque backdrop
// over the real icon. Panel-local coordinates (origin top-left, y down) in a
// panel `panelHeight` points high; the icon's rect has its origin at the
// panel's bottom-left corner, y up.
struct ShakingIcon {
    IconShake shake;
    double panelHeight = 0;

    // Where the real icon lies.
    QRectF iconFrame() const;
    IconPose pose(double now) const;
    // What it may cover at `now`; empty when it draws nothing.
    QRectF bounds(double now) const;
    // Changes whenever the picture does.
    QString look(double now, bool dark) const;
    void paint(QPainter& p, double now, const DockIconImages& images, bool dark) const;
};

// The icon panel's picture, drawn from the cat model at an instant, back to
// front: the yarn's thread, the shaken icons, the tail of the cat hiding behind
// an icon, the cat's head popping out of the clock's icon during a cuckoo
// chime. Like the cat's overlay it
// remembers what it drew, so the panel repaints only what moved, and nothing
// at all while nothing is shown.
class IconShakeLayer {
public:
    explicit IconShakeLayer(CatBrain& brain, DockIconImages images = {}, std::function<bool()> darkDesktop = {});

    struct Layer {
        QString key;                          // stable across frames ("yarn:<column>", "shake:<id>")
        QRectF rect;                          // what it covers, panel-local
        QString look;                         // changes whenever the picture inside `rect` changes
        std::function<void(QPainter&)> paint; // none: the layer only tells where its picture changed
        bool measured = true;                 // false: painted, but its changes are told by other layers
    };
    std::vector<Layer> layers(const QSizeF& panel, double now) const;

    // Nothing to show and nothing shown: a frame costs nothing.
    bool idle() const;
    // Where the picture changed since the last call (panel-local).
    QRegion changedRegion(const QSizeF& panel, double now);
    // Paints the layers that meet `dirty` (everything when it is empty).
    void paint(QPainter& p, const QSizeF& panel, const QRegion& dirty, double now) const;
    // Paints the picture the last changedRegion() measured.
    void paintMeasured(QPainter& p, const QSizeF& panel, const QRegion& dirty, double now) const;
    // Forget what was drawn: the next changedRegion() covers every layer.
    void invalidate();

private:
    // What the shakes going on keep for their frames: whether the desktop was
    // dark when each began, and the icons' pictures. Forgotten once no icon
    // shakes: the next shake asks the desktop and the pictures' source afresh.
    struct ShakeMemo;
    // Whether the desktop was dark when the shake `id` began.
    bool darkFor(const QString& id) const;
    // Keeps only what the shakes going on need.
    void keepForShakes() const;

    bool chimeOnIcon() const;
    void paintLayers(QPainter& p, const QSizeF& panel, const QRegion& dirty, const std::vector<Layer>& list) const;

    CatBrain& brain_;
    std::function<bool()> dark_;
    std::shared_ptr<ShakeMemo> memo_;
    DockIconImages keptImages_; // the pictures through memo_
    DrawnLayers drawn_;
    std::optional<std::vector<Layer>> measured_;
};

} // namespace zovaz
