/*
 * Draws a small pixel cat at the pose read from a callback and reports taps on it through another.
 * A model change queues one refresh, which works out the new rectangle and facing and emits
 * needsDisplay only if either differs. Painting and tap tests use the rectangle stored last, not
 * the live pose.
 */
#include "tests/shell/PlaceholderCatContent.h"

#include <QLineF>
#include <QPainter>

#include <cmath>

namespace zovaz {

namespace {
// 16 x 12 sitting cat, one character per pixel: '#' outline, 'o' fur, 'e' eye, '.' empty.
const char* const kCat[] = {
    "..#........#....", ".#o#......#o#...", ".#oo######oo#...", ".#oooooooooo#...", ".#oeoooooeoo#...", ".#oooo##oooo#...",
    "..#oooooooo#....", "..#oooooooo#..#.", ".#oooooooooo#.#o", ".#oooooooooo##o#", ".#oo#oooo#oo#o#.", "..##.####.###...",
};
constexpr int kW = 16, kH = 12;
} // namespace

PlaceholderCatContent::PlaceholderCatContent(std::function<CatPose()> pose, std::function<void()> pet, QObject* parent)
    : OverlayContent(parent), pose_(std::move(pose)), pet_(std::move(pet)) {}

QRect PlaceholderCatContent::rectFor(const CatPose& pose) const {
    // The foot is the middle of the bottom edge: with s 1.5 and the foot at (200, 300), the result
    // is x 152, y 228, 96 wide, 72 high.
    const double s = catScale(pose.scale);
    const QPointF foot = toPanel(pose.x, pose.heldY, pose.scale, panelSize().height());
    const int w = int(std::lround(64 * s)), h = int(std::lround(48 * s));
    return {int(std::lround(foot.x() - w / 2.0)), int(std::lround(foot.y())) - h, w, h};
}

void PlaceholderCatContent::setPanelSize(const QSize& size) {
    OverlayContent::setPanelSize(size);
    rect_ = rectFor(pose_());
}

void PlaceholderCatContent::modelChanged() {
    if (pending_)
        return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { refresh(); }, Qt::QueuedConnection);
}

void PlaceholderCatContent::refresh() {
    // Cleared before the pose is read, so a later change can queue another refresh.
    pending_ = false;
    const CatPose pose = pose_();
    const QRect r = rectFor(pose);
    // An unchanged x keeps the old facing, so a purely vertical move never turns the cat.
    const bool facing = pose.x > lastX_ ? true : pose.x < lastX_ ? false : facingRight_;
    lastX_ = pose.x;
    if (r == rect_ && facing == facingRight_)
        return;
    const QRegion dirty = QRegion(rect_) | QRegion(r);
    rect_ = r;
    facingRight_ = facing;
    Q_EMIT needsDisplay(dirty);
}

void PlaceholderCatContent::paint(QPainter& p, const QRegion& dirty) {
    if (!dirty.intersects(rect_))
        return;
    const double px = rect_.width() / double(kW);
    const double py = rect_.height() / double(kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Facing left mirrors the row: x 0 reads column 15.
            const char c = kCat[y][facingRight_ ? x : kW - 1 - x];
            if (c == '.')
                continue;
            const QColor colour = c == '#' ? QColor(0x40, 0x39, 0x39) : c == 'e' ? QColor(0x7e, 0xc8, 0x50) : QColor(0xf0, 0xa0, 0x50);
            p.fillRect(QRectF(rect_.x() + x * px, rect_.y() + y * py, px, py), colour);
        }
}

void PlaceholderCatContent::mouseReleased(const QPointF& p) {
    // A release over 8 units from the press counts as a drag, not a tap.
    if (QLineF(pressAt_, p).length() <= 8 && rect_.contains(p.toPoint()) && pet_)
        pet_();
}

} // namespace zovaz
