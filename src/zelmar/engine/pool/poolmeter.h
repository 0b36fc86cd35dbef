#pragma once

#include "engine/pool/enginepool.h"

#include <QElapsedTimer>
#include <QString>

#include <atomic>

namespace Dravik::Zelmar {

// How far a job on a pool is, as one line: files done of total, the engines'
// pace in entries a second, the time left, and (when asked) what each engine
// has in flight. The command line and the window show the same line.
class PoolMeter
{
public:
    PoolMeter(int files, const EnginePool &pool);

    // Safe to call from any thread.
    void fileDone() { ++m_done; }
    int filesDone() const { return m_done; }
    int files() const { return m_files; }
    // "12/200 files, 340 entries/s, 00:01:12 left | apy http://...: 2, apertium chain 1: out"
    QString line(bool engines) const;

private:
    int m_files;
    const EnginePool &m_pool;
    qint64 m_startSegments;
    std::atomic<int> m_done { 0 };
    QElapsedTimer m_clock;
};

} // namespace Dravik::Zelmar
