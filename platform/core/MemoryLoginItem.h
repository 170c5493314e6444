#pragma once

#include "platform/core/LoginItem.h"

namespace zovaz {

// A login item held in memory; tests can make it fail and count the calls.
class MemoryLoginItem final : public LoginItem {
public:
    bool isEnabled() const override { return enabled_; }
    bool setEnabled(bool enabled, QString* error = nullptr) override;

    // While set, every setEnabled() fails with this text and changes nothing.
    void setFailure(const QString& error) { failure_ = error; }
    // Changes the state behind the application's back (the user removing the
    // entry in the system settings).
    void setEnabledExternally(bool enabled) { enabled_ = enabled; }
    int calls() const { return calls_; }

private:
    bool enabled_ = false;
    QString failure_;
    int calls_ = 0;
};

} // namespace zovaz
