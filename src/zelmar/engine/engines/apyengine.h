/*
 * Declares the engine for one APy server. pairs() and translate() both call loadPairs first, which
 * fills m_pairs and m_serverPairs from the server. translate hands groups of segments to
 * translateRequest, which makes each HTTP call through translateText; endpoint builds the URLs
 * from the settings.
 */
#pragma once

#include "engine/engines/enginesettings.h"
#include "engine/engines/translationengine.h"

#include "engine/network/httpclient.h"
#include <QHash>

#include <optional>

namespace Dravik::Zelmar {

// An Apertium APy server by URL.
class ApyEngine : public TranslationEngine
{
public:
    explicit ApyEngine(EngineSettings settings);

    QString name() const override;
    Result<QList<LanguagePair>> pairs() override;
    Result<QStringList> translate(
        const LanguagePair &pair, const QStringList &segments, const TranslateControl &control) override;

private:
    Status loadPairs(const TranslateControl &control);
    Result<QStringList> translateRequest(
        const QString &langpair, const QStringList &pieces, const TranslateControl &control);
    Result<QString> translateText(
        const QString &langpair, const QString &html, const TranslateControl &control);
    QUrl endpoint(const QString &path) const;

    EngineSettings m_settings;
    HttpClient m_network;
    std::optional<QList<LanguagePair>> m_pairs;
    // Our pair "en-es" to the server's "eng|spa".
    QHash<QString, QString> m_serverPairs;
};

} // namespace Dravik::Zelmar
