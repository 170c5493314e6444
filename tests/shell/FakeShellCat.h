/*
 * Calls from the shell end up in public fields, counters or a text log, so a test can check the
 * last value, the number of calls or their order. The log is a list the caller owns and must keep
 * alive as long as this cat. Nothing here acts by itself: pose, range and hover change only when a
 * setter or the test writes them.
 */
#pragma once

#include "app/shell/ShellCat.h"

#include <QStringList>

namespace zovaz::test {

// A cat that records what the shell asks of it.
class FakeShellCat final : public ShellCat {
public:
    // With a null log the notes are dropped, while counters and fields still work.
    explicit FakeShellCat(QStringList* log = nullptr) : log_(log) {}

    CatPose pose() const override { return p; }
    double windowHeight() const override { return windowHeight_; }
    void setWindowHeight(double h) override {
        windowHeight_ = h;
        // Counts each call, even one that sets the height already held.
        ++windowHeightSets;
    }
    void setScreenWidth(double w) override { screenWidth = w; }
    void setFullHeight(double h) override { fullHeight = h; }
    void setDockBand(double h) override { dockBand = h; }
    double minX() const override { return minX_; }
    double maxX() const override { return maxX_; }
    void setWalkingRange(double lo, double hi) override {
        minX_ = lo;
        maxX_ = hi;
    }
    bool isHovering() const override { return hovering_; }
    void setIsHovering(bool h) override {
        hovering_ = h;
        ++hoverSets;
    }
    void setX(double x) override { p.x = x; }

    void startTimers() override { note("cat timers"); }
    void saveState() override {
        note("cat save");
        ++saves;
    }
    void pet() override {
        note("pet");
        ++pets;
    }
    void startIntro() override { note("intro"); }
    void prepareForSleep() override { note("cat will sleep"); }
    void resumeFromSleep() override { note("cat did wake"); }
    void setPointerProvider(std::function<std::optional<QPointF>()> f) override {
        // Kept but not called here; a test can call it through the public field.
        pointer = std::move(f);
        note("pointer provider");
    }
    void setLayoutChanged(std::function<void()> f) override {
        layoutChanged = std::move(f);
        note("layout hook");
    }

    CatPose p;
    // dockBand starts at -1, so a band of 0 that was set differs from one never set.
    double screenWidth = 0, fullHeight = 0, dockBand = -1;
    int windowHeightSets = 0, hoverSets = 0, saves = 0, pets = 0;
    std::function<std::optional<QPointF>()> pointer;
    std::function<void()> layoutChanged;

private:
    void note(const char* s) {
        if (log_)
            log_->append(QString::fromLatin1(s));
    }
    QStringList* log_;
    double windowHeight_ = 380;
    double minX_ = 70, maxX_ = 1400;
    bool hovering_ = false;
};

} // namespace zovaz::test
