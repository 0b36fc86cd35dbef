#pragma once

#include "engine/engines/enginesettings.h"
#include "util/result.h"

#include <QList>
#include <QString>

#include <optional>

namespace Dravik::Zelmar {

// One engine of a pool: a warm local Apertium chain, or a translation server
// with the number of requests it takes at once.
struct PoolMember
{
    QString kind; // "apertium", "apy", "libretranslate"
    QString url; // servers only
    int slotCount = 1; // requests in flight at once
    int timeoutMs = 0; // a request that has not finished in this time fails; 0: the settings' own
    int number = 0; // local chains: 1, 2, ... to tell them apart

    // How logs and status lines name it: "apertium chain 2", "apy http://127.0.0.1:2737".
    QString label() const;
};

// Reads a server given on the command line: "apy=URL", "libretranslate=URL",
// each optionally followed by ",slots=N" (1 to 64) and ",timeout=S" (seconds,
// 1 to 3600). The address must be http or https. No API key is taken here:
// a key on a command line is readable by every user of the machine, so a
// LibreTranslate server gets the key kept in the desktop keyring.
Result<PoolMember> parseServerOption(const QString &text);

// N local chains, numbered from 1.
QList<PoolMember> localChains(int count);

// The local chains this machine's cores allow: one per core.
int defaultChainCount();

// The engines of a job: `chains` local chains (when not given: one per core
// with the Apertium engine and no server, else none) and the servers; with
// neither, the chosen server engine of the settings (`engine`, its address
// from `settings`) as the one member.
QList<PoolMember> jobEngines(std::optional<int> chains, const QList<PoolMember> &servers,
    const QString &engine, const EngineSettings &settings);

} // namespace Dravik::Zelmar
