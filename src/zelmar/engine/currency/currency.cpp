#include "engine/currency/currency.h"

#include "engine/zelmartranslator.h"
#include "settings/ini.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QUrl>

namespace Dravik::Zelmar {

namespace {

constexpr int kTimeoutMs = 30000;
constexpr qint64 kMaxBytes = 4 * 1024 * 1024;

} // namespace

Currency::Currency(ZelmarTranslator *component)
    : m_component(component)
{
}

QString Currency::defaultRatesUrl()
{
    return QStringLiteral("https://www.ecb.europa.eu/stats/eurofxref/eurofxref-daily.xml");
}

QString Currency::ratesUrl() const
{
    const QString url = Settings::iniRead(m_component->SettingsFolder() + QStringLiteral("Translator.ini"),
        QStringLiteral("Currency"), QStringLiteral("RatesUrl"))
                            .trimmed();
    return url.isEmpty() ? defaultRatesUrl() : url;
}

QString Currency::ratesFile() const
{
    return m_component->SettingsFolder() + QStringLiteral("ExchangeRates.ini");
}

Result<ExchangeRates> Currency::RefreshRates()
{
    const auto fail = [this](const Error &error) -> Result<ExchangeRates> {
        emit m_component->Progress(100, error.message);
        return error;
    };
    const QUrl url(ratesUrl());
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return fail(makeError(Error::InvalidArgument,
            QStringLiteral("The exchange-rate address '%1' is not a web address").arg(url.toString())));
    emit m_component->Progress(0, QStringLiteral("Fetching the exchange rates from %1").arg(url.host()));

    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply *reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [reply](qint64 received, qint64) {
        if (received > kMaxBytes)
            reply->abort();
    });
    if (!reply->isFinished())
        loop.exec();
    const QByteArray body = reply->readAll();
    const QNetworkReply::NetworkError networkError = reply->error();
    const QString networkText = reply->errorString();
    reply->deleteLater();
    if (networkError != QNetworkReply::NoError)
        return fail(makeError(
            Error::Network, QStringLiteral("The exchange rates could not be fetched: %1").arg(networkText)));

    Result<ExchangeRates> rates = parseReferenceRates(body);
    if (!rates)
        return fail(rates.error());

    QSaveFile file(ratesFile());
    const QByteArray text = ratesFileText(*rates);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return fail(makeError(Error::Unwritable,
            QStringLiteral("'%1' could not be written: %2").arg(ratesFile(), file.errorString())));
    emit m_component->Progress(100,
        QStringLiteral("Exchange rates of %1 refreshed: %2 currencies")
            .arg(rates->date.toString(Qt::ISODate))
            .arg(rates->rates.size()));
    return rates;
}

} // namespace Dravik::Zelmar
