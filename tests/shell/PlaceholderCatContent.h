#pragma once

#include "app/model/PanelRules.h"
#include "platform/core/OverlayContent.h"

#include <QRect>

#include <functional>

namespace zovaz {

// What the cat panel shows until the cat's own views are hosted in it: a small
// pixel cat where the model puts it. It asks for the old and the new place of the
// cat to be painted again, nothing else. A tap on it pets the cat.
class PlaceholderCatContent final : public OverlayContent {
    Q_OBJECT
public:
    PlaceholderCatContent(std::function<CatPose()> pose, std::function<void()> pet, QObject* parent = nullptr);

    void paint(QPainter& painter, const QRegion& dirty) override;
    void setPanelSize(const QSize& size) override;
    void mousePressed(const QPointF& p) override {
        pressAt_ = p;
        ++presses_;
    }
    // Presses that reached the panel.
    int presses() const { return presses_; }
    void mouseReleased(const QPointF& p) override;

    // Reads the model again and asks for what moved to be repainted.
    void refresh();
    // The model changed: refresh once, on the next turn of the event loop (the
    // model reports several changes in one tick).
    void modelChanged();
    QRect catRect() const { return rect_; }

private:
    QRect rectFor(const CatPose& pose) const;

    std::function<CatPose()> pose_;
    std::function<void()> pet_;
    QRect rect_;
    bool facingRight_ = true;
    double lastX_ = 0;
    QPointF pressAt_;
    int presses_ = 0;
    bool pending_ = false;
};

} // namespace zovaz
