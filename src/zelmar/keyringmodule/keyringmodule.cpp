// The desktop keyring (Secret Service through QtKeychain), built as a module
// that the component loads when a stored secret is first read or written.
#include "engine/keyringaccess.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

using Dravik::Zelmar::KeyringOutcome;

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
