/*
 * Turns an active companion and the profile's chosen skin into a sprite placed on the ground line,
 * mirrored when it faces left. The view keeps a pointer to the companion, which must outlive it.
 */
#include "app/art/CompanionView.h"

#include "app/art/Skins.h"
#include "app/profile/Profile.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace zovaz {

std::optional<CompanionView> CompanionView::of(const Companion& c, const Profile& profile, std::optional<double> pixelsPerPoint) {
    if (!c.active)
        return std::nullopt;
    const std::optional<QString> skin = profile.companionSkin();
    if (!skin)
        return std::nullopt;
    CompanionView v{&c, skinForId(*skin).sheet};
    // a 32-pixel cell drawn size / 2 points: an art pixel is size / 64 points
    const double pixel = kSize / 64 * pixelsPerPoint.value_or(0);
    // Art pixels become whole device pixels, at least one: at 1.5 device pixels each, rounding
    // gives 2 and the size grows by a third. Without a density the default size stays.
    if (pixel > 0)
        v.size = kSize * std::max(1.0, std::round(pixel)) / pixel;
    return v;
}

SpriteView CompanionView::sprite() const { return SpriteView{companionAnim(c->mode), size, sheet, {}, c->modeSince}; }

QRectF CompanionView::bounds() const {
    const QSizeF box = sprite().boxSize();
    return QRectF(c->x - box.width() / 2, -box.height(), box.width(), box.height());
}

// Position counts to two decimals, so smaller drifts leave the text unchanged.
QString CompanionView::look(double now) const {
    const SpriteView s = sprite();
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(sheet)
        .arg(int(c->mode))
        .arg(s.frameIndex(now))
        .arg(c->x, 0, 'f', 2)
        .arg(int(c->facingRight));
}

void CompanionView::paint(QPainter& p, double now) const {
    const QRectF box = bounds();
    p.save();
    if (!c->facingRight) {
        // Mirrors about the box's centre: with edges at 10 and 40, x = 10 lands on 40.
        QTransform t;
        t.translate(box.center().x(), 0);
        t.scale(-1, 1);
        t.translate(-box.center().x(), 0);
        p.setTransform(t, true);
    }
    sprite().paint(p, box, now);
    p.restore();
}

} // namespace zovaz
