#pragma once

#include "engine/engines/enginesettings.h"
#include "util/result.h"

#include <QString>
#include <QStringList>

#include <algorithm>

namespace Dravik::Zelmar {

// The component's translation settings: which engine and where its server
// is, in Translator.ini of the settings folder. The LibreTranslate API key
// lives in the desktop keyring only, never in that file or a log.
class TranslationOptions
{
public:
    explicit TranslationOptions(QString settingsFolder);

    // The engines that can be chosen, the embedded default first.
    static QStringList engineNames();

    // Reads the settings file again; false when it exists but cannot be read.
    bool LoadTranslationOptions();
    Status save() const;

    // The engine's name for people ("Apertium (on this computer)").
    // withDetails adds where it runs.
    QString ServiceName(bool withDetails = false) const;

    QString engine() const { return m_engine; }
    Status setEngine(const QString &name);
    QString apyUrl() const { return m_apyUrl; }
    void setApyUrl(const QString &url) { m_apyUrl = url; }
    QString libreTranslateUrl() const { return m_libreTranslateUrl; }
    void setLibreTranslateUrl(const QString &url) { m_libreTranslateUrl = url; }
    int requestTimeoutMs() const { return m_requestTimeoutMs; }
    // Folder jobs: the local chains (0: one per core) and the servers, each
    // as "apy=URL[,slots=N][,timeout=S]" or "libretranslate=URL...".
    int jobChains() const { return m_jobChains; }
    void setJobChains(int chains) { m_jobChains = std::clamp(chains, 0, 64); }
    QStringList jobServers() const { return m_jobServers; }
    void setJobServers(const QStringList &servers) { m_jobServers = servers; }

    // The key from the keyring ("" when none is stored); an error when no keyring answers.
    Result<QString> apiKey() const;
    // Stores the key in the keyring; with no keyring reachable nothing is stored.
    Status setApiKey(const QString &key) const;

    // Settings for the engine factory; the API key is read from the keyring
    // only for the engine that needs it. problem: why the chosen engine
    // cannot work (a bad address); note: a remark that does not stop it
    // (no keyring, so no key is sent).
    EngineSettings engineSettings(QString *problem = nullptr, QString *note = nullptr) const;

    QString filePath() const;

private:
    QString m_folder;
    QString m_engine;
    QString m_apyUrl;
    QString m_libreTranslateUrl;
    int m_requestTimeoutMs = 30000;
    int m_jobChains = 0;
    QStringList m_jobServers;
};

} // namespace Dravik::Zelmar
