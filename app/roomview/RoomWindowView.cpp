/*
 * The window shows a room and lets its items be selected, dragged, added from an inventory,
 * removed or cleared. The profile holds the placements and the colour, while the view holds the
 * passing state: editing, selection, held item and ghost. Pointer events on the canvas or on a
 * card go to the view, which snaps the item, writes to the profile and calls rebuild; that
 * refreshes the controls and hands the new spots to the springs. The canvas takes a snapshot from
 * the view for each drawing, painting it whole during motion and otherwise from a stored picture
 * with the cat drawn in.
 */
#include "app/roomview/RoomWindowView.h"

#include "app/art/DecorSprites.h"
#include "app/home/HeaderPlates.h"
#include "app/home/MarketRules.h"
#include "app/localisation/L10n.h"
#include "app/pixelkit/NamedImages.h"
#include "app/pixelkit/PixelControls.h"
#include "app/pixelkit/PixelWidgets.h"
#include "app/profile/Profile.h"
#include "platform/core/Clock.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cstdlib>

namespace zovaz {

namespace {

constexpr int margin = 18;

// The label of a dark (light text) or light button.
PixelItem label(const QString& text, bool light) { return PixelItem::of(light ? lightButtonLabel(text) : buttonLabel(text)); }

// The inventory's two tabs, at one size: the size the longer of them fits at.
PixelItem tabLabel(const QString& text, bool light) {
    // 150 is the width the constructor gives both tab buttons; the two have to be changed
    // together.
    const qreal scale = sharedLabelScale({QStringLiteral("ESYALAR"), QStringLiteral("ODA RENGI")}, 2, 150 - 2 * PixelButton::labelMargin);
    return PixelItem::of(PixelText(text, scale, light ? PixelPalette::cream() : PixelPalette::ink()));
}

QString roomTitle(const QString& name) { return L10n::fill(L10n::translate(QStringLiteral("%@ ODASI")), {name}); }

// A card of the inventory strip: a picture over a title, on the card frame, and
// how many are in store in its top right corner.
class InventoryCard : public QAbstractButton {
public:
    static constexpr int side = 96, tall = 100, padding = 6;

    // No count leaves the corner empty, as for the room colours; `current` picks the highlighted
    // frame.
    InventoryCard(std::function<void(QPainter&, const QRectF&)> picture, PixelItem title, std::optional<qint64> count, bool current,
                  QWidget* parent)
        : QAbstractButton(parent), picture_(std::move(picture)), title_(std::move(title)), current_(current) {
        if (count)
            count_ = PixelText::verbatim(QStringLiteral("X") + QString::number(*count), 1, PixelPalette::brown());
        setFixedSize(side, tall);
        setCursor(Qt::PointingHandCursor);
    }

    // A card that can be dragged out: once the pointer has gone the drag
    // distance with the button down, the press is no click any more, and the
    // card tells where the pointer is (on the screen) and where it was let go.
    std::function<void(QPointF)> dragged;
    std::function<void(QPointF)> dropped;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton)
            pressedAt_ = e->position();
        QAbstractButton::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // A card without a `dragged` handler, such as a room colour, skips all this and stays a
        // plain button.
        if (dragged && pressedAt_ && (e->buttons() & Qt::LeftButton)) {
            // Once set, dragging_ stays on until the release, so bringing the pointer back to
            // where it started does not turn the drag into a click again.
            if (!dragging_ && (e->position() - *pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
                dragging_ = true;
                setDown(false);
                setCursor(Qt::ClosedHandCursor);
            }
            if (dragging_) {
                dragged(e->globalPosition());
                // The base class is left out during a drag: it would press the button down again
                // whenever the pointer is over the card, and the release would then click.
                return;
            }
        }
        QAbstractButton::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Read before the reset below, which clears the flag that tells a drop from a click.
        const bool wasDragging = dragging_ && e->button() == Qt::LeftButton;
        if (e->button() == Qt::LeftButton) {
            pressedAt_.reset();
            dragging_ = false;
        }
        if (!wasDragging) {
            QAbstractButton::mouseReleaseEvent(e);
            return;
        }
        setDown(false);
        setCursor(Qt::PointingHandCursor);
        QAbstractButton::mouseReleaseEvent(e); // not down: no click
        // Last of all, because a drop can rebuild the strip, which takes this card out and
        // schedules it for deletion.
        if (dropped)
            dropped(e->globalPosition());
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        PixelPressStyle::paint(p, rect(), isDown(), [this](QPainter& q) {
            (current_ ? Frames::highlightedCard(3) : Frames::card(3)).paint(q, rect());
            const QRectF inner = QRectF(rect()).adjusted(padding, padding, -padding, -padding);
            const QSizeF ts = title_.size;
            // The picture and title are centred as one stack. The inner height is 100 - 2 * 6 =
            // 88; with a title 10 high the stack is 56 + 4 + 10 = 70, which leaves 9 above and 9
            // below.
            const double pictureH = ts.height() > 10 ? 48 : 56; // a title of two lines takes from the picture
            const double stackH = pictureH + 4 + ts.height();
            const double top = inner.top() + (inner.height() - stackH) / 2;
            picture_(q, QRectF(inner.center().x() - 35, top, 70, pictureH));
            title_.paint(q, QPointF(inner.center().x() - ts.width() / 2, top + pictureH + 4));
            if (count_)
                count_->paint(q, QPointF(inner.right() - count_->size().width(), inner.top()));
        });
    }

private:
    std::function<void(QPainter&, const QRectF&)> picture_;
    PixelItem title_;
    std::optional<PixelText> count_;
    bool current_;
    // Where the left button went down, in the card's coordinates; empty while it is up.
    std::optional<QPointF> pressedAt_;
    bool dragging_ = false;
};

// The inventory's strip of cards. It only scrolls sideways, and every wheel
// moves it: a plain wheel (down: on to the right), the same with Shift, or a
// sideways wheel; a notch moves it by a card.
class InventoryStrip final : public QScrollArea {
public:
    static constexpr int cardStep = InventoryCard::side + 10; // a card and the gap after it

    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent* e) override {
        // The wheel's larger turn, whichever way it goes.
        const auto larger = [](QPoint p) { return std::abs(p.x()) > std::abs(p.y()) ? p.x() : p.y(); };
        // A touchpad's pixel distance is used as it is. Otherwise the turn in eighths of a degree
        // counts, 120 to a notch: one notch down gives -120, so the step is 120 * 106 / 120 = 106
        // to the right.
        const int pixels = larger(e->pixelDelta());
        const int step = pixels != 0 ? -pixels : -larger(e->angleDelta()) * cardStep / 120;
        QScrollBar* bar = horizontalScrollBar();
        // The scroll bar holds the value within its range, so no check is needed at either end.
        bar->setValue(bar->value() + step);
        e->accept();
    }
};

} // namespace

// ---- RoomCanvasWidget

namespace {
// Whole milliseconds: 166 here and 16 below. The two must differ, since the timer's interval also
// tells which of the two modes the canvas is in.
constexpr int catFrameMs = 1000 / 6;     // the cat's frames
constexpr int springFrameMs = 1000 / 60; // an item on its spring
} // namespace

RoomCanvasWidget::RoomCanvasWidget(RoomWindowView& view, const Clock& clock) : QWidget(&view), view_(view), clock_(clock) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The timer is only made here; showEvent starts it and hideEvent stops it.
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] {
        // At the cat's pace frame() decides whether anything needs painting. At the springs' pace
        // every tick repaints, and the first tick that finds them settled drops back to the cat's
        // pace, after asking for one more paint with the items at rest.
        if (timer_->interval() == catFrameMs)
            return frame();
        update();
        if (!view_.animating())
            timer_->setInterval(catFrameMs);
    });
}

// A hidden canvas must not start its timer, and one already at the springs' pace is left alone:
// starting it again at each step of a drag would keep putting off the next tick.
void RoomCanvasWidget::animate() {
    if (isVisible() && timer_->interval() != springFrameMs)
        timer_->start(springFrameMs);
}

// The room is 512 units square, so a scale of 1.5 gives 768 pixels a side.
QSize RoomCanvasWidget::sizeHint() const {
    const int side = int(512 * view_.scale());
    return {side, side};
}

// A held item or a ghost counts as motion even when the springs are at rest, because the stored
// picture is compared without either of them.
bool RoomCanvasWidget::moving() const { return view_.held() || view_.ghost() || view_.animating(); }

RoomCanvas RoomCanvasWidget::stillCanvas() const { return view_.canvas(false); }

// Tells whether the stored picture still matches the room, by comparing what it was drawn from.
// Whatever else comes to change the resting picture has to be compared here as well, or the canvas
// goes on showing the old one. Pixel ratio and size are included because a move to another screen
// or a new scale makes the stored pixels unfit.
bool RoomCanvasWidget::stillShows(const RoomCanvas& c) const {
    const double dpr = devicePixelRatioF();
    return still_ && stillImage_.devicePixelRatio() == dpr && stillImage_.size() == (QSizeF(size()) * dpr).toSize() &&
           still_->roomID == c.roomID && still_->k == c.k && still_->editing == c.editing && still_->selected == c.selected &&
           still_->catStart == c.catStart && still_->placed == c.placed;
}

// The cat's part of the picture in device pixels, rounded outwards with one pixel to spare for
// smoothed edges. At a ratio of 2, a left edge of 10.2 and a width of 30 become 20.4 to 80.4, then
// 20 to 81, then 19 to 82. The cut needs stillImage_ to have its new size already.
QRect RoomCanvasWidget::catPixels(const RoomCanvas& c, double dpr) const {
    const QRectF r = c.catRect(cat_);
    const QRect pixels = QRectF(r.topLeft() * dpr, r.size() * dpr).toAlignedRect().adjusted(-1, -1, 1, 1);
    return pixels.intersected(stillImage_.rect());
}

// Draws the resting room in layers around the cat, which is itself left out of the stored picture.
// The order matters: what lies behind is painted first and the cat's part copied from it, and only
// then are the items in front added. Copied later, that part would hold the front items too, and
// the cat would be painted over them.
void RoomCanvasWidget::drawStill(const RoomCanvas& c) {
    const double dpr = devicePixelRatioF();
    const auto layer = [&](QSize pixels) {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        return image;
    };
    const auto paint = [&c](QImage& image, const auto& draw) {
        QPainter p(&image);
        p.setClipRect(QRectF(QPointF(0, 0), c.size()));
        draw(p);
    };
    const RoomCanvas::Layers layers = c.layers();
    stillImage_ = layer((QSizeF(size()) * dpr).toSize());
    paint(stillImage_, [&](QPainter& p) { c.paintBehindCat(p, layers); });
    cat_ = c.catPlace();
    catPixels_ = catPixels(c, dpr);
    behindCat_ = stillImage_.copy(catPixels_);
    behindCat_.setDevicePixelRatio(dpr);
    paint(stillImage_, [&](QPainter& p) { c.paintInFrontOfCat(p, layers); });
    // The items in front on their own, drawn where they stand in the room, of
    // which the cat's part is kept.
    if (!layers.inFrontOfCat.isEmpty()) {
        QImage front = layer(stillImage_.size());
        paint(front, [&](QPainter& p) { c.paintInFrontOfCat(p, layers); });
        inFrontOfCat_ = front.copy(catPixels_);
        inFrontOfCat_.setDevicePixelRatio(dpr);
    } else {
        // A null image tells paintEvent that nothing stands in front of the cat.
        inFrontOfCat_ = {};
    }
    // Kept as the key that stillShows compares with the next snapshot.
    still_ = c;
    ++stillDraws_;
}

// With still_ empty, stillShows fails, so the next paint at rest draws the picture afresh.
void RoomCanvasWidget::dropStill() {
    still_.reset();
    stillImage_ = behindCat_ = inFrontOfCat_ = {};
    catFrame_ = -1;
}

// One tick at the cat's pace, doing as little as it can: a full repaint if the room is moving or
// its picture is out of date, nothing if the cat's frame is the one on screen, and otherwise a
// repaint of the cat's part alone.
void RoomCanvasWidget::frame() {
    if (moving())
        return update();
    const RoomCanvas c = stillCanvas();
    if (!stillShows(c))
        return update();
    if (c.catFrame(clock_.now(), cat_) == catFrame_)
        return;
    const double dpr = stillImage_.devicePixelRatio();
    // Back from device pixels to the widget's own, rounded outwards so that a fractional ratio
    // leaves no strip of the old frame at the edge.
    update(QRectF(QPointF(catPixels_.topLeft()) / dpr, QSizeF(catPixels_.size()) / dpr).toAlignedRect());
}

void RoomCanvasWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double now = clock_.now();
    // In motion the whole room is painted directly. The stored picture is left as it is, and is
    // checked again once everything rests.
    if (moving()) {
        view_.canvas().paint(p, now);
        return;
    }
    const RoomCanvas c = stillCanvas();
    if (!stillShows(c))
        drawStill(c);
    // This picture already contains the items in front, so the cat's part is built up again below:
    // background, cat, then those items once more.
    p.drawImage(QPointF(0, 0), stillImage_);
    // The cat between what lies behind it and what stands in front, over its part.
    const double dpr = stillImage_.devicePixelRatio();
    const QRectF cat(QPointF(catPixels_.topLeft()) / dpr, QSizeF(catPixels_.size()) / dpr);
    p.setClipRect(QRectF(QPointF(0, 0), c.size()));
    p.setClipRect(cat, Qt::IntersectClip);
    p.drawImage(cat.topLeft(), behindCat_);
    c.paintCat(p, now, cat_);
    if (!inFrontOfCat_.isNull())
        p.drawImage(cat.topLeft(), inFrontOfCat_);
    // Records the frame now on screen, which frame() compares with the clock's.
    catFrame_ = c.catFrame(now, cat_);
}

void RoomCanvasWidget::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The springs may have been set going while the canvas was hidden, when animate() does
    // nothing, so the pace is chosen again here.
    timer_->start(view_.animating() ? springFrameMs : catFrameMs);
}

// A closed room keeps no picture of itself and no timer.
void RoomCanvasWidget::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    timer_->stop();
    dropStill();
}

void RoomCanvasWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    const std::optional<QString> id = view_.canvas().itemAt(e->position());
    if (!id) {
        view_.tapBackground();
        return;
    }
    // Outside editing a press on an item does nothing, while one on the background still reaches
    // the view.
    if (!view_.editing())
        return;
    dragging_ = id;
    // The press already counts as the first step of a drag, so a click without any movement
    // selects the item and lifts it until the release.
    view_.dragChanged(*id, e->position());
}

void RoomCanvasWidget::mouseMoveEvent(QMouseEvent* e) {
    if (dragging_)
        view_.dragChanged(*dragging_, e->position());
}

void RoomCanvasWidget::mouseReleaseEvent(QMouseEvent*) {
    if (dragging_) {
        // Copied out first, since the reset destroys the stored id.
        const QString id = *dragging_;
        dragging_.reset();
        view_.dragEnded(id);
    }
}

// ---- RoomWindowView

RoomWindowView::RoomWindowView(Profile& profile, const Clock& clock, QWidget* parent)
    : QWidget(parent), profile_(profile), clock_(clock), catStart_(clock.now()) {
    setMinimumSize(520, 700);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    title_ = new PixelTextWidget({}, this);
    header->addWidget(title_);
    header->addStretch(1);
    auto* bone = new QLabel(this);
    const PixelImage boneImage{uiSheetImage(QStringLiteral("bone"), QRectF(470, 195, 20, 11)), 1.6, QStringLiteral("\U0001F41F")};
    QPixmap pm(boneImage.size().toSize());
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        boneImage.paint(p, QPointF(0, 0));
    }
    bone->setPixmap(pm);
    header->addWidget(bone);
    bones_ = new QLabel(this);
    QFont f = bones_->font();
    f.setPixelSize(15);
    f.setWeight(QFont::Black);
    f.setStyleHint(QFont::Monospace);
    f.setFamily(QStringLiteral("monospace"));
    bones_->setFont(f);
    bones_->setStyleSheet(QStringLiteral("color: %1").arg(PixelPalette::cream().name()));
    header->addWidget(bones_);
    // The window's own way out, whether or not a window manager frames it;
    // Escape does the same.
    auto* close = new PixelButtonWidget(false, 36, 34, PixelImage{uiIcon(5), 1.2}.item(), this);
    close->setObjectName(QStringLiteral("room.close"));
    connect(close, &QAbstractButton::clicked, this, [this] { window()->close(); });
    header->addWidget(close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { window()->close(); });
    column->addLayout(header);

    canvas_ = new RoomCanvasWidget(*this, clock);
    column->addWidget(canvas_, 0, Qt::AlignHCenter);

    auto* controls = new QVBoxLayout;
    controls->setSpacing(10);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    editButton_ = new PixelButtonWidget(false, 150, 45, label(QStringLiteral("DUZENLE"), false), this);
    removeButton_ = new PixelButtonWidget(true, 130, 45, label(QStringLiteral("CIKAR"), true), this);
    clearButton_ = new PixelButtonWidget(true, 130, 45, label(QStringLiteral("TEMIZLE"), true), this);
    removeButton_->setObjectName(QStringLiteral("room.remove"));
    clearButton_->setObjectName(QStringLiteral("room.clear"));
    // The effect belongs to the button once it is set; the pointer is kept so that rebuild can
    // change its opacity.
    removeFade_ = new QGraphicsOpacityEffect(removeButton_);
    removeButton_->setGraphicsEffect(removeFade_);
    for (auto* b : {editButton_, removeButton_, clearButton_})
        buttons->addWidget(b);
    buttons->addStretch(1);
    controls->addLayout(buttons);
    connect(editButton_, &QAbstractButton::clicked, this, [this] { toggleEditing(); });
    connect(removeButton_, &QAbstractButton::clicked, this, [this] { removeSelected(); });
    connect(clearButton_, &QAbstractButton::clicked, this, [this] { clearRoom(); });

    inventory_ = new QWidget(this);
    auto* inv = new QVBoxLayout(inventory_);
    inv->setContentsMargins(0, 0, 0, 0);
    inv->setSpacing(10);
    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(8);
    tabs->addStretch(1);
    tabItems_ = new PixelButtonWidget(true, 150, 45, tabLabel(QStringLiteral("ESYALAR"), true), inventory_);
    tabColours_ = new PixelButtonWidget(false, 150, 45, tabLabel(QStringLiteral("ODA RENGI"), false), inventory_);
    tabs->addWidget(tabItems_);
    tabs->addWidget(tabColours_);
    tabs->addStretch(1);
    inv->addLayout(tabs);
    connect(tabItems_, &QAbstractButton::clicked, this, [this] { setInvTab(0); });
    connect(tabColours_, &QAbstractButton::clicked, this, [this] { setInvTab(1); });
    strip_ = new InventoryStrip(inventory_);
    strip_->setObjectName(QStringLiteral("inventory.strip"));
    strip_->setFixedHeight(112);
    strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->setFrameShape(QFrame::NoFrame);
    // The row keeps the width it gives itself, so that it can be wider than the strip and scroll.
    strip_->setWidgetResizable(false);
    strip_->setStyleSheet(QStringLiteral("background: transparent"));
    inv->addWidget(strip_);
    help_ = new QLabel(inventory_);
    help_->setWordWrap(true);
    help_->setAlignment(Qt::AlignHCenter);
    QFont hf = help_->font();
    hf.setPixelSize(11);
    help_->setFont(hf);
    QColor helpColour = PixelPalette::cream();
    helpColour.setAlphaF(0.8);
    // The form with alpha is needed here: the plain name() would lose the 0.8.
    help_->setStyleSheet(QStringLiteral("color: %1").arg(helpColour.name(QColor::HexArgb)));
    inv->addWidget(help_);
    controls->addWidget(inventory_);
    column->addLayout(controls);
    column->addStretch(1);

    // Handlers such as clearRoom and setRoomColour write to the profile without calling rebuild,
    // and leave the refresh to this signal.
    connect(&profile_, &Profile::changed, this, [this] { rebuild(); });
    // The first run also gives the canvas its size and sets the springs at rest on the items'
    // spots, so a room does not open with its items in motion.
    rebuild();
}

// A snapshot of the profile and the view's passing state. Without motion the poses stay empty,
// which suits the stored picture; with it they are all taken at one instant.
RoomCanvas RoomWindowView::canvas(bool withMotion) const {
    RoomCanvas c;
    c.placed = profile_.placed();
    c.roomID = profile_.roomID();
    c.k = k_;
    c.editing = editing_;
    c.selected = selected_;
    c.held = held_;
    c.ghost = ghost_;
    c.catStart = catStart_;
    c.metrics = metrics_;
    if (withMotion)
        c.poses = motion_.poses(clock_.now());
    return c;
}

bool RoomWindowView::animating() const { return motion_.moving(clock_.now()); }

// The scale depends on the window's size and on editing, so both resizing and rebuild come through
// here. The canvas is resized only when the scale changes, which keeps its layout quiet otherwise,
// and k_ is stored before the canvas works out its size.
void RoomWindowView::relayout() {
    const double k = roomScale(QSizeF(size()), editing_);
    if (k != k_) {
        k_ = k;
        canvas_->setFixedSize(canvas_->sizeHint());
    }
}

// Brings the controls, the inventory, the scale and the springs in line with the current state. It
// may run more than once for a single action: a spring given the target it already has carries on
// undisturbed.
void RoomWindowView::rebuild() {
    title_->setPixelText(PixelText(roomTitle(profile_.name()), 3, PixelPalette::cream()));
    bones_->setText(QString::number(profile_.bones()));
    editButton_->setDark(editing_);
    editButton_->setLabel(label(editing_ ? QStringLiteral("BITTI") : QStringLiteral("DUZENLE"), editing_));
    // Every label is laid out again: a language change brings other widths.
    removeButton_->setLabel(label(QStringLiteral("CIKAR"), true));
    clearButton_->setLabel(label(QStringLiteral("TEMIZLE"), true));
    removeButton_->setVisible(editing_);
    clearButton_->setVisible(editing_);
    // The button only looks faint without a selection; a click still arrives, and removeSelected
    // returns at once.
    removeFade_->setOpacity(selected_ ? 1 : 0.45);
    inventory_->setVisible(editing_);
    tabItems_->setDark(invTab_ == 0);
    tabItems_->setLabel(tabLabel(QStringLiteral("ESYALAR"), invTab_ == 0));
    tabColours_->setDark(invTab_ != 0);
    tabColours_->setLabel(tabLabel(QStringLiteral("ODA RENGI"), invTab_ != 0));
    help_->setText(L10n::translate(QStringLiteral("Eşyayı sürükle. Yeni eşya ve oda renkleri için Market › KILCIK.")));
    if (editing_)
        rebuildInventory();
    relayout();
    // A moved or lifted item springs from where it is drawn.
    motion_.sync(profile_.placed(), held_, metrics_, clock_.now());
    // Asked after the sync, which has cleared the settled flag; asked before it, a new movement
    // could be missed and would run at the cat's pace.
    if (animating())
        canvas_->animate();
    canvas_->update();
    update();
}

// Builds a complete new row for the open tab and swaps it in, keeping the scroll position. The row
// has no parent at first; the strip takes ownership of it in setWidget.
void RoomWindowView::rebuildInventory() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(10);
    if (invTab_ == 0) {
        const QList<Decor> decors = availableDecors();
        if (decors.isEmpty()) {
            auto* empty = new QLabel(L10n::translate(QStringLiteral("Elinde yerleştirilecek eşya yok. Market'ten al ya da odadan CIKAR.")));
            QFont ef = empty->font();
            ef.setPixelSize(12);
            empty->setFont(ef);
            empty->setStyleSheet(QStringLiteral("color: %1").arg(PixelPalette::cream().name()));
            layout->addWidget(empty);
        }
        for (const Decor& d : decors) {
            const qint64 n = profile_.decorAvailable(d);
            // The longer side is fitted to 52, but small art is enlarged by no more than 1.4: a
            // longer side of 80 gives 0.65, while one of 26 would give 2 and is held at 1.4.
            const double s = std::min(52 / std::max(d.rect.width(), d.rect.height()), 1.4);
            // The handlers hold their own copy of the decor, because the card outlives this local
            // list.
            auto* card = new InventoryCard(
                [d, s](QPainter& p, const QRectF& r) {
                    DecorImage{d, s}.paint(p, r);
                },
                PixelItem::fitting(d.title, 1, PixelPalette::ink(), InventoryCard::side - 2 * InventoryCard::padding), n, false, row);
            card->setObjectName(QStringLiteral("decor:") + d.id);
            connect(card, &QAbstractButton::clicked, this, [this, d] { placeFromInventory(d); });
            // The card reports screen positions, since the pointer has left it by then; here they
            // become positions on the canvas, which may lie outside it.
            card->dragged = [this, d](QPointF global) { inventoryDragMoved(d, canvas_->mapFromGlobal(global)); };
            card->dropped = [this, d](QPointF global) { inventoryDropped(d, canvas_->mapFromGlobal(global)); };
            layout->addWidget(card);
        }
    } else {
        const QStringList& names = roomColourNames();
        for (int n = 0; n < 15; ++n) {
            if (!profile_.owns(QStringLiteral("room.") + QString::number(n)))
                continue;
            const bool current = profile_.roomID() == n;
            auto* card = new InventoryCard(
                [n](QPainter& p, const QRectF& r) {
                    RoomImage{n, 64, true}.paint(p, QPointF(r.center().x() - 32, r.center().y() - 32));
                },
                PixelItem::fitting(names.value(n), 1, current ? QColor::fromRgbF(0.25, 0.55, 0.30) : PixelPalette::ink(),
                                   InventoryCard::side - 2 * InventoryCard::padding),
                std::nullopt, current, row);
            // setInvTab finds the current colour's card by this name, for example "room:3".
            card->setObjectName(QStringLiteral("room:") + QString::number(n));
            connect(card, &QAbstractButton::clicked, this, [this, n] { setRoomColour(n); });
            layout->addWidget(card);
        }
    }
    // The strip does not size its content, so the row must take the size of its cards before it is
    // handed over.
    row->adjustSize();
    // Read before the row is taken out, because the swap changes the scroll bar's range. If the
    // new row is shorter, the value ends at its last position.
    const int scroll = strip_->horizontalScrollBar()->value();
    // the old cards may be handling the click that got here
    if (QWidget* old = strip_->takeWidget())
        old->deleteLater();
    strip_->setWidget(row);
    strip_->horizontalScrollBar()->setValue(scroll);
}

void RoomWindowView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    SlicedBackground{QRectF(129, 257, 14, 14), {5, 5, 5, 5}, 4}.paint(p, rect());
    // Set after the background, so that only the paws are faint.
    p.setOpacity(0.07);
    PawPattern{}.paint(p, rect());
}

void RoomWindowView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    relayout();
}

void RoomWindowView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    migrateLegacyPlacements();
}

// Runs at each showing of the window, but writes to the profile only if some placement still needs
// it.
void RoomWindowView::migrateLegacyPlacements() {
    if (needsMigration(profile_.placed()))
        profile_.setPlaced(migratePlacements(profile_.placed(), metrics_));
}

void RoomWindowView::toggleEditing() {
    editing_ = !editing_;
    // The selection does not outlast editing, so the next time starts with nothing selected.
    if (!editing_)
        selected_.reset();
    rebuild();
}

void RoomWindowView::setInvTab(int tab) {
    const bool changed = tab != invTab_;
    invTab_ = tab;
    rebuild();
    // rebuild keeps the scroll position, which is right for a click on the open tab but not for a
    // change of tab. Outside editing the row was not rebuilt, so there is nothing to scroll.
    if (!changed || !editing_)
        return;
    // Another tab starts at its beginning, with the room's colour in view.
    strip_->horizontalScrollBar()->setValue(0);
    // In the items tab no card has such a name, so the strip stays at its start.
    if (QWidget* row = strip_->widget())
        if (auto* current = row->findChild<QWidget*>(QStringLiteral("room:") + QString::number(profile_.roomID())))
            strip_->ensureWidgetVisible(current, 0, 0);
}

QList<Decor> RoomWindowView::availableDecors() const {
    QList<Decor> out;
    for (const Decor& d : decorCatalog())
        if (profile_.decorAvailable(d) > 0)
            out << d;
    return out;
}

void RoomWindowView::placeFromInventory(const Decor& decor) {
    // The count is read again, since a card shows the stock as it was when the row was built.
    if (profile_.decorAvailable(decor) < 1)
        return;
    selected_ = profile_.placeDecor(decor, metrics_);
    rebuild();
}

// Finds where a decor dragged from the inventory would land, without placing it. It also sets
// ghost_, whether or not there is a place for it. Off the canvas it returns before touching
// ghost_, so the callers clear that themselves.
std::optional<PlacedDecor> RoomWindowView::dropPlacement(const Decor& decor, QPointF canvasPoint) {
    if (!QRectF(canvas_->rect()).contains(canvasPoint))
        return std::nullopt;
    // The pointer holds the item by its middle, as a card is held.
    const QList<PlacedDecor>& placed = profile_.placed();
    // The decor is not in the room yet, so a trial placement stands in for it and supplies the id
    // and the anchor that snapping works from.
    const PlacedDecor probe = autoPlaceDecor(decor, placed, std::nullopt, metrics_);
    const ItemPlacement at = roomPlacement(probe, decor, placed, metrics_);
    // The way from the item's anchor to its middle, which is taken off the pointer's position.
    // With origin (100, 50), size 40 x 20 and anchor (120, 70) it is (0, -10); a pointer at (300,
    // 200) and a scale of 2 then ask for the anchor at (150, 110).
    const QPointF middle = at.origin + QPointF(decor.rect.width(), decor.rect.height()) / 2 - at.anchor;
    const QPointF want = canvasPoint / k_ - middle;
    const SnapResult r = snapInRoom(probe.id, decor, placed, want.x(), want.y(), metrics_);
    ghost_ = RoomGhostInfo{r.poly, r.target.has_value()};
    if (!r.target)
        return std::nullopt;
    PlacedDecor item = probe;
    applyPlacementTarget(*r.target, item);
    return item;
}

void RoomWindowView::inventoryDragMoved(const Decor& decor, QPointF canvasPoint) {
    // Cleared first, so that a pointer that has left the canvas takes the ghost with it.
    ghost_.reset();
    dropPlacement(decor, canvasPoint);
    canvas_->update();
}

void RoomWindowView::inventoryDropped(const Decor& decor, QPointF canvasPoint) {
    const std::optional<PlacedDecor> item = profile_.decorAvailable(decor) > 0 ? dropPlacement(decor, canvasPoint) : std::nullopt;
    // dropPlacement may have set a ghost, and the drag is over whether or not the item found a
    // place.
    ghost_.reset();
    if (!item) {
        canvas_->update();
        return;
    }
    selected_ = profile_.placeDecor(*item);
    rebuild();
}

void RoomWindowView::removeSelected() {
    if (!selected_)
        return;
    // The id is copied and the selection cleared before the removal, so that a rebuild set off by
    // the profile does not see a selected item that is gone.
    const QString id = *selected_;
    selected_.reset();
    removeItem(id);
}

void RoomWindowView::removeItem(const QString& id) { profile_.setPlaced(removePlacedAndRehome(profile_.placed(), id, metrics_)); }

void RoomWindowView::clearRoom() {
    selected_.reset();
    profile_.setPlaced({});
}

void RoomWindowView::setRoomColour(int n) { profile_.setRoomID(n); }

void RoomWindowView::tapBackground() {
    selected_.reset();
    rebuild();
}

// One step of dragging a placed item, in canvas pixels. An id no longer in the room, or a decor
// not in the catalogue, ends the step with nothing changed.
void RoomWindowView::dragChanged(const QString& id, QPointF canvasPoint) {
    const auto index = placedIndex(profile_.placed(), id);
    if (!index)
        return;
    const PlacedDecor item = profile_.placed()[*index];
    const Decor* d = findDecor(item.decor);
    if (!d)
        return;
    const QPointF loc = canvasPoint / k_;
    // The first step notes how far the pointer is from the item's anchor, so that the item does
    // not jump to the pointer. Grabbed at (150, 100) with the anchor at (120, 90), the distance is
    // (30, 10); a pointer at (170, 105) then asks for (140, 95).
    if (!grab_.contains(id)) {
        grab_.insert(id, loc - roomPlacement(item, *d, profile_.placed(), metrics_).anchor);
        selected_ = id;
        held_ = id;
    }
    const QPointF want = loc - grab_.value(id);
    moveItem(id, want.x(), want.y());
    // Needed even if the item kept its spot, because the ghost, the held item or the selection may
    // have changed.
    rebuild();
}

// Snaps the item to the nearest fitting place and stores it while the drag goes on. Without a
// target the item stays at the last place it was given, and the ghost alone shows the refusal.
void RoomWindowView::moveItem(const QString& id, double x, double y) {
    const auto index = placedIndex(profile_.placed(), id);
    if (!index)
        return;
    const Decor* d = findDecor(profile_.placed()[*index].decor);
    if (!d)
        return;
    const SnapResult r = snapInRoom(id, *d, profile_.placed(), x, y, metrics_);
    ghost_ = RoomGhostInfo{r.poly, r.target.has_value()};
    if (r.target) {
        PlacedDecor moved = profile_.placed()[*index];
        applyPlacementTarget(*r.target, moved);
        // Many pointer steps snap to the same spot; the profile is written only when the placement
        // differs.
        if (moved != profile_.placed()[*index]) {
            QList<PlacedDecor> list = profile_.placed();
            list[*index] = moved;
            profile_.setPlaced(list);
        }
    }
}

// The last step has already stored the item's place, so only the drag's own state is cleared.
// held_ must be empty before rebuild, which then lets the lift spring back to 0, and the removed
// grab makes the next drag measure its distance anew.
void RoomWindowView::dragEnded(const QString& id) {
    grab_.remove(id);
    held_.reset();
    ghost_.reset();
    rebuild();
}

} // namespace zovaz
