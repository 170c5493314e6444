#pragma once

#include "platform/core/ClipboardWatch.h"

namespace zovaz {

// A clipboard for tests and tools: copy() is another application's copy.
// Counts the readings of the counter and of the types.
class ScriptedClipboard final : public ClipboardWatch {
public:
    qint64 count = 0;
    QStringList offered;
    int countReads = 0;
    int typeReads = 0;

    void copy(QStringList mimeTypes) {
        ++count;
        offered = std::move(mimeTypes);
    }
    qint64 changeCount() override {
        ++countReads;
        return count;
    }
    QStringList types() override {
        ++typeReads;
        return offered;
    }
};

} // namespace zovaz
