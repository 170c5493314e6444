#pragma once

#include <QString>

namespace zovaz {

// Starting the application when the user logs in.
class LoginItem {
public:
    virtual ~LoginItem();

    // True when the application is registered to start at login.
    virtual bool isEnabled() const = 0;
    // Registers (true) or unregisters (false) the application. On failure
    // returns false and, when `error` is given, a readable reason.
    virtual bool setEnabled(bool enabled, QString* error = nullptr) = 0;

    // The process-wide login item. The application installs the real one at
    // start; until then (and in tests) it is an in-memory one.
    static LoginItem& shared();
    static void setShared(LoginItem* item);
};

} // namespace zovaz
