#include "app/house/HouseHint.h"

#include "app/house/HousePanelContent.h"
#include "app/localisation/L10n.h"
#include "app/pixelkit/PixelControls.h"
#include "app/pixelkit/PixelPalette.h"

#include <QBitmap>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {

constexpr qreal frameScale = 2;
constexpr int padH = 14, padV = 11; // the card's border and some air
constexpr int gap = 4;              // between the house and the card

QFont hintFont() {
    QFont f = QGuiApplication::font();
    f.setPixelSize(12);
    f.setWeight(QFont::Medium);
    return f;
}

} // namespace

HouseHint::HouseHint(HousePanelContent& content, Scheduler& scheduler, std::function<QRect()> house)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), content_(content), scheduler_(scheduler),
      house_(std::move(house)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWindowTitle(QStringLiteral("Zovaz Dock house hint"));
    connect(&content_, &HousePanelContent::pointerChanged, this, &HouseHint::follow);
}

HouseHint::~HouseHint() {
    if (timer_)
        scheduler_.cancel(*timer_);
}

void HouseHint::follow() {
    if (!content_.hover())
        quietUntilLeft_ = false;
    if (content_.pressed())
        quietUntilLeft_ = true;
    if (content_.hover() && !quietUntilLeft_) {
        if (!isVisible() && !timer_)
            timer_ = scheduler_.after(delay, [this] {
                timer_.reset();
                showBeside();
            });
        return;
    }
    if (timer_) {
        scheduler_.cancel(*timer_);
        timer_.reset();
    }
    hide();
}

QImage HouseHint::picture(qreal devicePixelRatio) const {
    const QString text = L10n::translate(baseText());
    const QFontMetricsF fm(hintFont());
    const QSize size(int(std::ceil(fm.horizontalAdvance(text))) + 2 * padH, int(std::ceil(fm.height())) + 2 * padV);
    // Drawn at the screen's density: at twice the pixels the text and the
    // card's edge are drawn with twice the pixels, not enlarged afterwards.
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1;
    QImage image(QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    Frames::card(frameScale).paint(p, QRectF(QPointF(0, 0), QSizeF(size)));
    p.setFont(hintFont());
    p.setPen(PixelPalette::ink());
    p.drawText(QRectF(QPointF(0, 0), QSizeF(size)), Qt::AlignCenter | Qt::TextSingleLine, text);
    return image;
}

void HouseHint::showBeside() {
    const QImage image = picture(1); // its size and outline in points
    const QRect house = house_();
    // Centred over the house, kept on its screen; under it when there is no room above.
    const QScreen* screen = QGuiApplication::screenAt(house.center());
    const QRect bounds = screen ? screen->geometry() : house;
    QPoint at(house.center().x() - image.width() / 2, house.top() - gap - image.height());
    if (at.y() < bounds.top())
        at.setY(house.bottom() + 1 + gap);
    at.setX(std::clamp(at.x(), bounds.left(), std::max(bounds.left(), bounds.right() + 1 - image.width())));
    setFixedSize(image.size());
    move(at);
    // The card's cut corners are no part of the window, with or without a compositor.
    setMask(QBitmap::fromImage(image.createAlphaMask(Qt::ThresholdAlphaDither)));
    show();
    raise();
    update();
}

void HouseHint::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(QPointF(0, 0), picture(devicePixelRatioF()));
}

} // namespace zovaz
