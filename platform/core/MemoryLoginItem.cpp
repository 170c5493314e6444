/*
 * Switches an in-memory flag, counting each call before the failure check so refused ones count
 * too.
 */
#include "platform/core/MemoryLoginItem.h"

namespace zovaz {

bool MemoryLoginItem::setEnabled(bool enabled, QString* error) {
    ++calls_;
    if (!failure_.isEmpty()) {
        if (error)
            *error = failure_;
        return false;
    }
    enabled_ = enabled;
    return true;
}

} // namespace zovaz
