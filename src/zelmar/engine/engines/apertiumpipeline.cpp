/*
 * Runs the programs of an Apertium mode as a chain of QProcess objects, each program's output
 * piped into the next, and drives NUL-ended blocks of text through one or several such chains.
 * start() checks that every program exists, builds and connects the processes, and waits for them
 * to start. translateThrough() writes every block to the first program and splits the last
 * program's output at NULs. In a local event loop it hands each answer on to the next chain until
 * every block settles, a program ends, the caller cancels or the output stays silent too long.
 * m_busy keeps a chain out of two streams at once, and m_errorTails keeps each program's last
 * error output so describeFailure() can name the program that stopped. After any failure the
 * chains are killed and emptied, so start() is needed again before the next translation.
 */
#include "engine/engines/apertiumpipeline.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace Dravik::Zelmar {

namespace {

// The longest wait for each program to reach the running state; one that takes longer fails the
// whole start().
constexpr int startTimeoutMs = 10000;
// How often translateThrough() checks control.cancelled and the idle timeout, so a cancel is
// noticed within about this many milliseconds.
constexpr int cancelPollMs = 25;

} // namespace

QProcessEnvironment ApertiumPipeline::engineEnvironment()
{
    // The programs read and write UTF-8 whatever the desktop's language, and
    // some of them stop at once when the locale the environment names is not
    // installed; C.UTF-8 always is. LC_ALL outranks LANG and every LC_ value.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // Removed so that only the C.UTF-8 settings above shape the programs' language.
    environment.remove(QStringLiteral("LANGUAGE"));
    return environment;
}

ApertiumPipeline::ApertiumPipeline(QList<QStringList> programs)
    : m_programs(std::move(programs))
{
}

ApertiumPipeline::~ApertiumPipeline()
{
    // Closes the first program's input and kills every program, waiting a bounded time for each to
    // end.
    stop();
}

Status ApertiumPipeline::start()
{
    // Any chain already running is dropped first, so start() can be called again after a failure
    // or a stop.
    stop();
    if (m_programs.isEmpty())
        return makeError(Error::EngineMissing, QStringLiteral("the Apertium mode names no programs"));
    // Every program is checked before any starts, so a missing one is named in the error. A name
    // with a slash is a path that must be executable; a bare name is looked up on PATH.
    for (const QStringList &program : std::as_const(m_programs)) {
        const QString executable = program.first();
        const bool found = executable.contains(u'/') ? QFileInfo(executable).isExecutable()
                                                     : !QStandardPaths::findExecutable(executable).isEmpty();
        if (!found)
            return makeError(Error::EngineMissing,
                QStringLiteral("Apertium is not fully installed: %1 was not found").arg(executable));
    }

    const QProcessEnvironment environment = engineEnvironment();
    for (qsizetype i = 0; i < m_programs.size(); ++i) {
        auto process = std::make_unique<QProcess>();
        process->setProgram(m_programs.at(i).first());
        process->setArguments(m_programs.at(i).mid(1));
        process->setProcessEnvironment(environment);
        m_processes.push_back(std::move(process));
    }
    // One tail per process, with the same index as m_processes, so the handler for program i and
    // describeFailure() refer to the same program.
    m_errorTails.assign(m_processes.size(), QByteArray());
    for (size_t i = 0; i < m_processes.size(); ++i) {
        // Only the tail is kept, so a chatty program cannot fill the memory.
        QProcess *process = m_processes[i].get();
        QObject::connect(process, &QProcess::readyReadStandardError, process, [this, process, i] {
            // Keeps only the last 400 bytes: 350 kept plus 100 new makes 450, and the first 50 are
            // dropped.
            m_errorTails[i] = (m_errorTails[i] + process->readAllStandardError()).right(400);
        });
    }
    // Each program's output feeds the next one's input; only the last program's output stays
    // readable, by drain() in translateThrough().
    for (size_t i = 0; i + 1 < m_processes.size(); ++i)
        m_processes[i]->setStandardOutputProcess(m_processes[i + 1].get());
    // All programs are started before any is waited on, so they load their data at the same time.
    for (auto &process : m_processes)
        process->start(QIODevice::ReadWrite | QIODevice::Unbuffered);
    for (auto &process : m_processes) {
        if (!process->waitForStarted(startTimeoutMs)) {
            // The message is built before stop(), because stop() destroys this process.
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
    // A chain that was never started or has been stopped counts as not running, which
    // translateThrough() reports as a failure.
    if (m_processes.empty())
        return false;
    // One ended program makes the whole chain unusable, because each block passes through every
    // program.
    return std::all_of(m_processes.begin(), m_processes.end(),
        [](const auto &p) { return p->state() == QProcess::Running; });
}

void ApertiumPipeline::kill()
{
    for (auto &process : m_processes) {
        if (process->state() != QProcess::NotRunning)
            process->kill();
    }
}

void ApertiumPipeline::stop()
{
    if (m_processes.empty())
        return;
    // The first program's input is closed before the kill, so it also sees the end of its input.
    m_processes.front()->closeWriteChannel();
    // Every program is told first and waited for after, so they end together.
    kill();
    for (auto &process : m_processes) {
        if (process->state() != QProcess::NotRunning)
            process->waitForFinished(2000);
    }
    // Clearing the processes destroys them along with their error-output connections; the tails
    // are cleared too, so both lists keep the same length.
    m_processes.clear();
    m_errorTails.clear();
}

QList<qint64> ApertiumPipeline::processIds() const
{
    QList<qint64> ids;
    // One id per process, in chain order.
    for (const auto &process : m_processes)
        ids.append(process->processId());
    return ids;
}

void ApertiumPipeline::settleEnds()
{
    constexpr int settleMs = 250;
    // waitForFinished(0) notices a program that has already ended.
    for (auto &process : m_processes) {
        if (process->state() != QProcess::NotRunning)
            process->waitForFinished(0);
    }
    // The first program in chain order that is seen to have ended.
    const auto firstEnded = std::find_if(m_processes.begin(), m_processes.end(),
        [](const auto &p) { return p->state() == QProcess::NotRunning; });
    if (firstEnded == m_processes.end())
        return;
    // A program that crashed or failed stopped on its own account.
    if ((*firstEnded)->exitStatus() == QProcess::CrashExit || (*firstEnded)->exitCode() != 0)
        return;
    // The nearest program before it is the likeliest cause, so it is waited for first.
    const QDeadlineTimer deadline(settleMs);
    // Walks back from the program just before the ended one toward the front, all under one 250 ms
    // deadline. It stops at the first program seen ending. For example, if the third of four
    // programs ended with code 0, it waits on the second and then the first.
    for (auto it = std::make_reverse_iterator(firstEnded); it != m_processes.rend(); ++it) {
        if ((*it)->waitForFinished(int(deadline.remainingTime())) || deadline.hasExpired())
            return;
    }
}

QString ApertiumPipeline::describeFailure()
{
    // Settling first lets the loop below find the program that really stopped first.
    settleEnds();
    for (size_t i = 0; i < m_processes.size(); ++i) {
        QProcess *process = m_processes[i].get();
        if (process->state() != QProcess::NotRunning)
            continue;
        // The kept tail plus any error output not yet read.
        const QByteArray tail = m_errorTails[i] + process->readAllStandardError();
        QString said;
        // Only the last non-blank line is kept: for "loading\nError: bad input\n\n" the message
        // ends with "Error: bad input".
        for (const QByteArray &line : tail.split('\n')) {
            if (!line.trimmed().isEmpty())
                said = QString::fromUtf8(line.trimmed());
        }
        // A crash (the Russian taggers of Debian 12 fail on some sentences) says so.
        const bool crashed = process->exitStatus() == QProcess::CrashExit;
        QString message = QStringLiteral("the Apertium program %1 %2")
                              .arg(QFileInfo(process->program()).fileName(),
                                  crashed ? QStringLiteral("crashed") : QStringLiteral("stopped"));
        if (!said.isEmpty())
            message += QStringLiteral(": ") + said;
        return message;
    }
    // No program has ended, for example when the chain has no processes.
    return QStringLiteral("the Apertium pipeline stopped");
}

Result<QStringList> ApertiumPipeline::translate(const QStringList &blocks, const TranslateControl &control,
    const std::function<void(int)> &blockDone, int idleTimeoutMs)
{
    // Runs as a one-chain route without a relay. done counts the answers, so blockDone receives 1,
    // 2, 3 and so on, not block indexes.
    int done = 0;
    auto outputs = translateThrough(
        { this }, blocks, {}, control,
        [&](int, int) {
            if (blockDone)
                blockDone(++done);
        },
        idleTimeoutMs);
    if (!outputs)
        return outputs.error();
    QStringList result;
    for (const auto &output : std::as_const(*outputs))
        result.append(output.value_or(QString()));
    return result;
}

Result<QList<std::optional<QString>>> ApertiumPipeline::translateThrough(
    const QList<ApertiumPipeline *> &chains, const QStringList &blocks, const Relay &relay,
    const TranslateControl &control, const std::function<void(int, int)> &answered, int idleTimeoutMs,
    int *failedChain)
{
    // Set to -1 first, so every early error reports that no chain failed.
    if (failedChain)
        *failedChain = -1;
    if (chains.isEmpty())
        return makeError(Error::EngineMissing, QStringLiteral("the Apertium route has no steps"));
    // The busy check comes before any chain's state is touched, so a refused call leaves a running
    // translation alone.
    for (ApertiumPipeline *chain : chains) {
        if (chain->m_busy)
            return makeError(
                Error::Busy, QStringLiteral("the Apertium pipeline is busy with another translation"));
    }
    for (qsizetype i = 0; i < chains.size(); ++i) {
        if (!chains.at(i)->isRunning()) {
            if (failedChain)
                *failedChain = int(i);
            return makeError(Error::EngineMissing, chains.at(i)->describeFailure());
        }
    }
    QList<std::optional<QString>> results(blocks.size());
    // The busy and running checks come before this line, so an empty block list still reports a
    // dead or busy chain.
    if (blocks.isEmpty())
        return results;

    // One chain may serve two steps of a route only if it is free between
    // them, which a stream cannot promise.
    for (qsizetype i = 0; i < chains.size(); ++i) {
        for (qsizetype j = i + 1; j < chains.size(); ++j) {
            if (chains.at(i) == chains.at(j))
                return makeError(Error::Busy, QStringLiteral("the Apertium route uses one chain twice"));
        }
    }

    const int stages = int(chains.size());
    // Set here, and cleared at the one point that both the success and the failure paths pass
    // through.
    for (ApertiumPipeline *chain : chains)
        chain->m_busy = true;

    // Per chain: the blocks written to it in order, how many have come back,
    // and the bytes of an answer not yet complete.
    QList<QList<int>> sent(stages);
    QList<int> received(stages, 0);
    QList<QByteArray> pending(stages);
    // settled counts the finished blocks: those answered by the last chain and those relay
    // dropped. diedAt is the first stage seen with a finished program.
    int settled = 0;
    int diedAt = -1;
    bool cancelled = false;
    bool timedOut = false;

    QEventLoop loop;
    QElapsedTimer sinceOutput;
    sinceOutput.start();

    // Each block ends with a NUL, as null-flush mode expects. Its index is recorded because a
    // chain answers in the order blocks were written to it.
    auto write = [&](int stage, int block, const QString &text) {
        QByteArray bytes = text.toUtf8();
        bytes.append('\0');
        chains.at(stage)->m_processes.front()->write(bytes);
        sent[stage].append(block);
    };
    std::function<void(int)> drain = [&](int stage) {
        QProcess *last = chains.at(stage)->m_processes.back().get();
        // Output can arrive in pieces, so bytes gather in pending and each NUL ends one answer.
        // For example, "hola\0adi" yields "hola" and keeps "adi" for the next read.
        pending[stage] += last->readAllStandardOutput();
        qsizetype nul;
        while ((nul = pending[stage].indexOf('\0')) >= 0) {
            const QString output = QString::fromUtf8(pending[stage].constData(), nul);
            pending[stage].remove(0, nul + 1);
            sinceOutput.restart();
            if (received[stage] >= sent[stage].size())
                continue; // an answer to nothing sent: ignored
            // The n-th answer of a chain belongs to the n-th block written to it.
            const int block = sent[stage].at(received[stage]++);
            if (answered)
                answered(stage, block);
            if (stage + 1 == stages) {
                results[block] = output;
                ++settled;
                continue;
            }
            // relay may change the text for the next chain, or return nothing to drop the block; a
            // dropped block stays empty (nullopt) in the results.
            const std::optional<QString> next = relay ? relay(stage, block, output) : output;
            if (next)
                write(stage + 1, block, *next);
            else
                ++settled;
        }
        if (settled >= blocks.size())
            loop.quit();
    };

    // Every connection is tied to this local object, so all of them go away when the call returns
    // and none keeps referring to this call's local variables.
    QObject context;
    for (int stage = 0; stage < stages; ++stage) {
        ApertiumPipeline *chain = chains.at(stage);
        QObject::connect(chain->m_processes.back().get(), &QProcess::readyReadStandardOutput, &context,
            [&drain, stage] { drain(stage); });
        for (const auto &process : chain->m_processes) {
            // Any program of any chain that ends stops the wait; diedAt keeps the first chain
            // seen.
            QObject::connect(process.get(), &QProcess::finished, &context, [&diedAt, &loop, stage] {
                if (diedAt < 0)
                    diedAt = stage;
                loop.quit();
            });
        }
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

    // All blocks are written at once; the first chain works on later blocks while earlier answers
    // move on to the next chains.
    for (int block = 0; block < blocks.size(); ++block)
        write(0, block, blocks.at(block));
    // Answers that are already readable are collected before waiting.
    for (int stage = 0; stage < stages; ++stage)
        drain(stage);
    // The loop is skipped when every block settled during the drains or a program has already
    // ended.
    if (settled < blocks.size() && diedAt < 0)
        loop.exec();
    poll.stop();

    for (ApertiumPipeline *chain : chains)
        chain->m_busy = false;
    if (settled >= blocks.size())
        return results;

    // The chain to blame: the one that stopped, or the first still owing an answer.
    int stalled = diedAt;
    // With no dead chain, the first chain that still owes answers is blamed.
    for (int stage = 0; stalled < 0 && stage < stages; ++stage) {
        if (received.at(stage) < sent.at(stage).size())
            stalled = stage;
    }
    // A cancel blames no chain, so failedChain stays -1.
    if (failedChain && !cancelled)
        *failedChain = stalled;
    // Described before the kill, so the message shows how the program ended on its own; with no
    // dead chain, the first chain is described.
    const QString failure = chains.at(std::max(diedAt, 0))->describeFailure();
    // Every chain is signalled before any is waited on, so they all end together.
    for (ApertiumPipeline *chain : chains)
        chain->kill();
    for (ApertiumPipeline *chain : chains)
        chain->stop();
    // A cancel is reported ahead of a timeout or a failure.
    if (cancelled)
        return makeError(Error::Cancelled, QStringLiteral("the translation was cancelled"));
    if (timedOut)
        return makeError(
            Error::Timeout, QStringLiteral("Apertium gave no answer within %1 s").arg(idleTimeoutMs / 1000));
    return makeError(Error::EngineMissing, failure);
}

} // namespace Dravik::Zelmar
