// The desktop keyring (Secret Service through QtKeychain), built as a module
// that the component loads when a stored secret is first read or written.
#include "engine/keyringaccess.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEventLoop>
#include <QLibrary>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

using Dravik::Zelmar::KeyringOutcome;

const QString kSecretService = QStringLiteral("org.freedesktop.secrets");

// Whether the default collection of the running Secret Service is locked
// (reading from it would ask the user to unlock it in a window). Asked
// without starting anything; a service that does not say counts as locked.
bool defaultCollectionLocked(QDBusConnection &bus)
{
    QDBusMessage get = QDBusMessage::createMethodCall(kSecretService,
        QStringLiteral("/org/freedesktop/secrets/aliases/default"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    get.setAutoStartService(false);
    const QDBusMessage reply = bus.call(get, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return true;
    return reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

// A command without a window never opens one, also not through the keyring:
// the keyring library would otherwise start a wallet service (which opens
// its own window) or wait for one that is not there. Without a window, the
// keyring is used only when a Secret Service already runs with its default
// collection unlocked, and the library can reach it directly. Returns why it
// is not used; "" when it may be.
QString headlessRefusal()
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && app->inherits("QGuiApplication"))
        return {};
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return QStringLiteral("no session bus");
    if (!bus.interface() || !bus.interface()->isServiceRegistered(kSecretService).value())
        return QStringLiteral("no keyring service is running, and a command without a window starts none");
    if (!QLibrary(QStringLiteral("secret-1"), 0).load())
        return QStringLiteral("libsecret is not installed");
    if (defaultCollectionLocked(bus))
        return QStringLiteral(
            "the keyring is locked, and a command without a window does not ask to unlock it");
    return {};
}

// Runs a keychain job to its end while the event loop turns; false on timeout.
bool runJob(QKeychain::Job *job, int timeoutMs)
{
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->start();
    if (!finished)
        loop.exec();
    return finished;
}

KeyringOutcome outcomeOf(const QKeychain::Job &job, QString *error)
{
    if (job.error() == QKeychain::NoError)
        return KeyringOutcome::Done;
    if (job.error() == QKeychain::EntryNotFound)
        return KeyringOutcome::NotFound;
    if (error)
        *error = job.errorString();
    return KeyringOutcome::Failed;
}

} // namespace

extern "C" Q_DECL_EXPORT KeyringOutcome dravikKeyringRead(
    const QString &service, const QString &key, int timeoutMs, QString *value, QString *error)
{
    if (const QString refused = headlessRefusal(); !refused.isEmpty()) {
        if (error)
            *error = refused;
        return KeyringOutcome::Failed;
    }
    auto *job = new QKeychain::ReadPasswordJob(service);
    job->setKey(key);
    if (!runJob(job, timeoutMs))
        return KeyringOutcome::NoAnswer;
    const KeyringOutcome outcome = outcomeOf(*job, error);
    if (outcome == KeyringOutcome::Done && value)
        *value = job->textData();
    return outcome;
}

extern "C" Q_DECL_EXPORT KeyringOutcome dravikKeyringWrite(
    const QString &service, const QString &key, const QString &value, int timeoutMs, QString *error)
{
    if (const QString refused = headlessRefusal(); !refused.isEmpty()) {
        if (error)
            *error = refused;
        return KeyringOutcome::Failed;
    }
    QKeychain::Job *job = nullptr;
    if (value.isEmpty()) {
        auto *remove = new QKeychain::DeletePasswordJob(service);
        remove->setKey(key);
        job = remove;
    } else {
        auto *write = new QKeychain::WritePasswordJob(service);
        write->setKey(key);
        write->setTextData(value);
        job = write;
    }
    if (!runJob(job, timeoutMs))
        return KeyringOutcome::NoAnswer;
    return outcomeOf(*job, error);
}
