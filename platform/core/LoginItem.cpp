/*
 * Keeps one unowned pointer to the current login item; shared() falls back to an in-memory one,
 * and a destroyed item clears itself.
 */
#include "platform/core/LoginItem.h"

#include "platform/core/MemoryLoginItem.h"

namespace zovaz {

namespace {
LoginItem* gShared = nullptr;
}

LoginItem::~LoginItem() {
    if (gShared == this)
        gShared = nullptr;
}

LoginItem& LoginItem::shared() {
    if (!gShared) {
        static MemoryLoginItem fallback;
        gShared = &fallback;
    }
    return *gShared;
}

void LoginItem::setShared(LoginItem* item) { gShared = item; }

} // namespace zovaz
