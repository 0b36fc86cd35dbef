/*
 * Keeps the translation settings in memory and moves them to and from Translator.ini in the
 * settings folder through QSettings in INI format, with each value checked and clamped or replaced
 * by a default as it is read. The constructor loads the file once; LoadTranslationOptions can be
 * called again later, and save writes every field back. The API key never passes through the file:
 * apiKey and setApiKey go to the desktop keyring with a time limit. engineSettings combines the
 * checked addresses, the timeout and, only for LibreTranslate, the key into the EngineSettings
 * that the engine factory is given.
 */
#include "engine/translationoptions.h"

#include "engine/engines/enginefactory.h"
#include "engine/keyringaccess.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

namespace Dravik::Zelmar {

namespace {

// Reading and writing use the same service and key names, so setApiKey stores the entry that
// apiKey later finds.
const QString kKeyringService = QStringLiteral("dravik");
const QString kKeyringKey = QStringLiteral("libretranslate-api-key");
// A keyring that does not answer in this time is taken as missing.
constexpr int kKeyringTimeoutMs = 5000;

// what is the participle put into the sentence ("read" or "stored"), and detail is the keyring's
// own reason or "no answer".
Error keyringError(const QString &what, const QString &detail)
{
    return makeError(Error::Unsupported,
        QStringLiteral("No desktop keyring is reachable, so the API key was not %1 (%2)").arg(what, detail));
}

// Accepts only http or https addresses that have a host, so a bare "example.org" with no scheme is
// refused.
bool validUrl(const QString &text)
{
    const QUrl url(text);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && !url.host().isEmpty();
}

} // namespace

TranslationOptions::TranslationOptions(QString settingsFolder)
    : m_folder(std::move(settingsFolder))
{
    // The result is ignored here, so an unreadable file still leaves every field filled, either
    // from the file or from the defaults.
    LoadTranslationOptions();
}

QStringList TranslationOptions::engineNames()
{
    return Zelmar::engineNames();
}

QString TranslationOptions::filePath() const
{
    return QDir(m_folder).filePath(QStringLiteral("Translator.ini"));
}

bool TranslationOptions::LoadTranslationOptions()
{
    // A default-constructed EngineSettings supplies the fallback addresses and timeout for keys
    // that are missing.
    const EngineSettings defaults;
    QSettings settings(filePath(), QSettings::IniFormat);
    // Names are compared trimmed and lower-cased, which is the same rule setEngine uses, so " Apy
    // " is read as "apy"; an unknown or missing name falls back to the embedded "apertium".
    const QString engine = settings.value(QStringLiteral("Engine/Name")).toString().trimmed().toLower();
    m_engine = engineNames().contains(engine) ? engine : QStringLiteral("apertium");
    m_apyUrl = settings.value(QStringLiteral("Engine/ApyUrl"), defaults.apyUrl).toString();
    m_libreTranslateUrl
        = settings.value(QStringLiteral("Engine/LibreTranslateUrl"), defaults.libreTranslateUrl).toString();
    bool ok = false;
    const int timeout = settings.value(QStringLiteral("Engine/TimeoutMs")).toInt(&ok);
    // A value that is not a number, or is under one second, takes the default instead; for example
    // 500 gives defaults.requestTimeoutMs.
    m_requestTimeoutMs = ok && timeout >= 1000 ? timeout : defaults.requestTimeoutMs;
    // setJobChains clamps the value to 0..64, so 100 in the file becomes 64 and -3 becomes 0.
    setJobChains(settings.value(QStringLiteral("Jobs/LocalChains"), 0).toInt());
    m_jobServers.clear();
    // The servers are kept as one newline-joined string, matching save; blank lines are dropped
    // and each entry is trimmed.
    for (const QString &server : settings.value(QStringLiteral("Jobs/Servers")).toString().split(u'\n')) {
        if (!server.trimmed().isEmpty())
            m_jobServers << server.trimmed();
    }
    return settings.status() == QSettings::NoError;
}

Status TranslationOptions::save() const
{
    // The folder may not exist before the first save; if mkpath fails, the failure shows up in the
    // status checked after sync.
    QDir().mkpath(m_folder);
    QSettings settings(filePath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Engine/Name"), m_engine);
    settings.setValue(QStringLiteral("Engine/ApyUrl"), m_apyUrl);
    settings.setValue(QStringLiteral("Engine/LibreTranslateUrl"), m_libreTranslateUrl);
    settings.setValue(QStringLiteral("Engine/TimeoutMs"), m_requestTimeoutMs);
    settings.setValue(QStringLiteral("Jobs/LocalChains"), m_jobChains);
    settings.setValue(QStringLiteral("Jobs/Servers"), m_jobServers.join(u'\n'));
    // sync forces the write now, so status() reports a write failure to this caller.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return makeError(Error::Unwritable,
            QStringLiteral("Could not write the translation settings to %1").arg(filePath()));
    return Done {};
}

Status TranslationOptions::setEngine(const QString &name)
{
    // On an unknown name m_engine stays unchanged, and the message quotes the name exactly as the
    // caller gave it.
    const QString engine = name.trimmed().toLower();
    if (!engineNames().contains(engine))
        return makeError(Error::NotFound,
            QStringLiteral("Unknown translation engine \"%1\" (known: %2)")
                .arg(name, engineNames().join(QStringLiteral(", "))));
    m_engine = engine;
    return Done {};
}

QString TranslationOptions::ServiceName(bool withDetails) const
{
    if (m_engine == QLatin1String("apy"))
        return withDetails ? QStringLiteral("Apertium server at %1").arg(m_apyUrl)
                           : QStringLiteral("Apertium server");
    if (m_engine == QLatin1String("libretranslate"))
        return withDetails ? QStringLiteral("LibreTranslate at %1").arg(m_libreTranslateUrl)
                           : QStringLiteral("LibreTranslate");
    // Any engine other than "apy" and "libretranslate" is described as the local Apertium.
    return withDetails ? QStringLiteral("Apertium on this computer") : QStringLiteral("Apertium");
}

Result<QString> TranslationOptions::apiKey() const
{
    QString value;
    QString error;
    // NotFound means that no key is stored, which is not an error, so it yields "". Failed and
    // NoModule fall through so that the keyring's own reason is included in the message.
    switch (readKeyringSecret(kKeyringService, kKeyringKey, kKeyringTimeoutMs, &value, &error)) {
    case KeyringOutcome::Done:
        return value;
    case KeyringOutcome::NotFound:
        return QString();
    case KeyringOutcome::NoAnswer:
        return keyringError(QStringLiteral("read"), QStringLiteral("no answer"));
    case KeyringOutcome::Failed:
    case KeyringOutcome::NoModule:
        break;
    }
    return keyringError(QStringLiteral("read"), error);
}

Status TranslationOptions::setApiKey(const QString &key) const
{
    QString error;
    // An empty key counts as removal: NotFound is then success, but NotFound while storing a
    // non-empty key is reported as an error.
    switch (writeKeyringSecret(kKeyringService, kKeyringKey, key, kKeyringTimeoutMs, &error)) {
    case KeyringOutcome::Done:
        return Done {};
    case KeyringOutcome::NotFound:
        // Removing a key that was never stored.
        if (key.isEmpty())
            return Done {};
        break;
    case KeyringOutcome::NoAnswer:
        return keyringError(QStringLiteral("stored"), QStringLiteral("no answer"));
    case KeyringOutcome::Failed:
    case KeyringOutcome::NoModule:
        break;
    }
    return keyringError(QStringLiteral("stored"), error);
}

EngineSettings TranslationOptions::engineSettings(QString *problem, QString *note) const
{
    EngineSettings settings;
    // A bad address leaves the factory default in settings. problem is set only when the chosen
    // engine uses that address, and both pointers may be null.
    if (validUrl(m_apyUrl))
        settings.apyUrl = m_apyUrl;
    else if (problem && m_engine == QLatin1String("apy"))
        *problem = QStringLiteral("The Apertium server address \"%1\" is not a web address").arg(m_apyUrl);
    if (validUrl(m_libreTranslateUrl))
        settings.libreTranslateUrl = m_libreTranslateUrl;
    else if (problem && m_engine == QLatin1String("libretranslate"))
        *problem = QStringLiteral("The LibreTranslate address \"%1\" is not a web address")
                       .arg(m_libreTranslateUrl);
    settings.requestTimeoutMs = m_requestTimeoutMs;
    // The keyring is asked only for LibreTranslate. When it cannot be read, the settings are still
    // returned without a key and the reason is put in note.
    if (m_engine == QLatin1String("libretranslate")) {
        const Result<QString> key = apiKey();
        if (key)
            settings.apiKey = key.value();
        else if (note)
            *note = key.errorMessage();
    }
    return settings;
}

} // namespace Dravik::Zelmar
