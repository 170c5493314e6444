#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace zovaz {

// What the partner's app last told about its cat.
struct PartnerSnapshot {
    QString name;
    QString state;
    bool operator==(const PartnerSnapshot&) const = default;
};

enum class PartnerGift { heart, fish, hello };

// The pairing with a partner's cat. For now it is never paired: the client of
// the pairing server comes with the partner feature.
class PartnerService : public QObject {
    Q_OBJECT
public:
    enum class Status { off, waiting, linked, partnerLeft };

    explicit PartnerService(QObject* parent = nullptr);
    static PartnerService& shared();

    Status status() const { return status_; }
    const std::optional<PartnerSnapshot>& partner() const { return partner_; }

    // For tests and tools.
    void setStatus(Status s);
    void setPartner(std::optional<PartnerSnapshot> p);

    std::function<QString()> stateProvider;
    std::function<void(PartnerGift)> onGift;

Q_SIGNALS:
    void changed();

private:
    Status status_ = Status::off;
    std::optional<PartnerSnapshot> partner_;
};

// The partner's cat visiting the Dock.
class PartnerCat {
public:
    double x = 0;
    QString name;
    bool active = false;

    // Called on every tick of the cat. Returns true when the partner's cat
    // reached the own cat on a visit and a heart is due.
    bool tick(double now, const std::optional<PartnerSnapshot>& partner, bool active, double dt,
              double catX, double minX, double maxX);
    void receiveGift(PartnerGift gift, double ownX);
};

} // namespace zovaz
