// Captions of what the cat is doing and the photos of its rare moments.
#include "app/activities/Moments.h"

#include "app/cat/CatBrain.h"
#include "app/localisation/L10n.h"
#include "app/profile/Profile.h"

#include <QPointer>

namespace zovaz {

namespace {
RarePhotoTaker& rarePhotoTaker() {
    static RarePhotoTaker taker;
    return taker;
}
} // namespace

void setRarePhotoTaker(RarePhotoTaker taker) { rarePhotoTaker() = std::move(taker); }

QString isolatedName(const QString& name) { return QChar(0x2068) + name + QChar(0x2069); }

QString activityWord(CatState state) {
    switch (state) {
    case CatState::goingToFood:
    case CatState::eating: return QStringLiteral("YEMEK YIYOR");
    case CatState::chasingToy:
    case CatState::chasingBall:
    case CatState::kickingBall:
    case CatState::chasingMouse:
    case CatState::playing:
    case CatState::chasingBunny: return QStringLiteral("OYNUYOR");
    case CatState::inBox: return QStringLiteral("ODAKLANIYOR");
    case CatState::sleeping: return QStringLiteral("UYUYOR");
    case CatState::dancing: return QStringLiteral("DANS EDIYOR");
    case CatState::bathing: return QStringLiteral("BANYO YAPIYOR");
    default: return QStringLiteral("DINLENIYOR");
    }
}

QString CatBrain::activityCaption() const {
    const QString placeholder = QStringLiteral("%@");
    QString text = L10n::translate(QStringLiteral("%@ DOCKTA %@"));
    // The name is the user's own: it goes in untranslated, and a "%@" inside
    // it is never taken for the second placeholder. Isolated, a name written
    // from right to left stays where the sentence puts it.
    const qsizetype first = text.indexOf(placeholder);
    if (first < 0)
        return text;
    const QString name = isolatedName(profile().name());
    text.replace(first, placeholder.size(), name);
    const qsizetype second = text.indexOf(placeholder, first + name.size());
    if (second >= 0)
        text.replace(second, placeholder.size(), L10n::translate(activityWord(state)));
    return text;
}

void CatBrain::captureRareMoment(const QString& caption) {
    const double t = now();
    if (t - activity.lastRare <= 120)
        return;
    activity.lastRare = t;
    const QString text = isolatedName(profile().name()) + QLatin1Char(' ') + L10n::translate(caption);
    QPointer<CatBrain> self(this);
    scheduler().after(0.7, [self, text] {
        if (!self)
            return;
        if (const RarePhotoTaker& take = rarePhotoTaker())
            take(*self, text);
    });
}

void sayPhotoKept(CatBrain& brain, bool rare) {
    if (rare)
        brain.say(QStringLiteral("NADIR AN! ALBUME EKLENDI"), 4);
    else
        brain.reply(QStringLiteral("ALBUME EKLENDI!"), 4);
}

void sayPhotoFailed(CatBrain& brain, bool rare) {
    if (rare)
        brain.say(QStringLiteral("FOTO ALINAMADI"), 3);
    else
        brain.reply(QStringLiteral("FOTO ALINAMADI"), 3);
}

} // namespace zovaz
