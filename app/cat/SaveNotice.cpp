/*
 * Turns the store's notSaved problem into a translated sentence handed to a callback; other kinds
 * of problem are passed over in silence.
 */
#include "app/cat/SaveNotice.h"

#include "app/localisation/L10n.h"

namespace zovaz {

SaveNotice::SaveNotice(Defaults& defaults, std::function<void(const QString&)> say, QObject* parent)
    : QObject(parent), say_(std::move(say)) {
    // With `this` as context the connection ends with the notice, so say_ is not called after its
    // destruction.
    connect(&defaults, &Defaults::problemFound, this, [this](Defaults::Problem p) {
        if (p == Defaults::Problem::notSaved)
            say_(L10n::translate(text()));
    });
}

QString SaveNotice::text() { return QStringLiteral("KAYDEDEMIYORUM!"); }

} // namespace zovaz
