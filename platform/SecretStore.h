// Secrets of the user in the desktop's Secret Service (the keyring), in place of the
// per-user data protection: each secret is found by its service and account. The library
// is loaded on first use; without it, or without a keyring answering on the session bus,
// nothing is remembered and every call says why.
#pragma once

#include <optional>

#include <QString>

namespace SecretStore {

// Whether a keyring answers; Reason tells why not.
bool Available(QString* Reason = nullptr);
// False, with the reason, when the secret could not be stored.
bool Store(const QString& Service, const QString& Account, const QString& Label, const QString& Secret,
           QString* Error = nullptr);
// The stored secret; none when there is none or no keyring answers.
std::optional<QString> Lookup(const QString& Service, const QString& Account, QString* Error = nullptr);
bool Clear(const QString& Service, const QString& Account, QString* Error = nullptr);

} // namespace SecretStore
