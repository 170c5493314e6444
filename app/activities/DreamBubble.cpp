#include "app/activities/DreamBubble.h"

#include "app/model/BoundedCache.h"
#include "app/pixelkit/PixelControls.h"
#include "app/pixelkit/PixelPalette.h"
#include "app/pixelkit/PixelSprites.h"

#include <QPainter>

#include <algorithm>
#include <memory>

namespace zovaz {

namespace {

constexpr qreal padH = 10;
constexpr qreal padV = 8;
constexpr qreal spacing = 2;

struct Parts {
    std::optional<PXView> sprite;
    PixelText text;
    QSizeF content;
    PXView big{QStringLiteral("dotbig"), 2, false, 5};
    PXView small{QStringLiteral("dotsmall"), 2, false, 5};
};

Parts makeParts(const QString& item) {
    Parts parts;
    const QString sprite = spriteForEmoji(item);
    if (!sprite.isEmpty()) {
        parts.sprite = PXView{sprite, 2, false, 5};
        parts.content = parts.sprite->size();
    } else {
        parts.text = PixelText(item, 2, PixelPalette::ink());
        parts.content = parts.text.size();
    }
    return parts;
}

// A dream's parts by its item: the bubble is looked at every frame it shows.
std::shared_ptr<const Parts> parts(const QString& item) {
    static BoundedCache<QString, std::shared_ptr<const Parts>> cache(16);
    if (const auto* hit = cache.find(item))
        return *hit;
    auto made = std::make_shared<const Parts>(makeParts(item));
    cache.insert(item, made);
    return made;
}

} // namespace

QSizeF DreamBubble::size() const {
    const std::shared_ptr<const Parts> p = parts(item);
    const QSizeF bubble(p->content.width() + 2 * padH, p->content.height() + 2 * padV);
    const qreal width = std::max({bubble.width(), 8 + p->big.size().width(), 2 + p->small.size().width()});
    return {width, bubble.height() + spacing + p->big.size().height() + spacing + p->small.size().height()};
}

void DreamBubble::paint(QPainter& painter, QPointF topLeft, double spriteSeconds) const {
    const std::shared_ptr<const Parts> p = parts(item);
    const QRectF bubble(topLeft, QSizeF(p->content.width() + 2 * padH, p->content.height() + 2 * padV));
    Frames::card(3).paint(painter, bubble);
    const QPointF inner = bubble.topLeft() + QPointF(padH, padV);
    if (p->sprite)
        p->sprite->paint(painter, inner, spriteSeconds);
    else
        p->text.paint(painter, inner);
    const qreal bigTop = bubble.bottom() + spacing;
    p->big.paint(painter, QPointF(topLeft.x() + 8, bigTop), spriteSeconds);
    p->small.paint(painter, QPointF(topLeft.x() + 2, bigTop + p->big.size().height() + spacing), spriteSeconds);
}

QString DreamBubble::frames(double spriteSeconds) const {
    const std::shared_ptr<const Parts> p = parts(item);
    return QStringLiteral("%1 %2 %3")
        .arg(p->sprite ? p->sprite->frameIndex(spriteSeconds) : -1)
        .arg(p->big.frameIndex(spriteSeconds))
        .arg(p->small.frameIndex(spriteSeconds));
}

} // namespace zovaz
