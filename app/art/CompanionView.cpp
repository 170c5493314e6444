#include "app/art/CompanionView.h"

#include "app/art/Skins.h"
#include "app/profile/Profile.h"

#include <QPainter>
#include <QTransform>

namespace zovaz {

std::optional<CompanionView> CompanionView::of(const Companion& c, const Profile& profile) {
    if (!c.active)
        return std::nullopt;
    const std::optional<QString> skin = profile.companionSkin();
    if (!skin)
        return std::nullopt;
    return CompanionView{&c, skinForId(*skin).sheet};
}

SpriteView CompanionView::sprite() const { return SpriteView{companionAnim(c->mode), size, sheet, {}, c->modeSince}; }

QRectF CompanionView::bounds() const {
    const QSizeF box = sprite().boxSize();
    return QRectF(c->x - 32, -box.height(), box.width(), box.height());
}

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
