#pragma once

#include "app/art/SpriteViews.h"
#include "app/life/Companion.h"

#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace zovaz {

class Profile;

// The companion kitten on the overlay: its mode's strip on the kitten's own
// sheet at size 128 (a 32-pixel cell drawn 64 x 64 points), its centre at the
// kitten's x, standing on the Dock line, mirrored about its centre when it
// faces left. The strip starts again at its first frame whenever the mode
// changes.
struct CompanionView {
    const Companion* c = nullptr;
    QString sheet; // the chosen kitten skin's sheet
    double size = kSize;

    static constexpr double kSize = 128;

    // The view of the cat's kitten while it is on the Dock and a kitten skin is
    // chosen; none otherwise. With `pixelsPerPoint`, the device pixels of one
    // point on the panel (the model's scale included), the kitten is drawn at
    // the size nearest 128 whose art pixels are a whole number of device
    // pixels, as the cat is, so that none comes out wider than another.
    static std::optional<CompanionView> of(const Companion& c, const Profile& profile,
                                           std::optional<double> pixelsPerPoint = std::nullopt);

    SpriteView sprite() const;
    // Ground coordinates (y down, the Dock line at 0).
    QRectF bounds() const;
    // Changes whenever the picture does.
    QString look(double now) const;
    void paint(QPainter& p, double now) const;
};

} // namespace zovaz
