#pragma once

#include "app/art/SpriteViews.h"
#include "app/partner/PartnerCat.h"

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace zovaz {

// The strip the partner's cat plays in a mode, on the standard cat layout; the
// view draws it on the partner's sheet.
SpriteAnim partnerStrip(PartnerCat::Mode mode);
QString partnerModeName(PartnerCat::Mode mode);

// When the partner's strip started: it restarts whenever the visitor changes its
// mode or its sheet; any other change keeps the running animation.
struct PartnerSpriteClock {
    QString identity; // "<mode>-<sheet>"
    double start = 0;

    double startFor(const PartnerCat& p, double now);
};

// The partner's cat in the overlay: its strip on its own sheet with the
// accessory it wears (none while it sleeps), mirrored when it faces left, and
// its name on a small white capsule over the top of the frame, never mirrored.
// A copy of the visitor at one instant, in ground coordinates (the Dock line
// at y = 0): `x` is the visitor's horizontal centre. It takes no pointer.
struct PartnerView {
    double x = 0;
    double lift = 0; // above the Dock line, while it hops back onto the Dock
    bool facingRight = false;
    PartnerCat::Mode mode = PartnerCat::Mode::sit;
    QString name;
    QString sheet;
    QStringList accessories;
    double catSize = 128; // points per 64-pixel cell, as the overlay draws its cat
    double start = 0;     // when the strip started

    static PartnerView of(const PartnerCat& p, double catSize, double start);

    SpriteView sprite() const;
    // The sprite's frame: standing on the Dock line (or `lift` above it), centred on x.
    QRectF box() const;
    // The name label (empty rectangle when there is no name).
    QRectF labelRect() const;
    static QFont labelFont();
    // Everything drawn at `now`.
    QRectF bounds(double now) const;
    // Changes whenever the picture changes.
    QString look(double now) const;
    void paint(QPainter& p, double now) const;
};

} // namespace zovaz
