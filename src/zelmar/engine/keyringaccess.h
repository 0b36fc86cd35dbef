#pragma once

#include <QString>

namespace Dravik::Zelmar {

// The desktop keyring, reached through the keyring module, which is loaded on
// the first use of a stored secret so that the keyring library costs nothing
// at start-up.
enum class KeyringOutcome {
    Done, // read or stored
    NotFound, // no such entry
    Failed, // the keyring refused; the error says why
    NoAnswer, // no keyring answered in time
    NoModule, // the keyring module could not be loaded; the error says why
};

// Reads a secret; value is set when Done.
KeyringOutcome readKeyringSecret(
    const QString &service, const QString &key, int timeoutMs, QString *value, QString *error);
// Stores a secret, or removes the entry when value is empty.
KeyringOutcome writeKeyringSecret(
    const QString &service, const QString &key, const QString &value, int timeoutMs, QString *error);

// The module's two functions.
using KeyringRead = KeyringOutcome (*)(
    const QString &service, const QString &key, int timeoutMs, QString *value, QString *error);
using KeyringWrite = KeyringOutcome (*)(
    const QString &service, const QString &key, const QString &value, int timeoutMs, QString *error);

} // namespace Dravik::Zelmar
