#pragma once

#include <QObject>

namespace zovaz {

// The house on the desktop: a square panel this many points a side, whose
// default place is this far left of the main screen's right edge, its bottom
// this far below the bottom of the screen's visible frame (on the Dock's line).
inline constexpr double housePanelSide = 104;
inline constexpr double houseRightMargin = 132;
inline constexpr double houseBottomDrop = 4;

// Whether the cat is inside its house: then it is not drawn, cannot be picked
// up or petted, and starts no activity. One process-wide instance.
class HouseState : public QObject {
    Q_OBJECT
public:
    explicit HouseState(QObject* parent = nullptr) : QObject(parent) {}
    static HouseState& shared();

    bool catInside() const { return catInside_; }
    void setCatInside(bool inside);

Q_SIGNALS:
    void changed();

private:
    bool catInside_ = false;
};

} // namespace zovaz
