#pragma once

#include "app/roomview/RoomCanvas.h"

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace zovaz {

class Clock;
class Profile;
class PixelButtonWidget;
class PixelTextWidget;
class RoomCanvasWidget;

// The content of the room window: the room's name and the bones, the room
// picture, and the edit controls with the inventory. In edit mode items are
// dragged; every move snaps to the nearest free spot and is saved at once.
class RoomWindowView : public QWidget {
    Q_OBJECT
public:
    RoomWindowView(Profile& profile, const Clock& clock, QWidget* parent = nullptr);

    bool editing() const { return editing_; }
    const std::optional<QString>& selected() const { return selected_; }
    const std::optional<QString>& held() const { return held_; }
    const std::optional<RoomGhostInfo>& ghost() const { return ghost_; }
    int invTab() const { return invTab_; }
    double scale() const { return k_; }
    RoomCanvasWidget* canvasWidget() const { return canvas_; }

    // The room as drawn now; without the items' springs, the room as it
    // stands once they have settled.
    RoomCanvas canvas(bool withMotion = true) const;
    // Whether an item still springs to its spot or its lift.
    bool animating() const;

    // The edits.
    void toggleEditing();
    void removeSelected();
    void removeItem(const QString& id);
    void clearRoom();
    void placeFromInventory(const Decor& decor);
    // A card of the inventory dragged over the room, in canvas points: the
    // spot it would take shows; let go on a free spot, it is placed there
    // (elsewhere nothing is placed).
    void inventoryDragMoved(const Decor& decor, QPointF canvasPoint);
    void inventoryDropped(const Decor& decor, QPointF canvasPoint);
    void setRoomColour(int n);
    void setInvTab(int tab);
    QList<Decor> availableDecors() const;
    // Turns placements stored with a free position only into grid placements.
    void migrateLegacyPlacements();

    // A drag of an item, in canvas points.
    void dragChanged(const QString& id, QPointF canvasPoint);
    void moveItem(const QString& id, double x, double y);
    void dragEnded(const QString& id);
    void tapBackground();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void rebuild();
    void rebuildInventory();
    // Where a card let go at the point would stand, and the ghost of that
    // spot; none outside the room or without a free spot.
    std::optional<PlacedDecor> dropPlacement(const Decor& decor, QPointF canvasPoint);
    void relayout();

    Profile& profile_;
    const Clock& clock_;
    DecorMetricsFn metrics_ = spriteMetrics();
    bool editing_ = false;
    std::optional<QString> selected_;
    std::optional<QString> held_;
    QHash<QString, QPointF> grab_;
    std::optional<RoomGhostInfo> ghost_;
    int invTab_ = 0;
    double k_ = 1;
    double catStart_ = 0;
    RoomMotion motion_;

    PixelTextWidget* title_ = nullptr;
    QLabel* bones_ = nullptr;
    RoomCanvasWidget* canvas_ = nullptr;
    PixelButtonWidget* editButton_ = nullptr;
    PixelButtonWidget* removeButton_ = nullptr;
    PixelButtonWidget* clearButton_ = nullptr;
    QGraphicsOpacityEffect* removeFade_ = nullptr;
    QWidget* inventory_ = nullptr;
    PixelButtonWidget* tabItems_ = nullptr;
    PixelButtonWidget* tabColours_ = nullptr;
    QScrollArea* strip_ = nullptr;
    QLabel* help_ = nullptr;
};

// The room picture; forwards the pointer to the view. While nothing but the
// cat moves, the room is drawn once into a still picture, kept with the parts
// of it under the cat's frames, and only the cat is drawn again, over its
// own small part; the still picture is drawn anew when the room it shows
// changes (its items, colour, scale, selection or edit mode). While an item
// springs or follows the pointer, the whole room is drawn every frame.
class RoomCanvasWidget : public QWidget {
    Q_OBJECT
public:
    RoomCanvasWidget(RoomWindowView& view, const Clock& clock);
    QSize sizeHint() const override;
    // Repaints at the screen's pace while an item springs, at the cat's otherwise.
    void animate();
    // How many times the still picture has been drawn.
    int stillDraws() const { return stillDraws_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    // Whether more than the cat moves: an item springs or the pointer holds one.
    bool moving() const;
    // The still canvas as the view has it now, and whether the still picture shows it.
    RoomCanvas stillCanvas() const;
    bool stillShows(const RoomCanvas& canvas) const;
    void drawStill(const RoomCanvas& canvas);
    void dropStill();
    // The cat's part of the still picture, in device pixels.
    QRect catPixels(const RoomCanvas& canvas, double dpr) const;
    void frame();

    RoomWindowView& view_;
    const Clock& clock_;
    std::optional<QString> dragging_;
    QTimer* timer_ = nullptr;
    std::optional<RoomCanvas> still_; // what the still picture shows
    QImage stillImage_;               // the room without the cat
    QImage behindCat_;                // its cat's part before the items in front were drawn
    QImage inFrontOfCat_;             // the items in front over the cat's part, on transparency
    RoomCanvas::CatPlace cat_;
    QRect catPixels_;
    int catFrame_ = -1; // the frame last drawn
    int stillDraws_ = 0;
};

} // namespace zovaz
