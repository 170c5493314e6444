/*
 * Lets the shell work with the cat through a narrow interface. pose() gathers what the layout and
 * pointer tests need from the brain, the house and some optional providers into one value, while
 * the remaining methods pass a single read or command on to the brain. The adapter keeps only
 * references and callbacks, so the brain must outlive it and each call sees the brain's present
 * state.
 */
#include "app/shell/CatBrainShellCat.h"

#include "app/cat/CatBrain.h"
#include "app/room/HouseState.h"
#include "platform/core/Clock.h"

#include <algorithm>

namespace zovaz {

CatBrainShellCat::CatBrainShellCat(CatBrain& brain, PropFrameSize propFrameSize, DockDecorItems decor)
    : brain_(brain), propFrameSize_(std::move(propFrameSize)), decor_(std::move(decor)) {}

// A snapshot by value: later changes in the brain do not reach it, so callers take a new pose
// after anything that may move the cat.
CatPose CatBrainShellCat::pose() const {
    const CatBrain& b = brain_;
    CatPose p;
    p.x = b.x;
    p.scale = b.scale;
    // Where the cat is drawn: magnified Dock icons lift it (the pointer finds it there).
    p.heldY = b.heldY + b.dockZoomLift();
    p.carrierY = b.carrierY;
    p.carrierMode = b.carrierMode;
    p.inTrash = b.state == CatState::inTrash;
    p.editMode = b.editMode;
    p.focusMode = b.focusMode;
    p.dockEditMode = b.dockEditMode;
    p.catInside = b.house().catInside();
    p.toyNone = b.toy == ToyMode::none;
    p.isHeld = b.isHeld;
    p.isDragging = b.motion.isDragging;
    p.dropping = b.motion.dropping;
    p.introRunning = b.intro().has_value();
    p.panelStage = static_cast<int>(b.panel.panelStage);
    p.furniture.reserve(b.furniture().size());
    for (const Furniture& f : b.furniture()) {
        CatPose::Piece piece;
        piece.bowl = f.kind == FurnitureKind::bowl;
        piece.x = f.x;
        // Both the provider and its answer may be missing; the piece is then still listed, with
        // the size it was constructed with.
        if (propFrameSize_)
            if (const auto size = propFrameSize_(f.kind, f.variant)) {
                piece.pixelWidth = size->width();
                piece.pixelHeight = size->height();
            }
        p.furniture.push_back(piece);
    }
    if (decor_)
        p.dockDecor = decor_();
    // Asked for only in the two edit modes; otherwise the pose keeps its initial controls.
    if (controls_ && (p.editMode || p.dockEditMode))
        p.controls = controls_();
    // Needs both a provider and a bubble now showing. A provider that has no answer counts as 0.
    if (bubbleRoom_ && b.bubble->has_value())
        p.bubbleRoom = bubbleRoom_().value_or(0);
    return p;
}

double CatBrainShellCat::windowHeight() const { return brain_.windowHeight; }
void CatBrainShellCat::setWindowHeight(double h) { brain_.setWindowHeight(h); }
void CatBrainShellCat::setScreenWidth(double w) { brain_.setScreenWidth(w); }
void CatBrainShellCat::setFullHeight(double h) { brain_.setFullHeight(h); }
void CatBrainShellCat::setDockBand(double h) { brain_.setDockBand(h); }
double CatBrainShellCat::minX() const { return brain_.dock.minX; }
double CatBrainShellCat::maxX() const { return brain_.dock.maxX; }
void CatBrainShellCat::setWalkingRange(double lo, double hi) { brain_.setWalkingRange(lo, hi); }
bool CatBrainShellCat::isHovering() const { return brain_.isHovering; }
void CatBrainShellCat::setIsHovering(bool h) { brain_.setHovering(h); }
void CatBrainShellCat::setDockPointer(std::optional<QPointF> pointer) { brain_.setDockPointer(pointer); }
void CatBrainShellCat::setX(double x) { brain_.placeAt(x); }
void CatBrainShellCat::startTimers() { brain_.startTimers(); }
void CatBrainShellCat::saveState() { brain_.saveState(); }
void CatBrainShellCat::pet() { brain_.pet(); }
void CatBrainShellCat::startIntro() { brain_.startIntro(); }
void CatBrainShellCat::prepareForSleep() { brain_.willSuspend(); }
void CatBrainShellCat::resumeFromSleep() { brain_.didResume(); }
void CatBrainShellCat::setPointerProvider(std::function<std::optional<QPointF>()> provider) {
    brain_.setPointerProvider(std::move(provider));
}
void CatBrainShellCat::setLayoutChanged(std::function<void()> hook) { brain_.setLayoutChanged(std::move(hook)); }

} // namespace zovaz
