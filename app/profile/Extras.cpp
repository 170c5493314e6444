#include "app/profile/Extras.h"

#include "platform/core/Defaults.h"

#include <algorithm>

namespace zovaz {

const int monthDayCounts[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

namespace {

Extras* gShared = nullptr;

// A switch that is on unless the user turned it off: only a stored bool counts.
bool onUnlessStored(const Defaults& d, const char* key) {
    const QString k = QString::fromLatin1(key);
    return d.type(k) == Defaults::Type::Bool ? d.boolValue(k) : true;
}

} // namespace

Extras::Extras(Defaults& store, QObject* parent) : QObject(parent), d_(store) {
    accessory_ = d_.text(QStringLiteral("x.acc"));
    relaxed_ = d_.boolValue(QStringLiteral("x.relaxed"), false);
    scenesOn_ = onUnlessStored(d_, "x.scenes");
    cuckooOn_ = onUnlessStored(d_, "x.cuckoo");
    seasonOn_ = onUnlessStored(d_, "x.season");
    rolesOn_ = onUnlessStored(d_, "x.roles");
    // A month outside 1-12, or a day its month does not have, was never
    // written by these setters: such a birthday counts as not set.
    const qint64 month = d_.integer(QStringLiteral("x.bm"), 0);
    const qint64 day = d_.integer(QStringLiteral("x.bd"), 0);
    if (month >= 1 && month <= 12) {
        birthMonth_ = int(month);
        birthDay_ = day >= 1 && day <= monthDayCounts[month - 1] ? int(day) : 0;
    }
}

Extras& Extras::shared() {
    if (!gShared)
        gShared = new Extras(Defaults::shared());
    return *gShared;
}

void Extras::setShared(Extras* extras) { gShared = extras; }

void Extras::setAccessory(const QString& v) {
    const bool differs = accessory_ != v;
    accessory_ = v;
    if (differs)
        Q_EMIT changed();
    d_.setText(QStringLiteral("x.acc"), accessory_);
}

void Extras::setFlag(bool& field, bool v, const char* key) {
    const bool differs = field != v;
    field = v;
    if (differs)
        Q_EMIT changed();
    d_.setBool(QString::fromLatin1(key), field);
}

void Extras::setNumber(int& field, int v, const char* key) {
    const bool differs = field != v;
    field = v;
    if (differs)
        Q_EMIT changed();
    d_.setInteger(QString::fromLatin1(key), field);
}

void Extras::setRelaxed(bool v) { setFlag(relaxed_, v, "x.relaxed"); }
void Extras::setScenesOn(bool v) { setFlag(scenesOn_, v, "x.scenes"); }
void Extras::setCuckooOn(bool v) { setFlag(cuckooOn_, v, "x.cuckoo"); }
void Extras::setSeasonOn(bool v) { setFlag(seasonOn_, v, "x.season"); }
void Extras::setRolesOn(bool v) { setFlag(rolesOn_, v, "x.roles"); }
void Extras::setBirthMonth(int v) {
    if (v < 0 || v > 12)
        return;
    setNumber(birthMonth_, v, "x.bm");
    // Choosing a month always leaves a valid day; clearing (0) leaves the day alone.
    if (v >= 1 && v <= 12) {
        setNumber(birthDay_, birthDay_ == 0 ? 1 : std::min(birthDay_, monthDayCounts[v - 1]), "x.bd");
    }
}
void Extras::setBirthDay(int v) { setNumber(birthDay_, v, "x.bd"); }

} // namespace zovaz
