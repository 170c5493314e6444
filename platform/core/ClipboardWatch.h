#pragma once

#include <QStringList>

namespace zovaz {

// The desktop's clipboard as the cat notices it: a counter that grows with
// every change another application makes, and the MIME types on offer now.
// On the desktop `QtClipboardWatch` (platform/linux), in tests and tools
// `ScriptedClipboard` (platform/sim).
class ClipboardWatch {
public:
    virtual ~ClipboardWatch() = default;
    virtual qint64 changeCount() = 0;
    // The offered MIME types; empty when there is nothing or it cannot be read.
    virtual QStringList types() = 0;
};

} // namespace zovaz
