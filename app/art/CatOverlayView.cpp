/*
 * Turns the cat's model into an ordered list of layers, each with a key, a rectangle in ground
 * coordinates, a text that stands for its look, and a function that paints it. changedRegion()
 * builds that list, compares it with what was drawn before and keeps it, and paintMeasured() then
 * draws the kept list. Pointer events go the other way: hitTest() picks a target, change() follows
 * the drag and end() carries out the result on the brain or the profile. The running gesture feeds
 * back into the layers, as pressed buttons and as the place of a dragged decoration.
 */
#include "app/art/CatOverlayView.h"

#include "app/art/ActivityLayers.h"
#include "app/art/CompanionView.h"
#include "app/art/DockDecorLayer.h"
#include "app/art/OverlayDecorations.h"
#include "app/art/OverlayLayers.h"
#include "app/art/OverlayMotion.h"
#include "app/art/PartnerView.h"
#include "app/art/Skins.h"
#include "app/art/SpriteViews.h"
#include "app/art/VisitorLayers.h"
#include "app/cat/CatBrain.h"
#include "app/pixelkit/PixelControls.h"
#include "app/profile/Profile.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace zovaz {

namespace {

// Moves a point by nothing less than a hair: the look of a layer is text,
// positions are written with enough digits to tell any visible move.
QString num(double v) { return QString::number(v, 'f', 2); }

// Measured in scene points, after the panel's scale is taken out: at a scale of 2 it is 16 points
// on the panel.
constexpr double clickSlop = 8; // a drag of at most this many points is a click

// The numbers of a look, written as printf's "%d" and "%.2f" would write them
// (std::to_chars, without the locale and the format parsing).
class LookNumbers {
public:
    // Writes into the caller's buffer, which must outlive this object. No closing zero is written,
    // so the text is only usable with the length that end() returns.
    LookNumbers(char* buffer, std::size_t size) : at_(buffer), begin_(buffer), end_(buffer + size) {}
    LookNumbers& put(char separator, int v) {
        if (sep(separator))
            at_ = std::to_chars(at_, end_, v).ptr;
        return *this;
    }
    LookNumbers& put(char separator, double v) {
        if (sep(separator))
            at_ = std::to_chars(at_, end_, v, std::chars_format::fixed, 2).ptr;
        return *this;
    }
    int end(char separator) {
        sep(separator);
        return int(at_ - begin_);
    }

private:
    bool sep(char c) {
        // With less room than this the separator and its number are both left out, so the text
        // ends early and does not run past the buffer.
        if (end_ - at_ < 40) // room for any number written here
            return false;
        *at_++ = c;
        return true;
    }
    char* at_;
    char* begin_;
    char* end_;
};

} // namespace

CatOverlayView::CatOverlayView(CatBrain& brain, Profile& profile, double catSize) : brain_(brain), profile_(profile), catSize_(catSize) {}

CatOverlayView::~CatOverlayView() = default;

// ---- geometry

double CatOverlayView::scale() const { return std::max(0.1, double(brain_.scale)); }

QSizeF CatOverlayView::sceneSize() const { return motion::sceneSize(brain_.dock.screenWidth, brain_.windowHeight, brain_.scale); }

double CatOverlayView::drawnCatSize() const {
    if (!deviceScale_ || !(*deviceScale_ > 0))
        return catSize_;
    // An art pixel is catSize / 64 points, scale() times that on the panel.
    // It is rounded in points first, then to whole device pixels: the cat
    // keeps one size beside the Dock's icons whatever the screen's density
    // (at twice the pixels it is drawn twice as large, not rounded afresh).
    const double points = catSize_ / 64 * scale();
    // The points are a divisor below, so zero has to leave here.
    if (!(points > 0))
        return catSize_;
    // The factor turns catSize into a size whose art pixel is whole on the device. With catSize
    // 128, scale 1.3 and density 2, an art pixel is 2.6 points, rounded to 3, so 6 device pixels.
    // The result is 128 * 6 / 5.2 = 147.7, which the panel's scale of 1.3 brings back to exactly 3
    // points per art pixel.
    const double device = std::max(1.0, std::round(std::max(1.0, std::round(points)) * *deviceScale_));
    return catSize_ * device / (points * *deviceScale_);
}

ScreenPixels CatOverlayView::textPixels() const {
    if (!deviceScale_ || !(*deviceScale_ > 0))
        return {};
    // Until the density is known the default value above is used instead.
    return {scale(), *deviceScale_};
}

QTransform CatOverlayView::groundToPanel(const QSizeF& panel) const {
    const double s = scale();
    // The call made last acts first: a point is scaled and then moved down to the panel's bottom
    // edge. On a panel 300 high at scale 2, the ground point (10, -20) lands at (20, 260).
    QTransform t;
    t.translate(0, panel.height());
    t.scale(s, s);
    return t;
}

QRectF CatOverlayView::panelRect(const QRectF& ground, const QSizeF& panel) const { return groundToPanel(panel).mapRect(ground); }

QPointF CatOverlayView::toGround(const QPointF& panelPoint, const QSizeF& panel) const {
    // The inverse exists because scale() never goes below 0.1.
    return groundToPanel(panel).inverted().map(panelPoint);
}

// ---- the cat

namespace {

// The cat's picture at one moment, worked out from the brain. The painted layer and the outline
// for the pointer are both made from it, so the cat is hit where it is drawn.
struct CatPicture {
    SpriteView sprite;
    QRectF box; // before the mirror and the tilt
    bool mirrored = false;
    double tilt = 0;
    double opacity = 1;

    // Read from the bottom up: the box's centre goes to the origin, is mirrored, tilted and moved
    // back. The mirror comes before the tilt, so a given angle leans the same way on screen
    // whichever way the cat faces.
    QTransform transform() const {
        QTransform t;
        const QPointF c = box.center();
        t.translate(c.x(), c.y());
        t.rotate(tilt);
        if (mirrored)
            t.scale(-1, 1);
        t.translate(-c.x(), -c.y());
        return t;
    }
};

CatPicture catPicture(CatBrain& brain, double catSize, double start) {
    CatPicture c;
    const SpriteAnim a = remapAnimForSkin(brain.animationName());
    c.sprite = SpriteView{a, catSize, QString(), brain.wornAccessories(), start};
    const QSizeF box = c.sprite.boxSize();
    // Half the frame's width, as an art pixel is catSize / 64 points. A frame 64 pixels wide at
    // catSize 128 starts 64 points left of the brain's x.
    const double left = brain.x - a.w * catSize / 128;
    // spriteLift() is where the box's bottom edge stands; y runs downward, so a negative value
    // raises the cat above the Dock line.
    c.box = QRectF(left, brain.spriteLift() - box.height(), box.width(), box.height());
    c.mirrored = !brain.facingRight;
    c.tilt = brain.spriteTilt();
    c.opacity = brain.isCatDrawn();
    return c;
}

} // namespace

std::optional<QPolygonF> CatOverlayView::catOutline(double now) {
    if (brain_.carrierMode || brain_.isCatDrawn() <= 0)
        return std::nullopt;
    const int state = int(brain_.state());
    // When the state has changed since the last layers() call, its new start time is not recorded
    // yet, so now is used. This function only reads that record.
    const double start = shownState_ == state ? spriteStart_ : now;
    const CatPicture c = catPicture(brain_, drawnCatSize(), start);
    // The corners are mapped one by one, so the outline is the tilted box itself and not the
    // larger upright rectangle round it.
    return c.transform().map(QPolygonF(c.box));
}

// ---- layers

std::vector<CatOverlayView::Layer> CatOverlayView::layers(double now) {
    // The order of this list is the painting order, back to front. The paint functions hold copies
    // of what they draw, because the list may be painted later, when the brain has moved on.
    // Calling this also records when the cat's state or the carrier first appeared, from which
    // their frames are counted.
    std::vector<Layer> out;
    CatBrain& b = brain_;
    const QSizeF scene = sceneSize();
    const double x = b.x;

    // 2: the Dock decorations
    for (const DockDecorPlacement& item :
         dockDecorItems(DockDecorSpan::of(b.dock.minX, b.dock.maxX), profile_.dockDecor(), dockDecorFractions())) {
        const DockDecorView v{item.decor, item.x, b.dockEditMode};
        // The button looks pressed only while the pointer is still on it, which change() keeps up
        // to date.
        const bool down = gesture_ && gesture_->target == Target::dockDecorRemove && gesture_->id == item.decor.id && gesture_->inside;
        out.push_back({QStringLiteral("dockdecor:") + item.decor.id, v.bounds(),
                       QStringLiteral("%1 %2 %3").arg(num(item.x)).arg(int(v.editing)).arg(int(down)),
                       [v, down](QPainter& p) { v.paint(p, down); }});
    }

    // 3: the bunny
    if (b.bunny->has_value()) {
        // The time itself is the look here. With two decimals, refreshes a thirtieth of a second
        // apart give different texts, such as 12.30 and 12.33, so the layer is repainted at each
        // of them.
        const BunnyLayer v{*b.bunny()};
        out.push_back({QStringLiteral("bunny"), v.bounds(now), num(now), [v, now](QPainter& p) { v.paint(p, now); }});
    }

    // 4: the companion kitten
    const std::optional<double> kittenPixels = deviceScale_ && *deviceScale_ > 0 ? std::optional(scale() * *deviceScale_) : std::nullopt;
    if (const std::optional<CompanionView> v = CompanionView::of(*b.companion, profile_, kittenPixels))
        out.push_back({QStringLiteral("companion"), v->bounds(), v->look(now), [v = *v, now](QPainter& p) { v.paint(p, now); }});

    // 5: the partner's cat while it visits, as large as ours and on the same pixel grid
    if (b.partnerCat->active) {
        // The start time comes from partnerClock_, which is given the visiting cat and the current
        // time.
        const PartnerView v = PartnerView::of(*b.partnerCat, drawnCatSize(), partnerClock_.startFor(*b.partnerCat, now));
        out.push_back({QStringLiteral("partner"), v.bounds(now), v.look(now), [v, now](QPainter& p) { v.paint(p, now); }});
    }

    // 6: furniture, one view per piece
    const double hue = profile_.bedHue();
    for (const Furniture& f : b.furniture()) {
        // Edit mode, hue and the pressed button go into the look as well: they can change the
        // picture while the piece stays in its place.
        const FurnitureView v{f, b.editMode, hue};
        const bool down = gesture_ && gesture_->target == Target::removeButton && gesture_->id == f.id && gesture_->inside;
        out.push_back({QStringLiteral("furniture:") + f.id, v.bounds(),
                       QStringLiteral("%1 %2 %3 %4 %5 %6")
                           .arg(num(f.x))
                           .arg(f.variant)
                           .arg(num(f.fill))
                           .arg(int(bool(b.editMode)))
                           .arg(hue)
                           .arg(int(down)),
                       [v, down](QPainter& p) { v.paint(p, down); }});
    }

    // 7 to 9: toys
    if (b.toy == ToyMode::wand) {
        const WandView v{b.toyPoint->x(), b.toyPoint->y()};
        // The look holds the frame's number and not the time, so a wand at rest is repainted only
        // when its frame advances.
        const int frame = AnimatedPropView{PropSheets::wand(), 8, true}.at(now).index;
        out.push_back({QStringLiteral("wand"), v.bounds(), QStringLiteral("%1 %2 %3").arg(num(v.x)).arg(num(v.h)).arg(frame),
                       [v, now](QPainter& p) { v.paint(p, now); }});
    }
    if (b.toy == ToyMode::laser) {
        const LaserView v{b.toyPoint->x()};
        out.push_back({QStringLiteral("laser"), v.bounds(), num(now), [v, now](QPainter& p) { v.paint(p, now); }});
    }
    if (b.ball->has_value()) {
        const BallView v{*b.ball()};
        out.push_back(
            {QStringLiteral("ball"), v.bounds(),
             QStringLiteral("%1 %2 %3").arg(num(v.ball.x)).arg(num(v.ball.y)).arg(num(motion::ballOpacity(now, v.ball.fadeStart))),
             [v, now](QPainter& p) { v.paint(p, now); }});
    }

    // 10: the carrier, or the cat
    if (b.carrierMode) {
        // Set only on the first pass in carrier mode, or the animation would start over with each
        // call.
        if (!carrierShown_)
            carrierStart_ = now;
        carrierShown_ = true;
        const CarrierView v{x, b.carrierY, int(b.carrierVariant), carrierStart_};
        const int frame = v.sprite().frameIndex(now);
        out.push_back({QStringLiteral("carrier"), v.bounds(),
                       QStringLiteral("%1 %2 %3 %4 %5").arg(num(x)).arg(num(v.carrierY)).arg(v.variant).arg(frame).arg(currentSkin().sheet),
                       [v, now](QPainter& p) { v.paint(p, now); }});
    } else {
        // Cleared here so that the next carrier starts its animation from its own beginning.
        carrierShown_ = false;
        const int state = int(b.state());
        // A new state starts its strip at the moment it is first seen here. As long as the state
        // stays the same, the start time stays too and the strip runs on.
        if (shownState_ != state) {
            shownState_ = state;
            spriteStart_ = now;
        }
        const CatPicture c = catPicture(b, drawnCatSize(), spriteStart_);
        if (c.opacity > 0) {
            QRectF area = c.box;
            // Accessories may reach beyond the cat's box. Their bounds are relative to the box's
            // corner, so they are moved there before the two are joined; otherwise the part
            // outside would not be repainted.
            const QRectF acc = c.sprite.accessoryBounds(now);
            if (!acc.isEmpty())
                area = area.united(acc.translated(c.box.topLeft()));
            // The upright rectangle round the mirrored and tilted area, with a point to spare on
            // each side.
            const QRectF rect = c.transform().mapRect(area).adjusted(-1, -1, 1, 1);
            const SpriteAnim& a = c.sprite.anim;
            // Built in one pass: the cat's layer is looked at thirty times a second.
            char numbers[160];
            // A box at (36, -128) that is not mirrored or tilted and is fully opaque adds "
            // 36.00,-128.00 0 0.00 1.00 " after the strip and frame numbers.
            const int n = LookNumbers(numbers, sizeof numbers)
                              .put(' ', a.row)
                              .put(' ', a.y)
                              .put(' ', c.sprite.frameIndex(now))
                              .put(' ', c.box.x())
                              .put(',', c.box.y())
                              .put(' ', int(c.mirrored))
                              .put(' ', c.tilt)
                              .put(' ', c.opacity)
                              .end(' ');
            const QString sheet = c.sprite.drawnSheet();
            QString look;
            look.reserve(sheet.size() + n + 16);
            look += sheet;
            // The length is kept inside the buffer, since the text has no closing zero to stop at.
            look += QLatin1String(numbers, std::clamp(n, 0, int(sizeof numbers) - 1));
            // Accessories are named in the look, so putting one on repaints a cat that otherwise
            // stands still.
            for (qsizetype i = 0; i < c.sprite.accessories.size(); ++i) {
                if (i)
                    look += QLatin1Char(',');
                look += c.sprite.accessories[i];
            }
            out.push_back({QStringLiteral("cat"), rect, look, [c, now](QPainter& p) {
                               p.save();
                               // Multiplied with the painter's opacity, so a fade set by the
                               // caller is kept.
                               p.setOpacity(p.opacity() * c.opacity);
                               // Combined with the transform already set, which brings ground
                               // coordinates to the panel; replacing it would put the cat in the
                               // wrong place.
                               p.setTransform(c.transform(), true);
                               c.sprite.paint(p, c.box, now);
                               p.restore();
                           }});
        }
    }

    // 11: the name plate while the pointer is over the visible cat
    if (b.isHovering && !b.catHidden) {
        const NameplateView plate{profile_.name()};
        const QSizeF s = plate.size();
        // The plate goes up with the cat when it is held, falls or perches,
        // never down with it (into the trash).
        const double lift = b.carrierMode ? 0.0 : std::max(0.0, -b.spriteLift());
        const double h = motion::nameplateBottom(b.carrierMode, b.carrierY, currentSkin().isSmall()) + lift;
        // h is the height of the plate's bottom edge above the Dock line. With h = 100 and a plate
        // 20 high, it reaches from y = -120 to -100.
        const QRectF r(x - s.width() / 2, -h - s.height(), s.width(), s.height());
        out.push_back({QStringLiteral("nameplate"), r, plate.name + QLatin1Char(' ') + num(r.x()) + num(r.y()),
                       [plate, r](QPainter& p) { plate.paint(p, r.topLeft()); }});
    }

    // 12, 13: the mouse and the fish
    if (b.mouse->has_value()) {
        const MouseView v{*b.mouse()};
        out.push_back({QStringLiteral("mouse"), v.bounds(now), num(now), [v, now](QPainter& p) { v.paint(p, now); }});
    }
    for (const Fish& f : b.fishes()) {
        const FishView v{f};
        out.push_back({QStringLiteral("fish:") + f.id, v.bounds(now), num(now), [v, now](QPainter& p) { v.paint(p, now); }});
    }

    // 14 to 19: guests, the activities' props and the cuckoo clock.
    if (b.guest->has_value()) {
        const GuestView v{*b.guest()};
        out.push_back({QStringLiteral("guest"), v.bounds(), v.look(now), [v, now](QPainter& p) { v.paint(p, now); }});
    }
    if (b.roleProp->has_value()) {
        const HobbyPropView v{*b.roleProp()};
        out.push_back({QStringLiteral("roleProp"), v.bounds(now), v.look(now), [v, now](QPainter& p) { v.paint(p, now); }});
    }
    if (b.hobbyProp->has_value()) {
        const HobbyPropView v{*b.hobbyProp()};
        out.push_back({QStringLiteral("hobbyProp"), v.bounds(now), v.look(now), [v, now](QPainter& p) { v.paint(p, now); }});
    }
    if (b.djProp->has_value()) {
        // The look below contains the time instead of the prop's own look(), so this prop is
        // repainted with each refresh.
        const HobbyPropView v{*b.djProp()};
        out.push_back(
            {QStringLiteral("djProp"), v.bounds(now), v.prop.kind + num(v.prop.x) + num(now), [v, now](QPainter& p) { v.paint(p, now); }});
    }
    for (const HobbyProp& prop : b.groundProps()) {
        const HobbyPropView v{prop};
        out.push_back({QStringLiteral("groundProp:") + prop.id, v.bounds(now), v.look(now), [v, now](QPainter& p) { v.paint(p, now); }});
    }
    if (b.clockProp->has_value()) {
        const CuckooClockView v{*b.clockProp(), b.cuckoo()};
        out.push_back({QStringLiteral("clockProp"), v.bounds(), num(v.prop.lift) + num(now), [v, now](QPainter& p) { v.paint(p, now); }});
    }

    // 20, 21: pours and effects
    for (const Pour& pour : b.pours()) {
        const PourView v{pour};
        out.push_back({QStringLiteral("pour:") + pour.id, v.bounds(now), num(now), [v, now](QPainter& p) { v.paint(p, now); }});
    }
    for (const Effect& e : b.effects()) {
        // Effects get the screen's pixel sizes along with the model's data, as the pill, the
        // bubble and the banner do.
        const EffectView v{e, textPixels()};
        out.push_back({QStringLiteral("effect:") + e.id, v.bounds(now), v.look(now), [v, now](QPainter& p) { v.paint(p, now); }});
    }

    // 22: snow
    if (b.snowing) {
        const SnowLayer v{scene.width()};
        out.push_back({QStringLiteral("snow"), v.bounds(), num(now), [v, now](QPainter& p) { v.paint(p, now); }});
    }

    // 23: the focus countdown
    if (b.focusEndsAt->has_value() && b.focusMode && !b.carrierMode) {
        // The countdown needs three things at once: an end time, focus mode and no carrier.
        const FocusPill v{*b.focusEndsAt(), textPixels()};
        const QSizeF s = v.size(now);
        // The pill's bottom edge stands 150 points above the Dock line: a pill 24 high reaches
        // from y = -174 to -150. Its width is measured at this moment, so its left edge is worked
        // out again with each call.
        const QRectF r(motion::focusPillLeft(x, scene.width(), s.width()), -150 - s.height(), s.width(), s.height());
        out.push_back({QStringLiteral("focus"), r, v.text(now) + QLatin1Char(' ') + num(x),
                       [v, r, now](QPainter& p) { v.paint(p, r.topLeft(), now); }});
    }

    // 24: the speech bubble
    if (b.bubble->has_value()) {
        const SpeechBubble v = speechBubble();
        // The bubble's size and bottom come from the same two helpers that bubbleRoom() uses, so
        // the room asked for matches the bubble drawn.
        const QRectF r = motion::bubbleRect(x, scene, v.size(), bubbleBottom());
        out.push_back({QStringLiteral("bubble"), r, v.text + QLatin1Char(' ') + num(r.x()) + num(r.y()),
                       [v, r](QPainter& p) { v.paint(p, r.topLeft()); }});
    }

    // 25, 26: the edit banners
    if (b.editMode || b.dockEditMode) {
        const EditBanner v{editBannerText(b.editMode, b.dockEditMode), textPixels()};
        const bool down = gesture_ && gesture_->target == Target::bannerButton && gesture_->inside;
        // The region is a point larger than the banner on each side. The pressed state is added to
        // the text, as it changes the button but not the rectangle.
        out.push_back({QStringLiteral("banner"), v.bounds().adjusted(-1, -1, 1, 1), v.text + QString::number(int(down)),
                       [v, down](QPainter& p) { v.paint(p, down); }});
    }
    return out;
}

SpeechBubble CatOverlayView::speechBubble() const {
    // The widest the bubble may be is the scene less a margin on both sides. Without a bubble in
    // the model the text is empty.
    return {brain_.bubble().value_or(QString()), textPixels(), sceneSize().width() - 2 * motion::bubbleMargin};
}

double CatOverlayView::bubbleBottom() const {
    const CatBrain& b = brain_;
    // It rises with the cat that the Dock's magnified icons lift.
    return motion::bubbleBottom(b.carrierMode, b.carrierY) + (b.carrierMode ? 0.0 : b.dockZoomLift());
}

std::optional<double> CatOverlayView::bubbleRoom() const {
    if (!brain_.bubble->has_value())
        return std::nullopt;
    // The height from the Dock line up to one margin above the bubble, in scene points. A bubble
    // 40 high with its bottom at 100 needs 140 plus the margin.
    return bubbleBottom() + speechBubble().size().height() + motion::bubbleMargin;
}

QMap<QString, double> CatOverlayView::dockDecorFractions() const {
    // A copy of the stored places, in which the decoration being dragged gets its current one.
    // Drawing, hit tests and dragging read their places from here, so they agree even while the
    // profile lags behind the pointer.
    QMap<QString, double> f = profile_.dockDecorX();
    if (gesture_ && gesture_->target == Target::dockDecor && dockDragFraction_)
        f.insert(gesture_->id, *dockDragFraction_);
    return f;
}

// ---- painting and repainting

void CatOverlayView::paint(QPainter& p, const QSizeF& panel, const QRegion& dirty, double now) {
    paintLayers(p, panel, dirty, layers(now));
}

void CatOverlayView::paintMeasured(QPainter& p, const QSizeF& panel, const QRegion& dirty, double now) {
    // Nothing is measured before the first changedRegion() call, so a paint that comes earlier
    // works the layers out itself.
    if (measured_)
        paintLayers(p, panel, dirty, *measured_);
    else
        paint(p, panel, dirty, now);
}

void CatOverlayView::paintLayers(QPainter& p, const QSizeF& panel, const QRegion& dirty, const std::vector<Layer>& list) const {
    const QSizeF scene = sceneSize();
    const QTransform toPanel = groundToPanel(panel);
    p.save();
    p.setTransform(toPanel, true);
    // Cut to the scene, within the clip the painter already has, so that the panel's own limit on
    // repainting stays in force.
    p.setClipRect(QRectF(0, -scene.height(), scene.width(), scene.height()), Qt::IntersectClip);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const Layer& layer : list) {
        // An empty region stands for the whole panel. The layer's rectangle is rounded outward, so
        // a pixel it covers only in part counts as covered.
        if (!dirty.isEmpty() && !dirty.intersects(toPanel.mapRect(layer.rect).toAlignedRect()))
            continue;
        layer.paint(p);
    }
    p.restore();
}

QRegion CatOverlayView::changedRegion(const QSizeF& panel, double now) {
    QRegion region = drawn_.start(panel); // a new panel size moves everything
    const QTransform toPanel = groundToPanel(panel);
    const QSizeF scene = sceneSize();
    const QRectF visible = toPanel.mapRect(QRectF(QPointF(0, -scene.height()), scene));
    // Kept for paintMeasured(): the picture painted next must be the one whose rectangles went
    // into this region.
    measured_ = layers(now);
    // Each rectangle is cut to the visible scene, so movement outside it asks for no repaint, and
    // then grown by a point so that soft edges are included.
    for (const Layer& layer : *measured_)
        drawn_.add(layer.key, toPanel.mapRect(layer.rect).intersected(visible).adjusted(-1, -1, 1, 1), layer.look, region);
    drawn_.finish(region);
    return region;
}

// Only the record of what was drawn is dropped. The measured layers stay, so a paint before the
// next changedRegion() still has a list to draw.
void CatOverlayView::invalidate() { drawn_.forget(); }

double CatOverlayView::nextChangeAt(double now, double step, double horizon) {
    // Taken first and at the current time: this sets the start times of a state or carrier that is
    // new, and the later samples count their frames from there.
    const std::vector<Layer> base = layers(now);
    const auto same = [&base](const std::vector<Layer>& other) {
        // A layer that appears or goes is a change by itself, and the loop below relies on both
        // lists being equally long.
        if (other.size() != base.size())
            return false;
        for (std::size_t i = 0; i < base.size(); ++i)
            if (other[i].key != base[i].key || other[i].rect != base[i].rect || other[i].look != base[i].look)
                return false;
        return true;
    };
    // Tries one step after another and stops at the first picture that differs. With a step of
    // 1/30 and a horizon of 1 it takes at most 30 samples; the small allowance keeps rounding from
    // losing the last one. A layer with the time in its look, such as snow, ends the search at the
    // first step.
    for (int k = 1; k * step <= horizon + 1e-9; ++k) {
        const double t = now + k * step;
        if (!same(layers(t)))
            return t;
    }
    return now + horizon;
}

// ---- the pointer

std::optional<CatOverlayView::Gesture> CatOverlayView::hitTest(const QPointF& g, double now) {
    // The first hit wins, so the order of the tests is the order of priority: the banner's button,
    // Dock decorations, the carrier or the cat, and furniture last.
    CatBrain& b = brain_;
    if (b.editMode || b.dockEditMode) {
        const EditBanner banner{editBannerText(b.editMode, b.dockEditMode), textPixels()};
        if (banner.buttonRect().contains(g))
            return Gesture{Target::bannerButton};
    }
    if (b.dockEditMode) {
        // the Dock decorations' remove buttons, then the decorations, front first
        const auto items = dockDecorItems(DockDecorSpan::of(b.dock.minX, b.dock.maxX), profile_.dockDecor(), dockDecorFractions());
        // The list is walked backwards because later items are painted on top. The remove buttons
        // get a pass of their own before the decorations, so a button stays within reach where a
        // neighbour overlaps it.
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (DockDecorView{it->decor, it->x, true}.removeRect().contains(g))
                return Gesture{Target::dockDecorRemove, it->decor.id};
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (DockDecorView{it->decor, it->x, true}.rect().contains(g))
                return Gesture{Target::dockDecor, it->decor.id};
    }
    if (b.carrierMode) {
        if (CarrierView{b.x, b.carrierY, int(b.carrierVariant), carrierStart_}.carrierRect().contains(g))
            return Gesture{Target::carrier};
    } else if (const auto outline = catOutline(now); outline && outline->containsPoint(g, Qt::OddEvenFill)) {
        // In focus mode the same press slides the cat along and does not pick it up.
        return Gesture{b.focusMode ? Target::catSlide : Target::catPickUp};
    }
    const double hue = profile_.bedHue();
    const auto& pieces = b.furniture();
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
        const FurnitureView v{*it, b.editMode, hue};
        // Remove buttons answer only in edit mode, and before the pieces, in the same two passes
        // as above.
        if (b.editMode && v.removeRect().contains(g))
            return Gesture{Target::removeButton, it->id};
    }
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
        const FurnitureView v{*it, b.editMode, hue};
        // The frontmost piece decides. If it cannot be dragged the search ends with nothing, and a
        // piece behind it is not picked up through it.
        if (v.pieceRect().contains(g))
            return v.draggable() ? std::optional(Gesture{Target::furniture, it->id}) : std::nullopt;
    }
    return std::nullopt;
}

std::vector<QRectF> CatOverlayView::editControls() const {
    const CatBrain& b = brain_;
    std::vector<QRectF> out;
    if (!b.editMode && !b.dockEditMode)
        return out;
    // Ground coordinates have y down from the Dock line; the cat's go up.
    const auto add = [&out](const QRectF& g) {
        // Empty rectangles are left out. The flip turns the lower edge into the new y: a rectangle
        // at y = -50 with height 20 becomes one from 30 to 50 above the Dock line.
        if (!g.isEmpty())
            out.emplace_back(g.x(), -g.y() - g.height(), g.width(), g.height());
    };
    add(EditBanner{editBannerText(b.editMode, b.dockEditMode), textPixels()}.bounds());
    if (b.dockEditMode)
        for (const auto& item : dockDecorItems(DockDecorSpan::of(b.dock.minX, b.dock.maxX), profile_.dockDecor(), dockDecorFractions())) {
            const DockDecorView v{item.decor, item.x, true};
            add(v.rect());
            add(v.removeRect());
        }
    if (b.editMode) {
        const double hue = profile_.bedHue();
        for (const Furniture& f : b.furniture()) {
            const FurnitureView v{f, true, hue};
            add(v.pieceRect());
            add(v.removeRect());
        }
    }
    return out;
}

bool CatOverlayView::takesPointerAt(const QPointF& panelPoint, const QSizeF& panel, double now) {
    // A running gesture keeps the pointer wherever it is, so a fast drag is not lost when it gets
    // ahead of what it drags.
    return gesture_.has_value() || hitTest(toGround(panelPoint, panel), now).has_value();
}

void CatOverlayView::pointerPressed(const QPointF& panelPoint, const QSizeF& panel, double now) {
    pointerNow_ = now;
    // A press during a gesture means its release never came here. It is ended first, so that its
    // drag is completed and its starting place cleared.
    if (gesture_)
        end(panelPoint, panel);
    gesture_ = hitTest(toGround(panelPoint, panel), now);
    if (!gesture_)
        return;
    // Must be set before change(), which measures the drag from this point.
    gesture_->pressGround = toGround(panelPoint, panel);
    change(panelPoint, panel); // a drag with no minimum distance starts at once
}

void CatOverlayView::pointerMoved(const QPointF& panelPoint, const QSizeF& panel, double now) {
    pointerNow_ = now;
    if (gesture_)
        change(panelPoint, panel);
}

void CatOverlayView::pointerReleased(const QPointF& panelPoint, const QSizeF& panel, double now) {
    pointerNow_ = now;
    if (gesture_)
        end(panelPoint, panel);
}

void CatOverlayView::change(const QPointF& panelPoint, const QSizeF& panel) {
    // Called only with a gesture running. A drag notes where its object stood on the first call,
    // then sets the place to that start plus the whole distance from the press. Steps are not
    // added up, so no error builds up over many moves.
    CatBrain& b = brain_;
    Gesture& g = *gesture_;
    const QPointF d = toGround(panelPoint, panel) - g.pressGround; // scene points, y downward
    const double tw = d.x(), th = d.y();
    switch (g.target) {
    case Target::catPickUp: {
        if (!holdOrigin_)
            holdOrigin_ = QPointF(b.x, b.heldY);
        if (!b.isHeld) {
            // Up to 8 points the press can still become a click: a move of (5, 6) is 7.8 long and
            // does nothing yet, while (6, 6) is 8.5 and starts the hold.
            if (std::hypot(tw, th) <= clickSlop)
                return;
            b.beginHold();
            b.setDragging(true);
        }
        // The brain's height grows upward and the drag's downward, hence the minus sign.
        b.dragHeld(holdOrigin_->x() + tw, holdOrigin_->y() - th);
        return;
    }
    case Target::catSlide:
        if (!catDragStart_)
            catDragStart_ = b.x;
        // The distance is given as a whole from the noted start; motion::focusSlideX() turns it
        // into the cat's place.
        b.slideTo(motion::focusSlideX(*catDragStart_, tw, b.dock.screenWidth, b.scale));
        return;
    case Target::carrier:
        if (!carrierStart2_)
            carrierStart2_ = QPointF(b.x, b.carrierY);
        b.setDragging(true);
        b.moveCarrier(carrierStart2_->x() + tw, carrierStart2_->y() - th);
        return;
    case Target::furniture: {
        if (!furnitureDragStart_) {
            const auto& pieces = b.furniture();
            const auto it = std::find_if(pieces.begin(), pieces.end(), [&](const Furniture& f) { return f.id == g.id; });
            // The piece may be gone by now, and without a starting place there is nothing to move.
            if (it == pieces.end())
                return;
            furnitureDragStart_ = it->x;
        }
        b.setDragging(true);
        // Only the horizontal part of the drag counts for furniture.
        b.moveFurniture(g.id, *furnitureDragStart_ + tw);
        return;
    }
    case Target::removeButton: {
        const auto& pieces = b.furniture();
        const auto it = std::find_if(pieces.begin(), pieces.end(), [&](const Furniture& f) { return f.id == g.id; });
        // Worked out again with each move: sliding off the button disarms it and sliding back arms
        // it. The hue is 0 because only the button's place is needed.
        g.inside = it != pieces.end() && FurnitureView{*it, b.editMode, 0}.removeRect().contains(toGround(panelPoint, panel));
        return;
    }
    case Target::dockDecor: {
        if (!dockDragStart_) {
            const auto items = dockDecorItems(DockDecorSpan::of(b.dock.minX, b.dock.maxX), profile_.dockDecor(), dockDecorFractions());
            const auto it = std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.decor.id == g.id; });
            if (it == items.end())
                return;
            dockDragStart_ = it->x;
            // The half second counts from the start of the drag, so a short drag is written only
            // once, at its end.
            dockDragWritten_ = pointerNow_;
        }
        b.setDragging(true);
        // Kept as a fraction of the Dock's span. dockDecorFractions() reads it from here, and so
        // the decoration moves before the profile is written.
        dockDragFraction_ = DockDecorSpan::of(b.dock.minX, b.dock.maxX).fractionAt(*dockDragStart_ + tw);
        // The decoration follows the pointer at once; the profile (and the
        // file behind it) is written at most twice a second during the drag.
        if (pointerNow_ - dockDragWritten_ >= 0.5) {
            // In a drag that starts at 10.0, moves at 10.3, 10.5, 10.9 and 11.0 write at 10.5 and
            // 11.0 only.
            dockDragWritten_ = pointerNow_;
            profile_.setDockDecorFraction(g.id, *dockDragFraction_);
        }
        return;
    }
    case Target::dockDecorRemove: {
        const auto items = dockDecorItems(DockDecorSpan::of(b.dock.minX, b.dock.maxX), profile_.dockDecor(), dockDecorFractions());
        const auto it = std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.decor.id == g.id; });
        g.inside = it != items.end() && DockDecorView{it->decor, it->x, true}.removeRect().contains(toGround(panelPoint, panel));
        return;
    }
    case Target::bannerButton:
        g.inside = EditBanner{editBannerText(b.editMode, b.dockEditMode), textPixels()}.buttonRect().contains(toGround(panelPoint, panel));
        return;
    case Target::none: return;
    }
}

void CatOverlayView::end(const QPointF& panelPoint, const QSizeF& panel) {
    CatBrain& b = brain_;
    // The release point is applied like a last move, so the final place and the button's state
    // belong to where the pointer was let go.
    change(panelPoint, panel);
    // A copy is taken and the gesture cleared before the model is told, so the calls below already
    // find the overlay without a gesture.
    const Gesture g = *gesture_;
    gesture_.reset();
    const QPointF d = toGround(panelPoint, panel) - g.pressGround;
    switch (g.target) {
    case Target::catPickUp:
        b.setDragging(false);
        // The hold that change() began tells a drag from a click. If there is none and the pointer
        // stayed within the slop, the press was a click and pets the cat.
        if (b.isHeld) {
            b.releaseHold();
        } else {
            if (std::hypot(d.x(), d.y()) <= clickSlop)
                b.pet();
        }
        // Without this the next pick-up would start from the old place. The other drags clear
        // their starting places for the same reason.
        holdOrigin_.reset();
        return;
    case Target::catSlide:
        catDragStart_.reset();
        b.setDragging(false);
        return;
    case Target::carrier:
        carrierStart2_.reset();
        b.setDragging(false);
        return;
    case Target::furniture:
        furnitureDragStart_.reset();
        b.dropFurniture();
        return;
    case Target::removeButton:
        // A button acts on release, and only if the pointer is still on it, so a press can be
        // taken back by sliding away.
        if (g.inside)
            b.removeFurniture(g.id);
        return;
    case Target::dockDecor:
        // the final place is always stored
        if (dockDragFraction_)
            profile_.setDockDecorFraction(g.id, *dockDragFraction_);
        // Cleared only after the place is stored: from here on the decoration is drawn where the
        // profile says.
        dockDragStart_.reset();
        dockDragFraction_.reset();
        b.setDragging(false);
        return;
    case Target::dockDecorRemove:
        if (g.inside)
            profile_.toggleDockDecor(g.id);
        return;
    case Target::bannerButton:
        if (!g.inside)
            return;
        b.finishEditing();
        return;
    case Target::none: return;
    }
}

} // namespace zovaz
