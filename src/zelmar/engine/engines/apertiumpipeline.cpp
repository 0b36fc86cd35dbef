#include "engine/engines/apertiumpipeline.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace Dravik::Zelmar {

namespace {

constexpr int startTimeoutMs = 10000;
constexpr int cancelPollMs = 25;

} // namespace

ApertiumPipeline::ApertiumPipeline(QList<QStringList> programs)
    : m_programs(std::move(programs))
{
}

ApertiumPipeline::~ApertiumPipeline()
{
    stop();
}

Status ApertiumPipeline::start()
{
    stop();
    if (m_programs.isEmpty())
        return makeError(Error::EngineMissing, QStringLiteral("the Apertium mode names no programs"));
    for (const QStringList &program : std::as_const(m_programs)) {
        const QString executable = program.first();
        const bool found = executable.contains(u'/') ? QFileInfo(executable).isExecutable()
                                                     : !QStandardPaths::findExecutable(executable).isEmpty();
        if (!found)
            return makeError(Error::EngineMissing,
                QStringLiteral("Apertium is not fully installed: %1 was not found").arg(executable));
    }

    for (qsizetype i = 0; i < m_programs.size(); ++i) {
        auto process = std::make_unique<QProcess>();
        process->setProgram(m_programs.at(i).first());
        process->setArguments(m_programs.at(i).mid(1));
        m_processes.push_back(std::move(process));
    }
    m_errorTails.assign(m_processes.size(), QByteArray());
    for (size_t i = 0; i < m_processes.size(); ++i) {
        // Only the tail is kept, so a chatty program cannot fill the memory.
        QProcess *process = m_processes[i].get();
        QObject::connect(process, &QProcess::readyReadStandardError, process, [this, process, i] {
            m_errorTails[i] = (m_errorTails[i] + process->readAllStandardError()).right(400);
        });
    }
    for (size_t i = 0; i + 1 < m_processes.size(); ++i)
        m_processes[i]->setStandardOutputProcess(m_processes[i + 1].get());
    for (auto &process : m_processes)
        process->start(QIODevice::ReadWrite | QIODevice::Unbuffered);
    for (auto &process : m_processes) {
        if (!process->waitForStarted(startTimeoutMs)) {
            const QString message
                = QStringLiteral("cannot start %1: %2").arg(process->program(), process->errorString());
            stop();
            return makeError(Error::EngineMissing, message);
        }
    }
    return Done {};
}

bool ApertiumPipeline::isRunning() const
{
    if (m_processes.empty())
        return false;
    return std::all_of(m_processes.begin(), m_processes.end(),
        [](const auto &p) { return p->state() == QProcess::Running; });
}

void ApertiumPipeline::stop()
{
    if (m_processes.empty())
        return;
    m_processes.front()->closeWriteChannel();
    for (auto &process : m_processes) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(2000);
        }
    }
    m_processes.clear();
    m_errorTails.clear();
}

QList<qint64> ApertiumPipeline::processIds() const
{
    QList<qint64> ids;
    for (const auto &process : m_processes)
        ids.append(process->processId());
    return ids;
}

QString ApertiumPipeline::describeFailure() const
{
    for (size_t i = 0; i < m_processes.size(); ++i) {
        QProcess *process = m_processes[i].get();
        if (process->state() != QProcess::NotRunning)
            continue;
        const QByteArray tail = m_errorTails[i] + process->readAllStandardError();
        QString said;
        for (const QByteArray &line : tail.split('\n')) {
            if (!line.trimmed().isEmpty())
                said = QString::fromUtf8(line.trimmed());
        }
        QString message
            = QStringLiteral("the Apertium program %1 stopped").arg(QFileInfo(process->program()).fileName());
        if (!said.isEmpty())
            message += QStringLiteral(": ") + said;
        return message;
    }
    return QStringLiteral("the Apertium pipeline stopped");
}

Result<QStringList> ApertiumPipeline::translate(const QStringList &blocks, const TranslateControl &control,
    const std::function<void(int)> &blockDone, int idleTimeoutMs)
{
    if (m_busy)
        return makeError(
            Error::Busy, QStringLiteral("the Apertium pipeline is busy with another translation"));
    if (!isRunning())
        return makeError(Error::EngineMissing, describeFailure());
    if (blocks.isEmpty())
        return QStringList();

    m_busy = true;
    QProcess *first = m_processes.front().get();
    QProcess *last = m_processes.back().get();

    QStringList outputs;
    QByteArray pending;
    bool died = false;
    bool cancelled = false;
    bool timedOut = false;

    QEventLoop loop;
    QElapsedTimer sinceOutput;
    sinceOutput.start();

    auto drain = [&] {
        pending += last->readAllStandardOutput();
        qsizetype nul;
        bool progressed = false;
        while ((nul = pending.indexOf('\0')) >= 0) {
            outputs.append(QString::fromUtf8(pending.constData(), nul));
            pending.remove(0, nul + 1);
            progressed = true;
        }
        if (progressed) {
            sinceOutput.restart();
            if (blockDone)
                blockDone(int(outputs.size()));
        }
        if (outputs.size() >= blocks.size())
            loop.quit();
    };
    QObject context;
    QObject::connect(last, &QProcess::readyReadStandardOutput, &context, drain);
    for (const auto &process : m_processes) {
        QObject::connect(process.get(), &QProcess::finished, &context, [&] {
            died = true;
            loop.quit();
        });
    }
    QTimer poll;
    poll.setInterval(cancelPollMs);
    QObject::connect(&poll, &QTimer::timeout, &context, [&] {
        if (control.cancelled && control.cancelled()) {
            cancelled = true;
            loop.quit();
        } else if (sinceOutput.elapsed() > idleTimeoutMs) {
            timedOut = true;
            loop.quit();
        }
    });
    poll.start();

    for (const QString &block : blocks) {
        QByteArray bytes = block.toUtf8();
        bytes.append('\0');
        first->write(bytes);
    }
    drain();
    if (outputs.size() < blocks.size() && !died)
        loop.exec();
    poll.stop();

    m_busy = false;
    if (outputs.size() >= blocks.size())
        return outputs.mid(0, blocks.size());

    const QString failure = describeFailure();
    stop();
    if (cancelled)
        return makeError(Error::Cancelled, QStringLiteral("the translation was cancelled"));
    if (timedOut)
        return makeError(
            Error::Timeout, QStringLiteral("Apertium gave no answer within %1 s").arg(idleTimeoutMs / 1000));
    return makeError(Error::EngineMissing, failure);
}

} // namespace Dravik::Zelmar
