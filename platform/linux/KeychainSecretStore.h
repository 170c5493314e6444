#pragma once

#include "platform/core/SecretStore.h"

namespace zovaz {

// The desktop's Secret Service (GNOME Keyring, KWallet) through QtKeychain.
// Never falls back to a plain-text file: when no secret service answers, the
// operations fail. QtKeychain runs its jobs one at a time in the order asked.
class KeychainSecretStore final : public SecretStore {
public:
    void read(const QString& service, const QString& account, ReadDone done) override;
    void write(const QString& service, const QString& account, const QString& secret, WriteDone done) override;
    void remove(const QString& service, const QString& account, Done done) override;
};

} // namespace zovaz
