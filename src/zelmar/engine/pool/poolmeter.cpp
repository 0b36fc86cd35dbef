/*
 * Builds the one-line progress report for a job on an engine pool. The constructor starts a timer
 * and records the pool's segment count at that moment, so the pace covers only this job's work. An
 * atomic counter of finished files gives files done and the estimate of time left. When asked, the
 * pool's per-member status is appended.
 */
#include "engine/pool/poolmeter.h"

#include <QStringList>

#include <algorithm>

namespace Dravik::Zelmar {

namespace {

// "00:01:12"
QString clockText(qint64 ms)
{
    // Whole seconds split into hours, minutes and seconds, each padded to two digits: 72500 ms
    // gives 72 s, shown as "00:01:12". Hours are not wrapped at 24.
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

PoolMeter::PoolMeter(int files, const EnginePool &pool)
    : m_files(files)
    , m_pool(pool)
    , m_startSegments(pool.segmentsDone())
{
    m_clock.start();
}

QString PoolMeter::line(bool engines) const
{
    // Clamped to at least 1 ms, so the divisions below never divide by zero right after
    // construction.
    const qint64 elapsed = std::max<qint64>(1, m_clock.elapsed());
    // Read once, so the file count and the time-left estimate agree even if another thread
    // finishes a file in between.
    const int done = m_done;
    // Only segments done since this meter was made count. For example, 600 segments in 2000 ms
    // gives 300 entries a second.
    const qint64 perSecond = (m_pool.segmentsDone() - m_startSegments) * 1000 / elapsed;
    // Until the first file is done there is nothing to tell the time left by.
    const QString left = done > 0 ? clockText(elapsed * (m_files - done) / done) : QStringLiteral("--:--:--");
    QString text = QStringLiteral("%1/%2 files, %3 entries/s, %4 left")
                       .arg(done)
                       .arg(m_files)
                       .arg(perSecond)
                       .arg(left);
    if (engines) {
        QStringList flight;
        for (const EnginePool::MemberStatus &member : m_pool.status())
            flight << (member.inPool ? QStringLiteral("%1: %2").arg(member.label).arg(member.busy)
                                     : QStringLiteral("%1: out").arg(member.label));
        text += QStringLiteral(" | ") + flight.join(QStringLiteral(", "));
    }
    return text;
}

} // namespace Dravik::Zelmar
