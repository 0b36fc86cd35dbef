/*
 * Forwards keyring reads and writes to the functions of the dravik_keyring module, which is opened
 * on the first call. While the module is missing, each call returns NoModule with the load error.
 */
#include "engine/keyringaccess.h"

#include "engine/lazylibrary.h"

namespace Dravik::Zelmar {

namespace {

struct KeyringModule
{
    KeyringRead read = nullptr;
    KeyringWrite write = nullptr;
};

const KeyringModule *keyringModule(QString *why)
{
    static KeyringModule module;
    static QString failure;
    // Initialised once. A failed open is not retried, and failure keeps its reason so that every
    // later call reports the same one.
    static const bool opened = openModule(QStringLiteral("dravik_keyring"),
        { lazySymbol(module.read, "dravikKeyringRead"), lazySymbol(module.write, "dravikKeyringWrite") },
        &failure);
    if (!opened && why)
        *why = failure;
    return opened ? &module : nullptr;
}

} // namespace

KeyringOutcome readKeyringSecret(
    const QString &service, const QString &key, int timeoutMs, QString *value, QString *error)
{
    const KeyringModule *module = keyringModule(error);
    if (!module)
        return KeyringOutcome::NoModule;
    return module->read(service, key, timeoutMs, value, error);
}

KeyringOutcome writeKeyringSecret(
    const QString &service, const QString &key, const QString &value, int timeoutMs, QString *error)
{
    const KeyringModule *module = keyringModule(error);
    if (!module)
        return KeyringOutcome::NoModule;
    return module->write(service, key, value, timeoutMs, error);
}

} // namespace Dravik::Zelmar
