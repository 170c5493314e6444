#pragma once

#include "app/shell/ShellCat.h"
#include "platform/core/Scheduler.h"

#include <QObject>

namespace zovaz {

class Clock;

// A minimal cat for running the shell on its own: it walks to and fro along its
// walking range and counts pets. The application uses the real cat model once it
// is wired; tools and the window-system tests use this one.
class StandInCat final : public QObject, public ShellCat {
    Q_OBJECT
public:
    StandInCat(Scheduler& scheduler, const Clock& clock, QObject* parent = nullptr);
    ~StandInCat() override;

    CatPose pose() const override { return pose_; }
    double windowHeight() const override { return windowHeight_; }
    void setWindowHeight(double h) override;
    void setScreenWidth(double w) override { screenWidth_ = w; }
    void setFullHeight(double h) override { fullHeight_ = h; }
    void setDockBand(double h) override { dockBand_ = h; }
    double minX() const override { return minX_; }
    double maxX() const override { return maxX_; }
    void setWalkingRange(double lo, double hi) override;
    bool isHovering() const override { return hovering_; }
    void setIsHovering(bool h) override;
    void setX(double x) override;

    void startTimers() override;
    void saveState() override { ++saves_; }
    void pet() override;
    void startIntro() override {}
    void prepareForSleep() override { ++sleeps_; }
    void resumeFromSleep() override { ++wakes_; }
    void setPointerProvider(std::function<std::optional<QPointF>()> f) override { pointer_ = std::move(f); }
    void setLayoutChanged(std::function<void()> f) override { layoutChanged_ = std::move(f); }

    // Walking speed in cat points per second; 0 stands still.
    void setSpeed(double pointsPerSecond) { speed_ = pointsPerSecond; }
    CatPose& mutablePose() { return pose_; }
    int pets() const { return pets_; }
    int saves() const { return saves_; }

Q_SIGNALS:
    void changed();

private:
    void tick();

    Scheduler& scheduler_;
    const Clock& clock_;
    CatPose pose_;
    double windowHeight_ = 380, screenWidth_ = 1440, fullHeight_ = 800, dockBand_ = 0;
    double minX_ = 70, maxX_ = 1400;
    double speed_ = 40;
    double lastTick_ = 0;
    bool hovering_ = false;
    int pets_ = 0, saves_ = 0, sleeps_ = 0, wakes_ = 0;
    std::optional<Scheduler::TimerId> timer_;
    std::function<std::optional<QPointF>()> pointer_;
    std::function<void()> layoutChanged_;
};

} // namespace zovaz
