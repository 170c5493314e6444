#pragma once

#include "platform/core/Scheduler.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace zovaz {

class HousePanelContent;

// The house's hint, drawn the pixel way: a small card beside the house with
// what a click and a drag do. The house's panel never becomes the active
// window, so the toolkit's own tooltip would never show; this one follows the
// pointer the panel sees. It shows once the pointer has rested on the house
// for `delay`, and goes when the pointer leaves or the button goes down; after
// a press it waits for the pointer to leave and come back.
class HouseHint final : public QWidget {
    Q_OBJECT
public:
    // `house` answers where the house's panel is, in screen pixels.
    HouseHint(HousePanelContent& content, Scheduler& scheduler, std::function<QRect()> house);
    ~HouseHint() override;

    static constexpr double delay = 0.7;
    static QString baseText() { return QStringLiteral("Kedinin odası (tıkla). Sürükleyerek taşıyabilirsin."); }
    // The card at its size for the text of the moment, `devicePixelRatio` image
    // pixels to a point (the image says so: its size in points is the card's).
    QImage picture(qreal devicePixelRatio) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void follow();
    void showBeside();

    HousePanelContent& content_;
    Scheduler& scheduler_;
    std::function<QRect()> house_;
    std::optional<Scheduler::TimerId> timer_;
    bool quietUntilLeft_ = false;
};

} // namespace zovaz
