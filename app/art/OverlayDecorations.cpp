#include "app/art/OverlayDecorations.h"

#include "app/activities/DreamBubble.h"
#include "app/art/OverlayMotion.h"
#include "app/localisation/L10n.h"
#include "app/model/BoundedCache.h"
#include "app/pixelkit/PixelControls.h"
#include "app/pixelkit/PixelPalette.h"
#include "app/pixelkit/PixelSprites.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zovaz {

// ---- emoji

namespace {
QFont emojiFont(double pointSize, bool heavy) {
    QFont f;
    f.setFamilies({QStringLiteral("Noto Color Emoji"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(std::max(1, int(std::lround(pointSize))));
    if (heavy)
        f.setWeight(QFont::Black);
    return f;
}
} // namespace

QSizeF textSize(const QFont& font, const QString& text) {
    static QHash<QString, QSizeF> cache;
    const QString key = font.key() + QLatin1Char('\n') + text;
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    const QFontMetricsF m(font);
    const QSizeF size(m.horizontalAdvance(text), m.height());
    if (cache.size() > 4096)
        cache.clear();
    cache.insert(key, size);
    return size;
}

void paintText(QPainter& p, const QFont& font, const QString& text, const QColor& color, const QRectF& box, Qt::Alignment align) {
    const QTransform t = p.worldTransform();
    const double scale = std::max(1.0, std::hypot(t.m11(), t.m12()));
    const QSizeF size = textSize(font, text);
    // The texts drawn last, up to four megabytes of pictures.
    static BoundedCache<QString, QImage> pictures(4 * 1024 * 1024);
    const QString key = QStringLiteral("%1\n%2\n%3\n%4").arg(font.key(), text).arg(color.rgba()).arg(scale);
    QImage picture;
    if (const QImage* hit = pictures.find(key)) {
        picture = *hit;
    } else {
        QImage img(QSize(int(std::ceil(size.width() * scale)) + 2, int(std::ceil(size.height() * scale)) + 2),
                   QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        img.setDevicePixelRatio(scale);
        QPainter ip(&img);
        ip.setRenderHint(QPainter::TextAntialiasing, true);
        ip.setRenderHint(QPainter::SmoothPixmapTransform, true);
        ip.setFont(font);
        ip.setPen(color);
        ip.drawText(QRectF(QPointF(0, 0), size), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, text);
        ip.end();
        pictures.insert(key, img, img.sizeInBytes());
        picture = img;
    }
    double x = box.left(), y = box.top();
    if (align & Qt::AlignHCenter)
        x = box.center().x() - size.width() / 2;
    else if (align & Qt::AlignRight)
        x = box.right() - size.width();
    if (align & Qt::AlignVCenter)
        y = box.center().y() - size.height() / 2;
    else if (align & Qt::AlignBottom)
        y = box.bottom() - size.height();
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QPointF(x, y), picture);
    p.restore();
}

QSizeF emojiSize(const QString& emoji, double pointSize, bool heavy) { return textSize(emojiFont(pointSize, heavy), emoji); }

void paintEmoji(QPainter& p, const QString& emoji, double pointSize, const QRectF& box, bool heavy) {
    paintText(p, emojiFont(pointSize, heavy), emoji, Qt::white, box);
}

// ---- labels of the overlay's own controls

PixelItem chromeLabel(const QString& base, qreal scale, const QColor& color, ScreenPixels pixels) {
    const QString text = L10n::translate(base);
    const QStringList chars = graphemes(text);
    const QString icon = chars.isEmpty() ? QString() : spriteForEmoji(chars.first());
    if (icon.isEmpty())
        return PixelItem::of(PixelText::verbatim(text, scale, color).onPixelGrid(pixels));
    const QString rest = text.mid(chars.first().size()).trimmed();
    const PXView view{icon, scale, false, 0};
    const PixelItem sprite{view.size(), [view](QPainter& p, QPointF at) { view.paint(p, at, 0); }};
    if (rest.isEmpty())
        return sprite;
    return PixelItem::row({sprite, PixelItem::of(PixelText::verbatim(rest, scale, color).onPixelGrid(pixels))}, 2 * scale);
}

// ---- speech bubble

namespace {
constexpr qreal bubblePadH = 14, bubblePadV = 10;
// Font pixels between one line's row and the next one's, beside what the
// accents above and the marks below the rows reach.
constexpr int bubbleLineGap = 3;
PixelText bubbleText(const QString& text, ScreenPixels pixels) { return PixelText(text, 2, PixelPalette::ink()).onPixelGrid(pixels); }

// The shown text cut to lines no wider than `room` at the font pixel `unit`,
// as few as fit and of even lengths: the narrowest card that needs no more
// lines than the widest.
QStringList bubbleLines(const QString& shown, qreal unit, qreal room) {
    QStringList lines = wrapPixelText(shown, unit, room);
    // Fewer lines never come from a narrower room: look for the narrowest,
    // in whole font pixels, that keeps their number.
    int lo = 1, hi = int(std::floor(room / unit));
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (wrapPixelText(shown, unit, mid * unit).size() <= lines.size())
            hi = mid;
        else
            lo = mid + 1;
    }
    if (hi * unit < room)
        lines = wrapPixelText(shown, unit, hi * unit);
    return lines;
}

struct BubbleLayout {
    std::vector<SpeechBubble::Line> lines;
    QSizeF size;
};

// The padding is the clear space between the card's edge and the ink: the
// rows, and the accents above them and the cedillas below them that the text
// has.
BubbleLayout oneLine(const PixelText& whole) {
    const QSizeF t = whole.size();
    const MarkRoom marks = whole.markRoom();
    return {{{whole, QPointF(bubblePadH, bubblePadV + marks.above)}},
            QSizeF(t.width() + 2 * bubblePadH, t.height() + marks.height() + 2 * bubblePadV)};
}

// The text of `whole` on lines no wider than `room`, each centred. Remembered:
// the overlay lays its bubble out more than once on every frame.
BubbleLayout linesLayout(const PixelText& whole, ScreenPixels pixels, qreal room) {
    static QHash<QString, BubbleLayout> cache;
    const qreal unit = whole.scale();
    const QString shown = whole.displayedText();
    const QString key = QStringLiteral("%1 %2 %3\n").arg(unit, 0, 'g', 17).arg(pixels.perPoint(), 0, 'g', 17).arg(room, 0, 'g', 17) + shown;
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    QList<PixelText> texts;
    qreal widest = 0;
    for (const QString& line : bubbleLines(shown, unit, std::max(room, unit))) {
        const PixelText t = PixelText::verbatim(line, 2, whole.color()).onPixelGrid(pixels);
        widest = std::max(widest, t.size().width());
        texts.push_back(t);
    }
    const MarkRoom marks = markRoom(texts);
    // The lines a whole number of font pixels apart, so that on the pixel
    // grid each starts on a whole device pixel as the first does.
    const qreal pitch = unit * (7 + bubbleLineGap) + marks.height();
    BubbleLayout l;
    qreal y = bubblePadV + marks.above;
    for (const PixelText& t : texts) {
        l.lines.push_back({t, QPointF(bubblePadH + (widest - t.size().width()) / 2, y)});
        y += pitch;
    }
    const qreal lastRowBottom = texts.empty() ? bubblePadV : y - pitch + 7 * unit + marks.below;
    l.size = QSizeF(widest + 2 * bubblePadH, lastRowBottom + bubblePadV);
    if (cache.size() > 64)
        cache.clear();
    cache.insert(key, l);
    return l;
}

BubbleLayout bubbleLayout(const SpeechBubble& b) {
    const PixelText whole = bubbleText(b.text, b.pixels);
    const qreal room = b.maxWidth - 2 * bubblePadH;
    if (!(b.maxWidth > 0) || whole.size().width() <= room)
        return oneLine(whole);
    return linesLayout(whole, b.pixels, room);
}
} // namespace

std::vector<SpeechBubble::Line> SpeechBubble::lines() const { return bubbleLayout(*this).lines; }

QSizeF SpeechBubble::size() const { return bubbleLayout(*this).size; }

void SpeechBubble::paint(QPainter& p, QPointF topLeft) const {
    const BubbleLayout l = bubbleLayout(*this);
    Frames::card(3).paint(p, QRectF(topLeft, l.size));
    for (const Line& line : l.lines)
        line.text.paint(p, topLeft + line.at);
}

// ---- focus pill

namespace {
constexpr qreal pillPadH = 12, pillPadV = 8;
PixelText pillText(const QString& text, ScreenPixels pixels) {
    return PixelText::verbatim(text, 3, PixelPalette::ink()).onPixelGrid(pixels);
}
} // namespace

QString FocusPill::text(double now) const { return motion::focusPillText(end, now); }

QSizeF FocusPill::size(double now) const {
    const QSizeF t = pillText(text(now), pixels).size();
    return {t.width() + 2 * pillPadH, t.height() + 2 * pillPadV};
}

void FocusPill::paint(QPainter& p, QPointF topLeft, double now) const {
    const QRectF frame(topLeft, size(now));
    Frames::card(3).paint(p, frame);
    PixelItem::of(pillText(text(now), pixels)).paintCentred(p, frame);
}

// ---- snow

namespace {
// The flakes are drawn in pixels of this many points, on a grid of them.
constexpr double flakePixel = 2;
double onGrid(double v) { return std::round(v / flakePixel) * flakePixel; }
} // namespace

QRectF SnowLayer::bounds() const {
    // flakes sway 8 points past either side and wrap 5 points past the top and
    // bottom; a flake is snapped to the pixel grid, up to a pixel away
    const double reach = 2 * 3.1 + flakePixel; // the largest flake
    return {-8 - flakePixel, -motion::snowHeight - 5 - flakePixel, width + 16 + reach + flakePixel,
            motion::snowHeight + 10 + reach + flakePixel};
}

void SnowLayer::paint(QPainter& p, double now) const {
    const double T = motion::referenceSeconds(now);
    const QColor white = QColor::fromRgbF(1, 1, 1, 0.9f);
    const double top = -motion::snowHeight;
    const double d = flakePixel;
    for (int i = 0; i < motion::flakeCount; ++i) {
        const motion::Flake f = motion::snowFlake(i, T, width, motion::snowHeight);
        // a small flake is one pixel, a large one a cross of five, centred where
        // the round flake was
        const double cx = onGrid(f.x + f.radius), cy = onGrid(top + f.y + f.radius);
        if (f.radius < 2) {
            p.fillRect(QRectF(cx - d / 2, cy - d / 2, d, d), white);
        } else {
            p.fillRect(QRectF(cx - d / 2, cy - 3 * d / 2, d, 3 * d), white);
            p.fillRect(QRectF(cx - 3 * d / 2, cy - d / 2, d, d), white);
            p.fillRect(QRectF(cx + d / 2, cy - d / 2, d, d), white);
        }
    }
}

// ---- edit banners

namespace {
constexpr qreal bannerPadH = 12, bannerPadV = 6, bannerGap = 10;
constexpr qreal buttonPadH = 12, buttonPadV = 6;
const QPointF bannerOffset(20, -150);

struct BannerLayout {
    QRectF frame, textRect, button;
    PixelItem text, title;
};

BannerLayout bannerLayout(const QString& base, ScreenPixels pixels) {
    BannerLayout l;
    l.text = chromeLabel(base, 2, PixelPalette::ink(), pixels);
    l.title = chromeLabel(QStringLiteral("Bitti"), 2, PixelPalette::ink(), pixels);
    const QSizeF ts = l.text.size;
    const QSizeF bt = l.title.size;
    // The button grows by what the title's accents or marks reach beyond its row.
    const PixelText titleText = PixelText(QStringLiteral("Bitti"), 2, PixelPalette::ink()).onPixelGrid(pixels);
    const QRectF titleInk = titleText.inkBounds();
    const qreal reach = std::max(-titleInk.top(), titleInk.bottom() - titleText.size().height());
    const QSizeF bs(bt.width() + 2 * buttonPadH, bt.height() + 2 * (buttonPadV + reach));
    const qreal h = std::max(ts.height(), bs.height()) + 2 * bannerPadV;
    const qreal w = ts.width() + bannerGap + bs.width() + 2 * bannerPadH;
    l.frame = QRectF(bannerOffset.x(), bannerOffset.y() - h, w, h);
    l.textRect = QRectF(l.frame.left() + bannerPadH, l.frame.center().y() - ts.height() / 2, ts.width(), ts.height());
    l.button = QRectF(l.textRect.right() + bannerGap, l.frame.center().y() - bs.height() / 2, bs.width(), bs.height());
    return l;
}
} // namespace

QString editBannerText(bool editMode, bool dockEditMode) {
    if (editMode)
        return dockEditMode ? QStringLiteral("✋ Eşyaları ve Dock süslerini sürükle, kaldır")
                            : QStringLiteral("✋ Düzenleme modu: eşyaları sürükle");
    return QStringLiteral("✋ Dock süslerini sürükle veya depoya at");
}

QRectF EditBanner::bounds() const { return bannerLayout(text, pixels).frame; }
QRectF EditBanner::buttonRect() const { return bannerLayout(text, pixels).button; }

void EditBanner::paint(QPainter& p, bool buttonDown) const {
    const BannerLayout l = bannerLayout(text, pixels);
    Frames::card(2).paint(p, l.frame);
    l.text.paint(p, l.textRect.topLeft());
    PixelButton{false, l.button.width(), l.button.height(), l.title}.paint(p, l.button.topLeft(), buttonDown);
}

// ---- effects

namespace {

const QString dreamPrefix = QStringLiteral("💭|");
const QString pixelSigns = QStringLiteral("+!?.:-%/");

// One picture of the effect: its size and how to paint it at a top-left corner.
struct Glyph {
    QSizeF size;
    std::function<void(QPainter&, QPointF, double)> paint;
    // The sprite frames shown at a time: the same text, the same picture.
    std::function<QString(double)> frames = [](double) { return QString(); };
};

bool drawsInPixelText(const QString& w) {
    for (char32_t c : w.toUcs4())
        if (QChar::isLetterOrNumber(c) || (c < 0x10000 && pixelSigns.contains(QChar(char16_t(c)))))
            return true;
    return false;
}

Glyph wordGlyph(const QString& w, int n, double size, ScreenPixels pixels) {
    const QString sprite = spriteForEmoji(w);
    if (!sprite.isEmpty()) {
        const PXView view{sprite, qreal(std::max(2, n)), false, 5};
        return {view.size(), [view](QPainter& p, QPointF at, double t) { view.paint(p, at, spriteClockSeconds(t)); },
                [view](double t) { return QString::number(view.frameIndex(spriteClockSeconds(t))); }};
    }
    if (drawsInPixelText(w)) {
        const PixelText text = PixelText(w, n >= 2 ? n - 1 : 1, Qt::white).onPixelGrid(pixels);
        return {text.size(), [text](QPainter& p, QPointF at, double) {
                    text.withColor(QColor::fromRgbF(0, 0, 0, 0.85f)).paint(p, at + QPointF(1, 1));
                    text.paint(p, at);
                }};
    }
    const QSizeF s = emojiSize(w, size, true);
    return {s, [w, size, s](QPainter& p, QPointF at, double) { paintEmoji(p, w, size, QRectF(at, s), true); }};
}

Glyph makeEffectGlyph(const Effect& e, ScreenPixels pixels) {
    const QString& text = e.emoji;
    const int n = motion::effectStep(e.size);
    if (text.startsWith(dreamPrefix)) {
        const DreamBubble dream{text.mid(dreamPrefix.size())};
        return {dream.size(), [dream](QPainter& p, QPointF at, double t) { dream.paint(p, at, spriteClockSeconds(t)); },
                [dream](double t) { return dream.frames(spriteClockSeconds(t)); }};
    }
    if (text.contains(QLatin1Char(' '))) {
        std::vector<Glyph> words;
        for (const QString& w : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            words.push_back(wordGlyph(w, n, e.size, pixels));
        const qreal gap = std::max(2, n);
        qreal width = 0, height = 0;
        for (const Glyph& g : words) {
            width += g.size.width();
            height = std::max(height, g.size.height());
        }
        if (!words.empty())
            width += gap * qreal(words.size() - 1);
        return {{width, height},
                [words, gap, height](QPainter& p, QPointF at, double t) {
                    qreal x = at.x();
                    for (const Glyph& g : words) {
                        g.paint(p, QPointF(x, at.y() + (height - g.size.height()) / 2), t);
                        x += g.size.width() + gap;
                    }
                },
                [words](double t) {
                    QString frames;
                    for (const Glyph& g : words)
                        frames += g.frames(t) + QLatin1Char(',');
                    return frames;
                }};
    }
    return wordGlyph(text, n, e.size, pixels);
}

// An effect's glyph by its text, size and pixel grid. Laying one out (pixel
// text, sprite and emoji sizes) costs more than a frame should, and each frame
// asks for it for the effect's look, its bounds and its paint.
std::shared_ptr<const Glyph> effectGlyph(const Effect& e, ScreenPixels pixels) {
    using Key = std::pair<QString, std::pair<double, std::pair<double, double>>>;
    static BoundedCache<Key, std::shared_ptr<const Glyph>> cache(64);
    const Key key{e.emoji, {e.size, {pixels.scale, pixels.density}}};
    if (const auto* hit = cache.find(key))
        return *hit;
    auto glyph = std::make_shared<const Glyph>(makeEffectGlyph(e, pixels));
    cache.insert(key, glyph);
    return glyph;
}

} // namespace

QRectF EffectView::box(double now) const {
    const double age = now - effect.born;
    const double top = effect.startY - motion::effectClimb(age) * effect.rise - 40;
    return {effect.x - 20, top, 40, 40};
}

QSizeF EffectView::glyphSize() const { return effectGlyph(effect, pixels)->size; }

QRectF EffectView::bounds(double now) const {
    const QRectF b = box(now);
    const QSizeF s = effectGlyph(effect, pixels)->size;
    const QRectF glyph(b.center().x() - s.width() / 2, b.center().y() - s.height() / 2, s.width(), s.height());
    return b.united(glyph).adjusted(-1, -1, 2, 2); // the text's shadow
}

QString EffectView::look(double now) const {
    return QStringLiteral("%1 %2 %3")
        .arg(box(now).top(), 0, 'f', 2)
        .arg(motion::effectOpacity(now - effect.born, effect.life), 0, 'f', 3)
        .arg(effectGlyph(effect, pixels)->frames(now));
}

void EffectView::paint(QPainter& p, double now) const {
    const double opacity = motion::effectOpacity(now - effect.born, effect.life);
    if (opacity <= 0)
        return;
    const std::shared_ptr<const Glyph> g = effectGlyph(effect, pixels);
    const QRectF b = box(now);
    p.save();
    p.setOpacity(p.opacity() * opacity);
    g->paint(p, QPointF(b.center().x() - g->size.width() / 2, b.center().y() - g->size.height() / 2), now);
    p.restore();
}

// ---- laser

QRectF LaserView::bounds() const {
    // 30 x 30 box standing 2 points below the line; the glow's blur and the
    // pulse reach a little beyond it
    return QRectF(x - 15, -32, 30, 30).adjusted(-6, -6, 6, 6);
}

void LaserView::paint(QPainter& p, double now) const {
    const double k = motion::laserPulse(now);
    const QPointF c(x, -17);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.translate(c);
    p.scale(k, k);
    p.setPen(Qt::NoPen);
    // the glow: 26 points across, blurred by 5
    QRadialGradient glow(QPointF(0, 0), 13 + 5);
    const QColor red(255, 59, 48);
    QColor inner = red, outer = red;
    inner.setAlphaF(0.35f);
    outer.setAlphaF(0);
    glow.setColorAt(0, inner);
    glow.setColorAt(13.0 / 18, inner);
    glow.setColorAt(1, outer);
    p.setBrush(glow);
    p.drawEllipse(QPointF(0, 0), 18, 18);
    p.setBrush(red);
    p.drawEllipse(QPointF(0, 0), 5, 5);
    p.setBrush(QColor::fromRgbF(1, 1, 1, 0.9f));
    p.drawEllipse(QPointF(0, 0), 2, 2);
    p.restore();
}

} // namespace zovaz
