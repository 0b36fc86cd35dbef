/*
 * Fetches exchange rates over HTTP from the address in Translator.ini, or the built-in default,
 * then parses them and saves them as ExchangeRates.ini in the component's settings folder.
 * RefreshRates runs the whole path synchronously. It checks the address, starts a transfer through
 * HttpClient and spins a local event loop until the transfer ends, then parses and writes. Each
 * exit ends with the component's Progress signal at 100, carrying either the error or the date and
 * count.
 */
#include "engine/currency/currency.h"

#include "engine/network/httpclient.h"
#include "engine/zelmartranslator.h"
#include "settings/ini.h"

#include <QEventLoop>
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

    HttpRequest request;
    request.url = url;
    request.transferTimeoutMs = kTimeoutMs;
    QEventLoop loop;
    // This is set only once start has returned; the progress callback tests it for null, so a
    // report arriving before then cannot abort. After that, any answer passing kMaxBytes (4 MiB)
    // is aborted.
    HttpTransfer *transfer = nullptr;
    HttpClient network;
    Result<std::unique_ptr<HttpTransfer>> started = network.start(request,
        { {},
            [&transfer](qint64 received, qint64) {
                if (received > kMaxBytes && transfer)
                    transfer->abort();
            },
            [&loop] { loop.quit(); } });
    if (!started)
        return fail(makeError(Error::Network,
            QStringLiteral("The exchange rates could not be fetched: %1").arg(started.errorMessage())));
    const std::unique_ptr<HttpTransfer> reply = std::move(started).value();
    transfer = reply.get();
    // The loop is entered only while the transfer still runs. If the transfer finished inside
    // start, the finish callback's quit came before exec and would not end a later exec.
    if (!reply->isFinished())
        loop.exec();
    const QByteArray body = reply->readAll();
    if (reply->failed())
        return fail(makeError(Error::Network,
            QStringLiteral("The exchange rates could not be fetched: %1").arg(reply->errorString())));

    Result<ExchangeRates> rates = parseReferenceRates(body);
    if (!rates)
        return fail(rates.error());

    // QSaveFile writes to a temporary file and replaces ExchangeRates.ini only on commit, so a
    // failed write leaves the previous rates file untouched.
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
