#pragma once

#include "engine/engines/translationengine.h"
#include "util/result.h"

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QProcess;

namespace Dravik::Zelmar {

// The programs of one Apertium mode running as a chain in null-flush mode:
// each block written to the first program, ended by a NUL, comes out of the
// last one ended by a NUL, with the programs' dictionaries already loaded.
class ApertiumPipeline
{
public:
    explicit ApertiumPipeline(QList<QStringList> programs);
    ~ApertiumPipeline();
    ApertiumPipeline(const ApertiumPipeline &) = delete;
    ApertiumPipeline &operator=(const ApertiumPipeline &) = delete;

    // Starts every program of the chain.
    Status start();
    // True while every program of the chain runs.
    bool isRunning() const;
    // Ends every program of the chain (by its own process handle).
    void stop();
    QList<qint64> processIds() const;

    // The environment the programs run in: the caller's, with a locale that
    // exists on every system (C.UTF-8), so that a desktop set to a language
    // whose locale is not generated cannot make them fail.
    static QProcessEnvironment engineEnvironment();

    // Translates the blocks (stream text, without the closing NUL) and returns
    // one output per block, in order. Waits in a local event loop, so the
    // caller's windows stay alive; polls control.cancelled(); gives up when the
    // chain stays silent for idleTimeoutMs. After a cancel, an error or a
    // timeout the chain is stopped, so no stale answer can reach the next call.
    Result<QStringList> translate(const QStringList &blocks, const TranslateControl &control,
        const std::function<void(int blocksDone)> &blockDone, int idleTimeoutMs);

    // What goes on from one chain to the next: the text for the next chain, or
    // nothing to take the block out of the stream there.
    using Relay = std::function<std::optional<QString>(int chain, int block, const QString &output)>;

    // Streams the blocks through several chains one after another, as a shell
    // pipe would: each answer of one chain goes, through relay, into the next
    // while the first already works on later blocks. Returns the last chain's
    // output per block, or nothing for a block that relay took out. answered
    // reports every answer of every chain. Waiting, cancel and timeout as for
    // translate(); after a cancel, an error or a timeout every chain is stopped.
    // failedChain, when given, gets the chain that stopped or stayed silent
    // (-1 when none did).
    static Result<QList<std::optional<QString>>> translateThrough(const QList<ApertiumPipeline *> &chains,
        const QStringList &blocks, const Relay &relay, const TranslateControl &control,
        const std::function<void(int chain, int block)> &answered, int idleTimeoutMs,
        int *failedChain = nullptr);

private:
    // Names the program that stopped first in the chain, and what it said.
    QString describeFailure();
    // A program that ends closes its output, so the next one may end on that
    // and be noticed first: gives the programs before the first one seen
    // ending a moment to be seen ending too.
    void settleEnds();
    // Sends every program of the chain the kill signal, without waiting.
    void kill();

    QList<QStringList> m_programs;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    // The last words each program wrote to its error output, for the message
    // when it stops.
    std::vector<QByteArray> m_errorTails;
    bool m_busy = false;
};

} // namespace Dravik::Zelmar
