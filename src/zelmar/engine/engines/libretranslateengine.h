/*
 * Declares the LibreTranslate engine, whose server facts (pairs, code map and character limit) are
 * fetched on first use and then cached in the members below.
 */
#pragma once

#include "engine/engines/enginesettings.h"
#include "engine/engines/translationengine.h"

#include "engine/network/httpclient.h"
#include <QHash>

#include <optional>

namespace Dravik::Zelmar {

// A LibreTranslate-compatible server by URL and API key.
class LibreTranslateEngine : public TranslationEngine
{
public:
    explicit LibreTranslateEngine(EngineSettings settings);

    QString name() const override;
    Result<QList<LanguagePair>> pairs() override;
    Result<QStringList> translate(
        const LanguagePair &pair, const QStringList &segments, const TranslateControl &control) override;

private:
    Result<QStringList> translateSegments(
        const LanguagePair &pair, const QStringList &segments, const TranslateControl &control);
    Error scrubbed(Error error) const;
    Status loadServerFacts(const TranslateControl &control);
    Result<QStringList> translateRequest(
        const LanguagePair &pair, const QStringList &pieces, const TranslateControl &control);
    QUrl endpoint(const QString &path) const;

    // Supplies the base URL, API key, request timeout and retry settings.
    EngineSettings m_settings;
    HttpClient m_network;
    QString serverError(const QByteArray &body) const;

    // Unset until both server answers have been loaded; once set, nothing here clears it.
    std::optional<QList<LanguagePair>> m_pairs;
    // ISO 639-1 code to the server's own ("zh" -> "zh-Hans").
    QHash<QString, QString> m_serverCodes;
    // A value of 0 or less means the server gave no limit, and translateSegments uses its own
    // default instead.
    int m_charLimit = -1;
};

} // namespace Dravik::Zelmar
