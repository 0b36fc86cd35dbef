/*
 * Caches translated segments in SQLite, keyed by engine, source language, target language and
 * text, and keeps running per-pair counters of translations, segments and bytes. The SQLite
 * library is loaded on the first open, through function pointers held in a process-wide table.
 * Each public operation runs inside guarded: guarded opens the database on demand, and when the
 * file is found damaged it moves the file aside, starts an empty one and runs the operation once
 * more. The object owns the single connection m_db, which only open and recreate set and which the
 * destructor closes. Prepared statements are finalised by a unique_ptr.
 */
#include "engine/translationmemory.h"

#include "engine/lazylibrary.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <memory>

namespace Dravik::Zelmar {

namespace {

// SQLite is opened with the first translation memory, not at program start.
struct SqliteLibrary
{
    // Each member has the exact type of the SQLite function of the same name, so calls through it
    // are type-checked. All of them stay null until the library is loaded.
    decltype(&::sqlite3_bind_int64) sqlite3_bind_int64 = nullptr;
    decltype(&::sqlite3_bind_text) sqlite3_bind_text = nullptr;
    decltype(&::sqlite3_busy_timeout) sqlite3_busy_timeout = nullptr;
    decltype(&::sqlite3_close) sqlite3_close = nullptr;
    decltype(&::sqlite3_column_bytes) sqlite3_column_bytes = nullptr;
    decltype(&::sqlite3_column_int64) sqlite3_column_int64 = nullptr;
    decltype(&::sqlite3_column_text) sqlite3_column_text = nullptr;
    decltype(&::sqlite3_errmsg) sqlite3_errmsg = nullptr;
    decltype(&::sqlite3_exec) sqlite3_exec = nullptr;
    decltype(&::sqlite3_extended_errcode) sqlite3_extended_errcode = nullptr;
    decltype(&::sqlite3_finalize) sqlite3_finalize = nullptr;
    decltype(&::sqlite3_open_v2) sqlite3_open_v2 = nullptr;
    decltype(&::sqlite3_prepare_v2) sqlite3_prepare_v2 = nullptr;
    decltype(&::sqlite3_reset) sqlite3_reset = nullptr;
    decltype(&::sqlite3_step) sqlite3_step = nullptr;
};

const SqliteLibrary *sqliteLibrary(QString *why)
{
    static SqliteLibrary library;
    static QString failure;
    // These function-local statics make the load happen once per process. A failure is remembered,
    // and every later call returns the same failure without trying again.
    static const bool opened = openLazyLibrary(DRAVIK_SQLITE_LIBRARY,
        {
            DRAVIK_LAZY_SYMBOL(library, sqlite3_bind_int64),
            DRAVIK_LAZY_SYMBOL(library, sqlite3_bind_text),
            DRAVIK_LAZY_SYMBOL(library, sqlite3_busy_timeout),
            DRAVIK_LAZY_SYMBOL(library, sqlite3_close),
            DRAVIK_LAZY_SYMBOL(library, sqlite3_column_bytes),
            DRAVIK_LAZY_SYMBOL(library, sqlite3_column_int64),
            DRAVIK_LAZY_SYMBOL(library, sqlite3_column_text),
            DRAVIK_LAZY_SYMBOL(library, sqlite3_errmsg),
            DRAVIK_LAZY_SYMBOL(library, sqlite3_exec),
            DRAVIK_LAZY_SYMBOL(library, sqlite3_extended_errcode),
            DRAVIK_LAZY_SYMBOL(library, sqlite3_finalize),
            DRAVIK_LAZY_SYMBOL(library, sqlite3_open_v2),
            DRAVIK_LAZY_SYMBOL(library, sqlite3_prepare_v2),
            DRAVIK_LAZY_SYMBOL(library, sqlite3_reset),
            DRAVIK_LAZY_SYMBOL(library, sqlite3_step),
        },
        &failure);
    if (!opened && why)
        *why = failure;
    return opened ? &library : nullptr;
}

// Every call but the first open comes after an open that found the library.
const SqliteLibrary &sqlite()
{
    return *sqliteLibrary(nullptr);
}

struct StatementDeleter
{
    // unique_ptr calls the deleter only for a non-null pointer, so finalize runs only on
    // statements that were actually prepared.
    void operator()(sqlite3_stmt *statement) const { sqlite().sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

void bindText(sqlite3_stmt *statement, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because utf8 is
    // destroyed when this function returns.
    sqlite().sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

QString columnText(sqlite3_stmt *statement, int column)
{
    const auto *data = reinterpret_cast<const char *>(sqlite().sqlite3_column_text(statement, column));
    // Taking the byte count after the text pointer gives the UTF-8 length, so the text is not cut
    // at an embedded NUL. A NULL column gives a null pointer and 0 bytes, which becomes "".
    return QString::fromUtf8(data, sqlite().sqlite3_column_bytes(statement, column));
}

// The segments key lets INSERT OR REPLACE in store overwrite an earlier translation, and the
// statistics key is the conflict target of the upsert in addStatistics. IF NOT EXISTS makes
// running this script on every open harmless.
const char *const kSchema = R"(
CREATE TABLE IF NOT EXISTS segments (
  engine TEXT NOT NULL, source TEXT NOT NULL, target TEXT NOT NULL,
  text TEXT NOT NULL, translation TEXT NOT NULL, updated_ms INTEGER NOT NULL,
  PRIMARY KEY (engine, source, target, text)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS statistics (
  engine TEXT NOT NULL, source TEXT NOT NULL, target TEXT NOT NULL,
  translations INTEGER NOT NULL DEFAULT 0, segments INTEGER NOT NULL DEFAULT 0,
  bytes INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (engine, source, target));
)";

} // namespace

// Only the path is stored here; no file is touched until the first operation.
TranslationMemory::TranslationMemory(QString path)
    : m_path(std::move(path))
{
}

TranslationMemory::~TranslationMemory()
{
    if (m_db)
        sqlite().sqlite3_close(m_db);
}

bool TranslationMemory::damaged(int code) const
{
    // The low byte of an extended result code is its primary code, so every corruption variant
    // counts. Both a corrupt file and a file that is not a database lead guarded to recreate it.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

Error TranslationMemory::sqliteError(const QString &what) const
{
    const QString detail
        = m_db ? QString::fromUtf8(sqlite().sqlite3_errmsg(m_db)) : QStringLiteral("no database");
    // Without a handle, the code falls back to SQLITE_ERROR, which classifies as Unreadable.
    const int code = m_db ? sqlite().sqlite3_extended_errcode(m_db) : SQLITE_ERROR;
    Error::Code kind = Error::Unreadable;
    // Damaged takes precedence, then lock contention as Busy, then full, read-only or unopenable
    // files as Unwritable; everything else is Unreadable.
    if (damaged(code))
        kind = Error::Damaged;
    else if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
        kind = Error::Busy;
    else if ((code & 0xff) == SQLITE_FULL || (code & 0xff) == SQLITE_READONLY
        || (code & 0xff) == SQLITE_CANTOPEN)
        kind = Error::Unwritable;
    return makeError(kind, QStringLiteral("Translation memory %1: %2 (%3)").arg(what, detail, m_path));
}

Status TranslationMemory::open()
{
    if (m_db)
        return Done {};
    QString why;
    // A missing library is reported as EngineMissing before any folder or file is created.
    if (!sqliteLibrary(&why))
        return makeError(Error::EngineMissing, QStringLiteral("Translation memory: %1").arg(why));
    // The parent folder is created first so that SQLITE_OPEN_CREATE can make the file.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // NOMUTEX gives the connection no lock of its own, so one TranslationMemory must be used from
    // one thread at a time.
    if (sqlite().sqlite3_open_v2(QFile::encodeName(m_path).constData(), &m_db,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        const Error error = sqliteError(QStringLiteral("cannot open"));
        // open_v2 can hand back a handle even when it fails, so the handle is closed before m_db
        // is cleared.
        sqlite().sqlite3_close(m_db);
        m_db = nullptr;
        return error;
    }
    // Waits up to 3000 ms for a lock held by another connection before a call fails with
    // SQLITE_BUSY.
    sqlite().sqlite3_busy_timeout(m_db, 3000);
    const Status schema = createSchema();
    // A damaged file is replaced right away. Any other schema failure closes the connection with
    // m_db left null, so the next operation tries to open it again.
    if (!schema && schema.errorCode() == Error::Damaged)
        return recreate(schema.errorMessage());
    if (!schema) {
        sqlite().sqlite3_close(m_db);
        m_db = nullptr;
    }
    return schema;
}

Status TranslationMemory::createSchema()
{
    // quick_check reads every page once; a cache of a season of subtitles takes milliseconds.
    Statement check;
    sqlite3_stmt *raw = nullptr;
    if (sqlite().sqlite3_prepare_v2(m_db, "PRAGMA quick_check", -1, &raw, nullptr) != SQLITE_OK)
        return sqliteError(QStringLiteral("cannot read"));
    check.reset(raw);
    const int step = sqlite().sqlite3_step(raw);
    // An intact database returns a single "ok" row; otherwise the first row describes a problem
    // and becomes the error text.
    if (step == SQLITE_ROW && columnText(raw, 0) != QLatin1String("ok"))
        return makeError(
            Error::Damaged, QStringLiteral("Translation memory damaged: %1").arg(columnText(raw, 0)));
    if (step != SQLITE_ROW && step != SQLITE_DONE)
        return sqliteError(QStringLiteral("cannot read"));
    // The check is finalised so that no statement of this connection is still open when the
    // journal mode is changed.
    check.reset();
    // WAL lets readers go on while another connection writes, and it keeps the -wal and -shm files
    // beside the database.
    if (sqlite().sqlite3_exec(
            m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr)
        != SQLITE_OK)
        return sqliteError(QStringLiteral("cannot set up"));
    if (sqlite().sqlite3_exec(m_db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
        return sqliteError(QStringLiteral("cannot create its tables"));
    return Done {};
}

Status TranslationMemory::recreate(const QString &why)
{
    if (m_db) {
        sqlite().sqlite3_close(m_db);
        m_db = nullptr;
    }
    // The old file gets a name made distinct by the current epoch milliseconds, for example
    // memory.db.damaged-<ms>.
    const QString aside
        = m_path + QStringLiteral(".damaged-") + QString::number(QDateTime::currentMSecsSinceEpoch());
    // If the rename fails, nothing is deleted and the error stays Damaged.
    if (!QFile::rename(m_path, aside))
        return makeError(
            Error::Damaged, QStringLiteral("%1; it could not be moved aside to %2").arg(why, aside));
    // The old write-ahead log and shared-memory files are removed so that the new database does
    // not take them up.
    for (const char *suffix : { "-wal", "-shm" })
        QFile::remove(m_path + QLatin1String(suffix));
    // The note is set before reopening, so it remains even if reopening fails.
    m_note
        = QStringLiteral("The translation memory was damaged and has been started anew; the old file is %1")
              .arg(aside);
    if (sqlite().sqlite3_open_v2(QFile::encodeName(m_path).constData(), &m_db,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        const Error error = sqliteError(QStringLiteral("cannot create"));
        sqlite().sqlite3_close(m_db);
        m_db = nullptr;
        return error;
    }
    sqlite().sqlite3_busy_timeout(m_db, 3000);
    const Status schema = createSchema();
    // No further recreate happens here: a second Damaged result from createSchema is returned as
    // it is.
    if (!schema) {
        sqlite().sqlite3_close(m_db);
        m_db = nullptr;
    }
    return schema;
}

// The return type is whatever the operation returns. Errors other than Damaged pass through
// unchanged, and a Damaged result from the retry is returned without another recreate. Example: a
// lookup hitting SQLITE_CORRUPT moves the file aside, opens an empty database and reruns the
// lookup, which then finds nothing.
template <typename F> auto TranslationMemory::guarded(F operation) -> decltype(operation())
{
    if (!m_db) {
        const Status opened = open();
        if (!opened)
            return opened.error();
    }
    auto result = operation();
    if (!result && result.errorCode() == Error::Damaged) {
        const Status again = recreate(result.errorMessage());
        if (!again)
            return again.error();
        result = operation();
    }
    return result;
}

Result<QHash<QString, QString>> TranslationMemory::lookup(
    const QString &engine, const QString &source, const QString &target, const QStringList &texts)
{
    return guarded([&]() -> Result<QHash<QString, QString>> {
        sqlite3_stmt *raw = nullptr;
        // One statement serves every text: parameters 1 to 3 are bound once and parameter 4 is
        // bound per text.
        if (sqlite().sqlite3_prepare_v2(m_db,
                "SELECT translation FROM segments WHERE engine=?1 AND source=?2 AND target=?3 AND text=?4",
                -1, &raw, nullptr)
            != SQLITE_OK)
            return sqliteError(QStringLiteral("cannot look up"));
        Statement statement(raw);
        bindText(raw, 1, engine);
        bindText(raw, 2, source);
        bindText(raw, 3, target);
        QHash<QString, QString> found;
        // An explicit transaction makes all the reads see one snapshot and take the file lock
        // once, not once per text.
        sqlite().sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
        for (const QString &text : texts) {
            bindText(raw, 4, text);
            const int step = sqlite().sqlite3_step(raw);
            if (step == SQLITE_ROW) {
                // Texts with no stored row are simply absent from the hash; duplicate texts share
                // one entry.
                found.insert(text, columnText(raw, 0));
            } else if (step != SQLITE_DONE) {
                const Error error = sqliteError(QStringLiteral("cannot look up"));
                sqlite().sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
                return error;
            }
            // reset keeps the earlier bindings, which is why only parameter 4 is bound again on
            // the next pass.
            sqlite().sqlite3_reset(raw);
        }
        sqlite().sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        return found;
    });
}

Status TranslationMemory::store(const QString &engine, const QString &source, const QString &target,
    const QList<QPair<QString, QString>> &translations)
{
    return guarded([&]() -> Status {
        // IMMEDIATE takes the write lock at the start, so any wait for another writer happens
        // here, before any row is written.
        if (sqlite().sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return sqliteError(QStringLiteral("cannot write"));
        sqlite3_stmt *raw = nullptr;
        if (sqlite().sqlite3_prepare_v2(m_db,
                "INSERT OR REPLACE INTO segments (engine, source, target, text, translation, updated_ms) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                -1, &raw, nullptr)
            != SQLITE_OK) {
            const Error error = sqliteError(QStringLiteral("cannot write"));
            sqlite().sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            return error;
        }
        Statement statement(raw);
        bindText(raw, 1, engine);
        bindText(raw, 2, source);
        bindText(raw, 3, target);
        // The whole batch shares one timestamp, bound once.
        sqlite().sqlite3_bind_int64(raw, 6, QDateTime::currentMSecsSinceEpoch());
        for (const auto &[text, translation] : translations) {
            bindText(raw, 4, text);
            bindText(raw, 5, translation);
            if (sqlite().sqlite3_step(raw) != SQLITE_DONE) {
                const Error error = sqliteError(QStringLiteral("cannot write"));
                // The statement is finalised before ROLLBACK so that no statement of this
                // connection is still pending.
                statement.reset();
                sqlite().sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
                return error;
            }
            sqlite().sqlite3_reset(raw);
        }
        statement.reset();
        // A failed COMMIT is rolled back so that the connection is not left inside an open
        // transaction.
        if (sqlite().sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            const Error error = sqliteError(QStringLiteral("cannot write"));
            sqlite().sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            return error;
        }
        return Done {};
    });
}

Status TranslationMemory::addStatistics(
    const QString &engine, const QString &source, const QString &target, qint64 segments, qint64 bytes)
{
    return guarded([&]() -> Status {
        sqlite3_stmt *raw = nullptr;
        // The first call for a pair inserts translations = 1. Later calls add 1, plus the given
        // segments and bytes: calls with (10, 500) and then (4, 120) leave 2, 14 and 620. ?4 and
        // ?5 each serve both clauses.
        if (sqlite().sqlite3_prepare_v2(m_db,
                "INSERT INTO statistics (engine, source, target, translations, segments, bytes) "
                "VALUES (?1, ?2, ?3, 1, ?4, ?5) ON CONFLICT (engine, source, target) DO UPDATE SET "
                "translations = translations + 1, segments = segments + ?4, bytes = bytes + ?5",
                -1, &raw, nullptr)
            != SQLITE_OK)
            return sqliteError(QStringLiteral("cannot count"));
        Statement statement(raw);
        bindText(raw, 1, engine);
        bindText(raw, 2, source);
        bindText(raw, 3, target);
        sqlite().sqlite3_bind_int64(raw, 4, segments);
        sqlite().sqlite3_bind_int64(raw, 5, bytes);
        // No explicit transaction is used, so this single statement commits on its own.
        if (sqlite().sqlite3_step(raw) != SQLITE_DONE)
            return sqliteError(QStringLiteral("cannot count"));
        return Done {};
    });
}

Result<QList<TranslationStatistics>> TranslationMemory::statistics()
{
    return guarded([&]() -> Result<QList<TranslationStatistics>> {
        sqlite3_stmt *raw = nullptr;
        if (sqlite().sqlite3_prepare_v2(m_db,
                "SELECT engine, source, target, translations, segments, bytes FROM statistics "
                "ORDER BY engine, source, target",
                -1, &raw, nullptr)
            != SQLITE_OK)
            return sqliteError(QStringLiteral("cannot read the statistics"));
        Statement statement(raw);
        QList<TranslationStatistics> rows;
        int step = SQLITE_ROW;
        // Steps until SQLite reports something other than a row. DONE means every row was read;
        // any other code discards the rows collected so far and returns an error.
        while ((step = sqlite().sqlite3_step(raw)) == SQLITE_ROW) {
            // The columns are taken in SELECT order and fill TranslationStatistics field by field.
            rows.append({ columnText(raw, 0), columnText(raw, 1), columnText(raw, 2),
                sqlite().sqlite3_column_int64(raw, 3), sqlite().sqlite3_column_int64(raw, 4),
                sqlite().sqlite3_column_int64(raw, 5) });
        }
        if (step != SQLITE_DONE)
            return sqliteError(QStringLiteral("cannot read the statistics"));
        return rows;
    });
}

Result<qint64> TranslationMemory::size()
{
    return guarded([&]() -> Result<qint64> {
        sqlite3_stmt *raw = nullptr;
        if (sqlite().sqlite3_prepare_v2(m_db, "SELECT count(*) FROM segments", -1, &raw, nullptr)
            != SQLITE_OK)
            return sqliteError(QStringLiteral("cannot count"));
        Statement statement(raw);
        // count(*) yields exactly one row whenever the query succeeds, so anything else is an
        // error.
        if (sqlite().sqlite3_step(raw) != SQLITE_ROW)
            return sqliteError(QStringLiteral("cannot count"));
        return qint64(sqlite().sqlite3_column_int64(raw, 0));
    });
}

} // namespace Dravik::Zelmar
