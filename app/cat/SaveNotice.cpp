#include "app/cat/SaveNotice.h"

#include "app/localisation/L10n.h"
#include "platform/core/Scheduler.h"

#include <QPointer>

namespace zovaz {

SaveNotice::SaveNotice(Defaults& defaults, Scheduler& scheduler, std::function<void(const QString&)> say, QObject* parent)
    : QObject(parent), say_(std::move(say)) {
    const QList<Defaults::Problem> atLoad = defaults.problems();
    if (!atLoad.isEmpty()) {
        QPointer<SaveNotice> self(this);
        scheduler.after(startDelay, [self, atLoad] {
            if (self)
                for (Defaults::Problem p : atLoad)
                    self->say_(L10n::translate(text(p)));
        });
    }
    connect(&defaults, &Defaults::problemFound, this, [this](Defaults::Problem p) { say_(L10n::translate(text(p))); });
}

QString SaveNotice::text(Defaults::Problem problem) {
    switch (problem) {
    case Defaults::Problem::setAside: return QStringLiteral("KAYIT OKUNAMADI, YENIDEN BASLADIM");
    case Defaults::Problem::notRead: return QStringLiteral("AYARLAR OKUNAMIYOR, KAYDEDEMEM");
    case Defaults::Problem::notSaved: return QStringLiteral("KAYDEDEMIYORUM!");
    }
    return {};
}

} // namespace zovaz
