#pragma once

#include "util/result.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace Dravik::Zelmar {

// Translation totals of one engine and language pair.
struct TranslationStatistics
{
    QString engine;
    QString source;
    QString target;
    qint64 translations = 0;
    qint64 segments = 0;
    qint64 bytes = 0;
};

// The translation memory: translated segments keyed by engine, language pair
// and source text, in one SQLite file that also keeps the statistics. A file
// that SQLite cannot read is moved aside and a new one started, so a damaged
// cache costs only speed.
class TranslationMemory
{
public:
    explicit TranslationMemory(QString path);
    ~TranslationMemory();
    TranslationMemory(const TranslationMemory &) = delete;
    TranslationMemory &operator=(const TranslationMemory &) = delete;

    // Opens (or creates) the file. A damaged file is renamed with a
    // ".damaged-<time>" suffix and replaced; note() then says so.
    Status open();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }
    // A one-line remark about the last open (a damaged file moved aside), or "".
    QString note() const { return m_note; }

    // The stored translations of those texts that have one.
    Result<QHash<QString, QString>> lookup(
        const QString &engine, const QString &source, const QString &target, const QStringList &texts);
    // Stores or replaces translations, in one transaction.
    Status store(const QString &engine, const QString &source, const QString &target,
        const QList<QPair<QString, QString>> &translations);
    Status addStatistics(
        const QString &engine, const QString &source, const QString &target, qint64 segments, qint64 bytes);
    Result<QList<TranslationStatistics>> statistics();
    // Number of stored segments.
    Result<qint64> size();

private:
    Status createSchema();
    Status recreate(const QString &why);
    // Runs an operation; a database found damaged on the way is recreated once.
    template <typename F> auto guarded(F operation) -> decltype(operation());
    Error sqliteError(const QString &what) const;
    bool damaged(int code) const;

    QString m_path;
    QString m_note;
    sqlite3 *m_db = nullptr;
};

} // namespace Dravik::Zelmar
