#pragma once

#include "app/cat/CatRecords.h"
#include "app/shell/ShellCat.h"

#include <QSize>

#include <functional>
#include <optional>
#include <vector>

namespace zovaz {

class CatBrain;

// The shell's view of the cat model.
class CatBrainShellCat final : public ShellCat {
public:
    // Pixel size of the frame image of a furniture piece's art; none when missing.
    using PropFrameSize = std::function<std::optional<QSize>(FurnitureKind kind, int variant)>;
    // The Dock decorations as drawn: x in cat coordinates, drawn width and height.
    using DockDecorItems = std::function<std::vector<CatPose::Decor>()>;

    explicit CatBrainShellCat(CatBrain& brain, PropFrameSize propFrameSize = {}, DockDecorItems decor = {});

    void setPropFrameSize(PropFrameSize f) { propFrameSize_ = std::move(f); }
    void setDockDecorItems(DockDecorItems f) { decor_ = std::move(f); }
    // The overlay's controls of the editing modes (CatPose::controls).
    void setEditControls(std::function<std::vector<QRectF>()> f) { controls_ = std::move(f); }
    // The room the overlay's speech bubble needs (CatPose::bubbleRoom).
    void setBubbleRoom(std::function<std::optional<double>()> f) { bubbleRoom_ = std::move(f); }

    CatPose pose() const override;
    double windowHeight() const override;
    void setWindowHeight(double h) override;
    void setScreenWidth(double w) override;
    void setFullHeight(double h) override;
    void setDockBand(double h) override;
    double minX() const override;
    double maxX() const override;
    void setWalkingRange(double minX, double maxX) override;
    bool isHovering() const override;
    void setIsHovering(bool hovering) override;
    void setDockPointer(std::optional<QPointF> pointer) override;
    void setX(double x) override;
    void startTimers() override;
    void saveState() override;
    void pet() override;
    void startIntro() override;
    void prepareForSleep() override;
    void resumeFromSleep() override;
    void setPointerProvider(std::function<std::optional<QPointF>()> provider) override;
    void setLayoutChanged(std::function<void()> hook) override;

private:
    CatBrain& brain_;
    PropFrameSize propFrameSize_;
    DockDecorItems decor_;
    std::function<std::vector<QRectF>()> controls_;
    std::function<std::optional<double>()> bubbleRoom_;
};

} // namespace zovaz
