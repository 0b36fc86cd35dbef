#pragma once

#include "engine/engines/enginesettings.h"
#include "engine/engines/translationengine.h"
#include "engine/pool/poolmember.h"

#include <QList>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Dravik::Zelmar {

struct PoolOptions
{
    // Modes folder, API key and the default request timeout of every member.
    EngineSettings engine;
    // A call with more segments than this is cut into pieces that run on
    // several engines at once (a subtitle entry is one segment).
    int cutAbove = 2000;
    int pieceSegments = 1000;
    // A piece that fails goes on to another engine at most this often.
    int maxMoves = 2;
    // After a fault an engine is checked again after this pause, doubled
    // after each failed check up to the longest.
    int firstPauseMs = 1000;
    int longestPauseMs = 60000;
};

// Makes the engine of one slot; it runs in that slot's thread.
using PoolEngineMaker
    = std::function<Result<std::unique_ptr<TranslationEngine>>(const PoolMember &, const EngineSettings &)>;

// Several engines behind one: local chains and servers, each slot a thread
// with an engine of its own. translate() may be called from several threads
// at once; each call's segments (cut into pieces when there are many) go to
// whichever engine frees first and come back joined in order.
//
// An engine that fails with a fault (no connection, a timeout, a server
// error, a chain that died) leaves the pool: the piece it held moves to
// another engine, at most maxMoves times, and the engine is tried again
// with a small translation after growing pauses and comes back when that
// works. A piece fails when the engines it may still go to are used up; its
// call then fails with every engine's reason.
class EnginePool : public TranslationEngine
{
public:
    struct MemberStatus
    {
        QString label;
        int slotCount = 0;
        int busy = 0; // requests in flight
        bool inPool = true;
        qint64 segments = 0; // translated by it so far
        QString lastError;
    };

    EnginePool(QList<PoolMember> members, PoolOptions options, PoolEngineMaker maker = {});
    // Stops every engine and waits for the slots' threads.
    ~EnginePool() override;
    EnginePool(const EnginePool &) = delete;
    EnginePool &operator=(const EnginePool &) = delete;

    // The members' kind ("apertium", "apy"), or the kinds joined with "+"
    // when they differ: the translation memory keeps the pool's work under it.
    QString name() const override;
    Result<QList<LanguagePair>> pairs() override;
    Result<QStringList> translate(
        const LanguagePair &pair, const QStringList &segments, const TranslateControl &control) override;

    // Stops every engine at once: requests in flight end, every call returns Cancelled.
    void cancel();
    bool cancelled() const { return m_cancelled; }

    int slotCount() const { return m_slotCount; }
    QList<MemberStatus> status() const;
    // Segments translated by all engines so far.
    qint64 segmentsDone() const { return m_segmentsDone; }

    // Told when an engine leaves the pool or comes back; called from the
    // slots' threads.
    void setEventSink(std::function<void(const QString &event)> sink);

private:
    struct Call;
    struct Piece;
    struct Member;

    void runSlot(int member);
    // With m_lock held: the first waiting piece member m may take, or nullptr.
    std::shared_ptr<Piece> takePiece(int m);
    bool mayTake(const Piece &piece, int m) const;
    void finishPiece(const std::shared_ptr<Piece> &piece, int m, Result<QStringList> result);
    void takeOut(int m, const QString &why, std::unique_lock<std::mutex> &lock);
    void failCall(Call &call, Error error);
    void dropQueued(Call &call);
    void tell(const QString &event, std::unique_lock<std::mutex> &lock);
    qint64 nowMs() const;

    PoolOptions m_options;
    PoolEngineMaker m_maker;
    std::vector<std::unique_ptr<Member>> m_members;
    // Qt threads: the engines' network and processes need an event dispatcher.
    std::vector<std::unique_ptr<QThread>> m_threads;
    int m_slotCount = 0;

    mutable std::mutex m_lock;
    std::condition_variable m_work; // slots wait for pieces
    std::condition_variable m_finished; // callers wait for their pieces
    std::deque<std::shared_ptr<Piece>> m_queue;
    std::atomic<bool> m_cancelled { false };
    bool m_stopping = false;
    std::atomic<qint64> m_segmentsDone { 0 };
    std::function<void(const QString &)> m_eventSink;
};

} // namespace Dravik::Zelmar
