/*
 * Compares the cat's figures with the last announced copy whenever the cat changes, and signals
 * when the two differ.
 */
#include "app/cat/MenuStatsWatch.h"

#include "app/cat/CatBrain.h"

namespace zovaz {

MenuStatsWatch::MenuStatsWatch(CatBrain& brain, QObject* parent) : QObject(parent), brain_(brain), shown_(brain.menuStats()) {
    connect(&brain_, &CatBrain::changed, this, [this] {
        MenuStats now = brain_.menuStats();
        if (now == shown_)
            return;
        // Stored before the signal, so a slot that calls stats() gets the new figures.
        shown_ = std::move(now);
        Q_EMIT changed();
    });
}

} // namespace zovaz
