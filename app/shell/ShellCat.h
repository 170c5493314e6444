#pragma once

#include "app/model/PanelRules.h"

#include <QPointF>

#include <functional>
#include <optional>

namespace zovaz {

// What the application shell reads, writes and calls of the cat model. The
// application wires it to the cat's model; tests use a recording fake.
class ShellCat {
public:
    virtual ~ShellCat() = default;

    virtual CatPose pose() const = 0;

    virtual double windowHeight() const = 0;
    virtual void setWindowHeight(double h) = 0;
    virtual void setScreenWidth(double w) = 0;
    virtual void setFullHeight(double h) = 0;
    virtual void setDockBand(double h) = 0;
    virtual double minX() const = 0;
    virtual double maxX() const = 0;
    virtual void setWalkingRange(double minX, double maxX) = 0;
    virtual bool isHovering() const = 0;
    virtual void setIsHovering(bool hovering) = 0;
    // The pointer in cat coordinates (y upward from the Dock's line), none
    // when it is not known; a Dock that zooms magnifies its icons under it.
    virtual void setDockPointer(std::optional<QPointF> pointer) { (void)pointer; }
    virtual void setX(double x) = 0;

    virtual void startTimers() = 0;
    virtual void saveState() = 0;
    virtual void pet() = 0;
    virtual void startIntro() = 0;
    virtual void prepareForSleep() = 0;
    virtual void resumeFromSleep() = 0;

    virtual void setPointerProvider(std::function<std::optional<QPointF>()> provider) = 0;
    virtual void setLayoutChanged(std::function<void()> hook) = 0;
};

} // namespace zovaz
