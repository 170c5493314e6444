#include "app/partner/PartnerService.h"

namespace zovaz {

PartnerService::PartnerService(QObject* parent) : QObject(parent) {}

PartnerService& PartnerService::shared() {
    static PartnerService* instance = new PartnerService;
    return *instance;
}

void PartnerService::setStatus(Status s) {
    status_ = s;
    Q_EMIT changed();
}

void PartnerService::setPartner(std::optional<PartnerSnapshot> p) {
    partner_ = std::move(p);
    Q_EMIT changed();
}

bool PartnerCat::tick(double, const std::optional<PartnerSnapshot>& partner, bool show, double,
                      double, double, double) {
    const bool visible = show && partner.has_value();
    if (active != visible)
        active = visible;
    if (partner && name != partner->name)
        name = partner->name;
    return false;
}

void PartnerCat::receiveGift(PartnerGift, double) {}

} // namespace zovaz
