/*
 * Spreads translation requests over pool members, each running one thread per slot with its own
 * engine. translate() cuts a call's segments into pieces and queues them, then polls until every
 * piece is answered, failed or dropped. Slot threads take pieces from the shared queue and
 * translate them unlocked. finishPiece then files each result, moves a faulted piece to another
 * member, or fails the call. A member that faults leaves the pool, and its slots probe it after
 * growing pauses until it works again. All shared state sits under m_lock, and the sink is called
 * only with that lock released.
 */
#include "engine/pool/enginepool.h"

#include "engine/engines/enginefactory.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>

namespace Dravik::Zelmar {

namespace {

// How often a waiting caller looks at its cancel flag and reports progress.
constexpr int callerPollMs = 50;

// Failures that say the engine is unwell rather than that the request was
// wrong: such an engine leaves the pool until it answers again.
bool isFault(Error::Code code)
{
    // Codes outside this set, such as a pair the engine lacks, fail the whole call at once instead
    // of moving the piece.
    return code == Error::Network || code == Error::Timeout || code == Error::Server
        || code == Error::EngineMissing || code == Error::Busy;
}

std::chrono::milliseconds ms(qint64 value)
{
    // Clamps a negative value to zero, so a deadline already past gives an immediate wait instead
    // of a negative duration.
    return std::chrono::milliseconds(std::max<qint64>(0, value));
}

} // namespace

// One translate() call. It lives on the caller's stack; slots reach it through its pieces. The
// caller returns only once open is 0, when no piece is still being handled.
struct EnginePool::Call
{
    LanguagePair pair;
    QStringList segments;
    QList<std::optional<QStringList>> results; // per piece
    QList<int> done; // segments answered so far, per piece
    // Each piece lowers this exactly once: on success, on failure, or when dropQueued removes it
    // from the queue.
    int open = 0; // pieces not yet answered, failed or dropped
    std::optional<Error> failure;
    std::atomic<bool> stopped { false }; // failed or cancelled: its requests end
    QList<QStringList> notes; // per piece, so that they read in the order of the text
};

// A run of segments [first, first + count) of one call, shared between the queue and the slot that
// holds it.
struct EnginePool::Piece
{
    Call *call = nullptr;
    int index = 0;
    int first = 0;
    int count = 0;
    bool alone = true; // the call's only piece
    // Indices of members this piece failed on; mayTake excludes them. moves counts re-queues,
    // capped by maxMoves.
    std::set<int> failedOn; // members
    int moves = 0;
    QStringList errors;

    // "segments 1001-2000 of 2400: " for logs, "" for a call's only piece.
    QString range() const
    {
        if (alone)
            return {};
        // Example: the third piece of 2400 segments, first 2000 and count 400, reads "segments
        // 2001-2400 of 2400: ".
        return QStringLiteral("segments %1-%2 of %3: ")
            .arg(first + 1)
            .arg(first + count)
            .arg(call->segments.size());
    }
};

// State of one member, shared by all its slot threads under m_lock. checking marks one slot
// probing it while the others wait. retryAt is a steady-clock time in ms. lastPair is the pair
// used for the probe.
struct EnginePool::Member
{
    PoolMember config;
    int busy = 0;
    bool inPool = true;
    bool checking = false;
    qint64 retryAt = 0;
    int pauseMs = 0;
    std::optional<LanguagePair> lastPair;
    qint64 segments = 0;
    QString lastError;
};

EnginePool::EnginePool(QList<PoolMember> members, PoolOptions options, PoolEngineMaker maker)
    : m_options(std::move(options))
    , m_maker(std::move(maker))
{
    if (!m_maker)
        m_maker = [](const PoolMember &member, const EngineSettings &settings) {
            return createEngine(member.kind, settings);
        };
    // A pieceSegments of 0 would make translate()'s cutting loop never advance.
    m_options.maxMoves = std::max(0, m_options.maxMoves);
    m_options.pieceSegments = std::max(1, m_options.pieceSegments);
    for (const PoolMember &config : members) {
        auto member = std::make_unique<Member>();
        member->config = config;
        member->config.slotCount = std::max(1, config.slotCount);
        member->pauseMs = m_options.firstPauseMs;
        m_slotCount += member->config.slotCount;
        m_members.push_back(std::move(member));
    }
    for (int m = 0; m < int(m_members.size()); ++m) {
        // One thread per slot. m is captured as an index, so each slot reaches its member through
        // m_members.
        for (int s = 0; s < m_members.at(m)->config.slotCount; ++s)
            m_threads.emplace_back(QThread::create([this, m] { runSlot(m); }));
    }
    // Threads start only after every member is built, so no runSlot sees m_members half filled.
    for (const auto &thread : m_threads)
        thread->start();
}

EnginePool::~EnginePool()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopping = true;
        // Setting cancelled makes engine requests in flight end through control.cancelled, so each
        // slot can reach its loop test and exit before wait() below.
        m_cancelled = true;
    }
    m_work.notify_all();
    m_finished.notify_all();
    for (const auto &thread : m_threads)
        thread->wait();
}

QString EnginePool::name() const
{
    QStringList kinds;
    for (const auto &member : m_members) {
        if (!kinds.contains(member->config.kind))
            kinds << member->config.kind;
    }
    // Sorting keeps the name independent of member order: apy and apertium members give
    // "apertium+apy".
    std::sort(kinds.begin(), kinds.end());
    return kinds.isEmpty() ? QStringLiteral("pool") : kinds.join(QLatin1Char('+'));
}

Result<QList<LanguagePair>> EnginePool::pairs()
{
    if (m_members.empty())
        return makeError(Error::EngineMissing, QStringLiteral("the engine pool has no engine"));
    // Asked seldom: an engine of the first member made for the question in this thread.
    EngineSettings settings = m_options.engine;
    const PoolMember &first = m_members.front()->config;
    if (first.kind == QLatin1String("apy"))
        settings.apyUrl = first.url;
    else if (first.kind == QLatin1String("libretranslate"))
        settings.libreTranslateUrl = first.url;
    // A fresh engine made here in the calling thread, not a slot's engine, and freed on return.
    auto engine = m_maker(first, settings);
    if (!engine)
        return engine.error();
    return engine.value()->pairs();
}

void EnginePool::setEventSink(std::function<void(const QString &)> sink)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_eventSink = std::move(sink);
}

void EnginePool::cancel()
{
    m_cancelled = true;
    // Notifying under the lock means a waiter that has checked its condition but not yet begun
    // waiting cannot miss the wake-up.
    std::lock_guard<std::mutex> lock(m_lock);
    m_work.notify_all();
    m_finished.notify_all();
}

QList<EnginePool::MemberStatus> EnginePool::status() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    QList<MemberStatus> list;
    for (const auto &member : m_members)
        list << MemberStatus { member->config.label(), member->config.slotCount, member->busy, member->inPool,
            member->segments, member->lastError };
    return list;
}

qint64 EnginePool::nowMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void EnginePool::tell(const QString &event, std::unique_lock<std::mutex> &lock)
{
    // The sink may take locks of its own (a printer's): never call it with ours held.
    const auto sink = m_eventSink;
    if (!sink)
        return;
    lock.unlock();
    sink(event);
    lock.lock();
}

bool EnginePool::mayTake(const Piece &piece, int m) const
{
    return !piece.failedOn.count(m);
}

std::shared_ptr<EnginePool::Piece> EnginePool::takePiece(int m)
{
    // Front first, skipping pieces this member already failed on; re-queued pieces sit at the
    // front.
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        if (mayTake(**it, m)) {
            std::shared_ptr<Piece> piece = *it;
            m_queue.erase(it);
            return piece;
        }
    }
    return nullptr;
}

void EnginePool::dropQueued(Call &call)
{
    const auto before = m_queue.size();
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                      [&](const std::shared_ptr<Piece> &piece) { return piece->call == &call; }),
        m_queue.end());
    // Only queued pieces are subtracted; pieces held by slots stay counted until finishPiece sees
    // them.
    call.open -= int(before - m_queue.size());
}

void EnginePool::failCall(Call &call, Error error)
{
    // The first failure wins; later reasons are only noted.
    if (!call.failure)
        call.failure = std::move(error);
    call.stopped = true;
    dropQueued(call);
    m_finished.notify_all();
}

void EnginePool::takeOut(int m, const QString &why, std::unique_lock<std::mutex> &lock)
{
    Member &member = *m_members.at(m);
    // lastError is updated even for a member already out, so status() shows the latest reason.
    member.lastError = why;
    if (!member.inPool)
        return;
    member.inPool = false;
    member.pauseMs = m_options.firstPauseMs;
    member.retryAt = nowMs() + member.pauseMs;
    // Waiting pieces that only this engine could still have taken fail now.
    QList<Call *> stranded;
    // A queued piece is stranded when every in-pool member has already failed on it. Its whole
    // call then fails.
    for (const auto &piece : m_queue) {
        bool anyone = false;
        for (int i = 0; i < int(m_members.size()); ++i)
            anyone = anyone || (m_members.at(i)->inPool && mayTake(*piece, i));
        if (!anyone && !stranded.contains(piece->call))
            stranded << piece->call;
    }
    for (Call *call : std::as_const(stranded))
        failCall(*call,
            makeError(Error::Network,
                QStringLiteral("no engine is left in the pool to translate it (%1: %2)")
                    .arg(member.config.label(), why)));
    tell(QStringLiteral("%1 is out of the pool: %2; checked again in %3 s")
             .arg(member.config.label(), why)
             .arg((member.pauseMs + 999) / 1000),
        lock);
}

void EnginePool::finishPiece(const std::shared_ptr<Piece> &piece, int m, Result<QStringList> result)
{
    Call &call = *piece->call;
    Member &member = *m_members.at(m);
    // Example: 998 results for a piece of 1000 becomes a Server error, which isFault counts, so
    // the piece moves and the member leaves.
    if (result && result->size() != piece->count)
        result = makeError(Error::Server,
            QStringLiteral("%1 returned %2 of %3 pieces of text")
                .arg(member.config.label())
                .arg(result->size())
                .arg(piece->count));
    if (result) {
        call.results[piece->index] = std::move(result).value();
        call.done[piece->index] = piece->count;
        member.segments += piece->count;
        m_segmentsDone += piece->count;
        call.notes[piece->index]
            << QStringLiteral("%1translated through %2").arg(piece->range(), member.config.label());
        --call.open;
        m_finished.notify_all();
        return;
    }
    const Error error = result.error();
    // Another piece failed or the pool was cancelled while this one ran. It is only counted off,
    // and the call gets a Cancelled failure if it has none yet.
    if (call.stopped || m_cancelled || error.code == Error::Cancelled) {
        // The call ended meanwhile (cancelled, or another piece failed): nothing to move.
        if (!call.failure)
            call.failure = makeError(Error::Cancelled, QStringLiteral("the translation was cancelled"));
        --call.open;
        m_finished.notify_all();
        return;
    }
    if (!isFault(error.code)) {
        // A request the engine refuses (a pair it lacks) is not the engine's fault: told as it is.
        call.notes[piece->index] << QStringLiteral("%1%2 refused it: %3")
                                        .arg(piece->range(), member.config.label(), error.message);
        --call.open;
        failCall(call, error);
        return;
    }
    piece->errors << QStringLiteral("%1: %2").arg(member.config.label(), error.message);
    piece->failedOn.insert(m);
    // The caller holds m_lock with no lock object. relock lets takeOut and tell unlock around the
    // sink, and release() at the end leaves the mutex held for the caller.
    std::unique_lock<std::mutex> relock(m_lock, std::adopt_lock);
    bool anyone = false;
    // Only other in-pool members this piece has not failed on count. m itself is excluded because
    // it is about to be taken out.
    for (int i = 0; i < int(m_members.size()); ++i)
        anyone = anyone || (i != m && m_members.at(i)->inPool && mayTake(*piece, i));
    // With maxMoves 2, a piece is tried on at most three members before its call fails.
    if (piece->moves < m_options.maxMoves && anyone) {
        ++piece->moves;
        call.notes[piece->index] << QStringLiteral(
            "%1%2 failed (%3); moved to another engine, retry %4 of %5")
                                        .arg(piece->range(), member.config.label(), error.message)
                                        .arg(piece->moves)
                                        .arg(m_options.maxMoves);
        // First in line: it has waited longest.
        m_queue.push_front(piece);
        m_work.notify_all();
    } else {
        call.notes[piece->index]
            << QStringLiteral("%1%2 failed (%3)").arg(piece->range(), member.config.label(), error.message);
        --call.open;
        failCall(call,
            makeError(error.code,
                QStringLiteral("%1every engine it went to failed: %2")
                    .arg(piece->range(), piece->errors.join(QStringLiteral("; ")))));
    }
    // Runs after the piece is re-queued or given up, so takeOut's stranded check sees the queue as
    // it now is.
    takeOut(m, error.message, relock);
    relock.release();
}

void EnginePool::runSlot(int m)
{
    Member &member = *m_members.at(m);
    EngineSettings settings = m_options.engine;
    // A member's own timeout overrides the pool default only when set.
    if (member.config.timeoutMs > 0)
        settings.requestTimeoutMs = member.config.timeoutMs;
    if (member.config.kind == QLatin1String("apy"))
        settings.apyUrl = member.config.url;
    else if (member.config.kind == QLatin1String("libretranslate"))
        settings.libreTranslateUrl = member.config.url;

    // The engine lives and works in this thread only.
    std::unique_ptr<TranslationEngine> engine;
    QString makeProblem;
    // Kept as a lambda so that a health check can retry making an engine whose first making
    // failed.
    const auto make = [&] {
        auto made = m_maker(member.config, settings);
        if (made)
            engine = std::move(made).value();
        else
            makeProblem = made.errorMessage();
    };
    make();

    std::unique_lock<std::mutex> lock(m_lock);
    if (!engine)
        takeOut(m, makeProblem, lock);
    while (!m_stopping) {
        if (!member.inPool) {
            // Another slot of this member is probing; its result wakes this one through m_work.
            if (member.checking) {
                m_work.wait(lock);
                continue;
            }
            const qint64 wait = member.retryAt - nowMs();
            if (wait > 0) {
                // wait_for also wakes on notify; the loop then recomputes the remaining wait.
                m_work.wait_for(lock, ms(wait));
                continue;
            }
            // A small translation tells whether the engine works again.
            member.checking = true;
            const std::optional<LanguagePair> pair = member.lastPair;
            lock.unlock();
            if (!engine)
                make();
            // Stays an error when the engine still cannot be made, with the maker's reason.
            Status healthy = makeError(Error::EngineMissing, makeProblem);
            if (engine) {
                TranslateControl control;
                control.cancelled = [this] { return m_cancelled.load(); };
                if (pair) {
                    // Probes with the pair last worked on: a single segment must come back as
                    // exactly one.
                    auto probe = engine->translate(*pair, { QStringLiteral("Hello") }, control);
                    healthy = probe ? (probe->size() == 1
                                      ? Status(Done {})
                                      : makeError(Error::Server, QStringLiteral("the check came back wrong")))
                                    : Status(probe.error());
                } else {
                    // Before any piece was taken there is no pair to probe, so listing the pairs
                    // serves as the check.
                    auto listed = engine->pairs();
                    healthy = listed ? Status(Done {}) : Status(listed.error());
                }
            }
            lock.lock();
            member.checking = false;
            if (healthy) {
                member.inPool = true;
                member.pauseMs = m_options.firstPauseMs;
                m_work.notify_all();
                tell(QStringLiteral("%1 is back in the pool").arg(member.config.label()), lock);
            } else {
                member.lastError = healthy.errorMessage();
                // Doubling from firstPauseMs 1000 gives 2000, 4000 … 32000, then 60000 once 64000
                // passes longestPauseMs.
                member.pauseMs = std::min(member.pauseMs * 2, m_options.longestPauseMs);
                member.retryAt = nowMs() + member.pauseMs;
                // Wakes this member's other slots waiting while checking was set.
                m_work.notify_all();
                tell(QStringLiteral("%1 is still out of the pool: %2; checked again in %3 s")
                         .arg(member.config.label(), healthy.errorMessage())
                         .arg((member.pauseMs + 999) / 1000),
                    lock);
            }
            continue;
        }
        std::shared_ptr<Piece> piece = takePiece(m);
        if (!piece) {
            m_work.wait(lock);
            continue;
        }
        Call &call = *piece->call;
        ++member.busy;
        member.lastPair = call.pair;
        // Copied under the lock because the engine then runs with the lock released.
        const QStringList part = call.segments.mid(piece->first, piece->count);
        const LanguagePair pair = call.pair;
        lock.unlock();
        TranslateControl control;
        // Ends the engine's request when the pool is cancelled or another piece has failed the
        // call.
        control.cancelled = [this, &call] { return m_cancelled.load() || call.stopped.load(); };
        control.progress = [this, &call, &piece](int done, int) {
            std::lock_guard<std::mutex> guard(m_lock);
            // Clamped to the piece's size; the caller sums done over all pieces for its progress.
            call.done[piece->index] = std::min(done, piece->count);
        };
        Result<QStringList> result = engine
            ? engine->translate(pair, part, control)
            : Result<QStringList>(makeError(Error::EngineMissing, makeProblem));
        lock.lock();
        --member.busy;
        // Hands the held mutex to finishPiece, which returns with it still held; the next line
        // adopts it again.
        lock.release();
        finishPiece(piece, m, std::move(result));
        lock = std::unique_lock<std::mutex>(m_lock, std::adopt_lock);
    }
    lock.unlock();
    // The engine is destroyed in the thread it was made and used in.
    engine.reset();
}

Result<QStringList> EnginePool::translate(
    const LanguagePair &pair, const QStringList &segments, const TranslateControl &control)
{
    if (segments.isEmpty())
        return QStringList();
    if (m_cancelled)
        return makeError(Error::Cancelled, QStringLiteral("the translation was cancelled"));

    Call call;
    call.pair = pair;
    call.segments = segments;
    const int total = int(segments.size());
    // Example: 2400 segments with cutAbove 2000 and pieceSegments 1000 give pieces of 1000, 1000
    // and 400. 2000 segments stay one piece.
    const int pieceSize = total > m_options.cutAbove ? m_options.pieceSegments : total;
    QList<std::shared_ptr<Piece>> pieces;
    for (int first = 0; first < total; first += pieceSize) {
        auto piece = std::make_shared<Piece>();
        piece->call = &call;
        piece->index = int(pieces.size());
        piece->first = first;
        piece->count = std::min(pieceSize, total - first);
        pieces << piece;
    }
    for (auto &piece : pieces)
        piece->alone = pieces.size() == 1;
    call.results.resize(pieces.size());
    call.notes.resize(pieces.size());
    call.done.fill(0, pieces.size());

    std::unique_lock<std::mutex> lock(m_lock);
    if (m_members.empty())
        return makeError(Error::EngineMissing, QStringLiteral("the engine pool has no engine"));
    // Fails at once instead of queueing pieces that no member would take.
    if (std::none_of(m_members.begin(), m_members.end(), [](const auto &member) { return member->inPool; })) {
        QStringList reasons;
        for (const auto &member : m_members)
            reasons << QStringLiteral("%1: %2").arg(member->config.label(), member->lastError);
        return makeError(Error::Network,
            QStringLiteral("no engine is in the pool: %1").arg(reasons.join(QStringLiteral("; "))));
    }
    call.open = int(pieces.size());
    for (const auto &piece : pieces)
        m_queue.push_back(piece);
    m_work.notify_all();

    int reported = -1;
    while (call.open > 0) {
        // Polling, not only notification, lets the caller's own cancel flag and progress be looked
        // at every callerPollMs.
        m_finished.wait_for(lock, ms(callerPollMs));
        if (call.open == 0)
            break;
        int done = 0;
        for (int d : std::as_const(call.done))
            done += d;
        lock.unlock();
        // The caller's callbacks run without the pool lock, as they may be slow or take locks of
        // their own.
        const bool stop = m_cancelled || (control.cancelled && control.cancelled());
        if (done != reported && control.progress)
            control.progress(done, total);
        reported = done;
        lock.lock();
        if (stop && !call.stopped)
            failCall(call, makeError(Error::Cancelled, QStringLiteral("the translation was cancelled")));
    }
    QStringList notes;
    // Notes are joined per piece, so they read in text order whatever order the pieces finished
    // in.
    for (const QStringList &pieceNotes : std::as_const(call.notes))
        notes += pieceNotes;
    const std::optional<Error> failure = call.failure;
    lock.unlock();

    if (control.route) {
        for (const QString &note : notes)
            control.route(note);
    }
    if (failure)
        return *failure;
    QStringList joined;
    joined.reserve(total);
    // With no failure every piece went through the success path, so every result is set and the
    // pieces join in segment order.
    for (const auto &result : std::as_const(call.results))
        joined += *result;
    if (control.progress)
        control.progress(total, total);
    return joined;
}

} // namespace Dravik::Zelmar
