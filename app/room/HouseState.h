#pragma once

#include <QObject>

namespace zovaz {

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
