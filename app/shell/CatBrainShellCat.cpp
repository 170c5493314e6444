#include "app/shell/CatBrainShellCat.h"

#include "app/cat/CatBrain.h"
#include "app/room/HouseState.h"
#include "platform/core/Clock.h"

#include <algorithm>

namespace zovaz {

void catMacWillSleep(CatBrain& b) {
    b.macSleepStart = b.now();
    if (!b.focusMode) {
        b.sleepUntil = Clock::distantFuture;
        b.sleepingOnBed = false;
        b.setState(CatState::sleeping, 0);
        b.pushWidgetSnapshot(true);
    }
    b.saveState();
}

void catMacDidWake(CatBrain& b) {
    const double now = b.now();
    if (b.macSleepStart) {
        const double hours = (now - *b.macSleepStart) / 3600.0;
        b.energy = std::min(b.energy + hours * 180.0, 100.0);
    }
    b.macSleepStart.reset();
    b.lastTick = now; // the first tick after waking does not see the night as its step
    if (b.focusMode)
        return;
    b.sleepUntil = Clock::distantFuture;
    b.sleepingOnBed = false;
    b.setState(CatState::sitting, 2.0);
    b.pushWidgetSnapshot(true);
}

CatBrainShellCat::CatBrainShellCat(CatBrain& brain, PropFrameSize propFrameSize, DockDecorItems decor)
    : brain_(brain), propFrameSize_(std::move(propFrameSize)), decor_(std::move(decor)) {}

CatPose CatBrainShellCat::pose() const {
    const CatBrain& b = brain_;
    CatPose p;
    p.x = b.x;
    p.scale = b.scale;
    p.heldY = b.heldY;
    p.carrierY = b.carrierY;
    p.carrierMode = b.carrierMode;
    p.inTrash = b.state == CatState::inTrash;
    p.editMode = b.editMode;
    p.focusMode = b.focusMode;
    p.dockEditMode = b.dockEditMode;
    p.catInside = b.house().catInside();
    p.toyNone = b.toy == ToyMode::none;
    p.isHeld = b.isHeld;
    p.isDragging = b.isDragging;
    p.dropping = b.dropping;
    p.introRunning = b.intro().has_value();
    p.panelStage = static_cast<int>(b.panelStage);
    p.furniture.reserve(b.furniture().size());
    for (const Furniture& f : b.furniture()) {
        CatPose::Piece piece;
        piece.bowl = f.kind == FurnitureKind::bowl;
        piece.x = f.x;
        if (propFrameSize_)
            if (const auto size = propFrameSize_(f.kind, f.variant)) {
                piece.pixelWidth = size->width();
                piece.pixelHeight = size->height();
            }
        p.furniture.push_back(piece);
    }
    if (decor_)
        p.dockDecor = decor_();
    return p;
}

double CatBrainShellCat::windowHeight() const { return brain_.windowHeight; }
void CatBrainShellCat::setWindowHeight(double h) { brain_.windowHeight = h; }
void CatBrainShellCat::setScreenWidth(double w) { brain_.screenWidth = w; }
void CatBrainShellCat::setFullHeight(double h) { brain_.fullHeight = h; }
void CatBrainShellCat::setDockBand(double h) { brain_.dockBand = h; }
double CatBrainShellCat::minX() const { return brain_.minX; }
double CatBrainShellCat::maxX() const { return brain_.maxX; }
void CatBrainShellCat::setWalkingRange(double lo, double hi) {
    brain_.minX = lo;
    brain_.maxX = hi;
}
bool CatBrainShellCat::isHovering() const { return brain_.isHovering; }
void CatBrainShellCat::setIsHovering(bool h) { brain_.isHovering = h; }
void CatBrainShellCat::setBowlHover(bool h) { brain_.bowlHover = h; }
void CatBrainShellCat::setX(double x) { brain_.x = x; }
void CatBrainShellCat::startTimers() { brain_.startTimers(); }
void CatBrainShellCat::saveState() { brain_.saveState(); }
void CatBrainShellCat::pet() { brain_.pet(); }
void CatBrainShellCat::startIntro() { brain_.startIntro(); }
void CatBrainShellCat::macWillSleep() { catMacWillSleep(brain_); }
void CatBrainShellCat::macDidWake() { catMacDidWake(brain_); }
void CatBrainShellCat::setPointerProvider(std::function<std::optional<QPointF>()> provider) {
    brain_.pointerProvider = std::move(provider);
}
void CatBrainShellCat::setLayoutChanged(std::function<void()> hook) { brain_.layoutChanged = std::move(hook); }

} // namespace zovaz
