#pragma once

#include <QObject>
#include <QString>

namespace zovaz {

class Defaults;

// Days of each month, January first; February always has 29.
extern const int monthDayCounts[12];

// The user's switches for the cat's optional behaviours, the accessory it wears
// and its birthday. Each field is written to the user defaults under its "x."
// key the moment it is set.
class Extras : public QObject {
    Q_OBJECT
public:
    explicit Extras(Defaults& store, QObject* parent = nullptr);

    // The process-wide instance, read from Defaults::shared() on first use.
    static Extras& shared();
    // Tests and tools install their own; nullptr goes back to the default one.
    static void setShared(Extras* extras);

    QString accessory() const { return accessory_; }
    bool relaxed() const { return relaxed_; }
    bool scenesOn() const { return scenesOn_; }
    bool cuckooOn() const { return cuckooOn_; }
    bool seasonOn() const { return seasonOn_; }
    bool rolesOn() const { return rolesOn_; }
    int birthMonth() const { return birthMonth_; }
    int birthDay() const { return birthDay_; }

    void setAccessory(const QString& v);
    void setRelaxed(bool v);
    void setScenesOn(bool v);
    void setCuckooOn(bool v);
    void setSeasonOn(bool v);
    void setRolesOn(bool v);
    // A month 1-12 also sets the day: 1 when none was set, else held within the month.
    void setBirthMonth(int v);
    void setBirthDay(int v);

    Defaults& store() const { return d_; }

Q_SIGNALS:
    void changed();

private:
    void setFlag(bool& field, bool v, const char* key);
    void setNumber(int& field, int v, const char* key);

    Defaults& d_;
    QString accessory_;
    bool relaxed_ = false;
    bool scenesOn_ = true;
    bool cuckooOn_ = true;
    bool seasonOn_ = true;
    bool rolesOn_ = true;
    int birthMonth_ = 0;
    int birthDay_ = 0;
};

} // namespace zovaz
