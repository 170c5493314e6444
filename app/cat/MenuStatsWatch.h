#pragma once

#include "app/cat/CatRecords.h"

#include <QObject>

namespace zovaz {

class CatBrain;

// Follows the menu's figures of a cat (CatBrain::menuStats) and tells when
// they change: the cat changes every frame, its figures seldom.
class MenuStatsWatch final : public QObject {
    Q_OBJECT
public:
    explicit MenuStatsWatch(CatBrain& brain, QObject* parent = nullptr);

    // The figures as last announced.
    const MenuStats& stats() const { return shown_; }

Q_SIGNALS:
    void changed();

private:
    CatBrain& brain_;
    MenuStats shown_;
};

} // namespace zovaz
