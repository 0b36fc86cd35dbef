/*
 * Converts the daily reference-rate XML into ExchangeRates, and ExchangeRates into the INI text
 * kept in the settings folder. Parsing looks at every Cube start element at any depth and ignores
 * all other elements.
 */
#include "engine/currency/exchangerates.h"

#include <QXmlStreamReader>

namespace Dravik::Zelmar {

Result<ExchangeRates> parseReferenceRates(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    ExchangeRates result;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != QLatin1String("Cube"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (attributes.hasAttribute(QLatin1String("time"))) {
            // A later Cube with a time attribute overwrites the date, so the last one wins. An
            // unparsable time leaves an invalid date, which is rejected below.
            result.date = QDate::fromString(attributes.value(QLatin1String("time")).toString(), Qt::ISODate);
        } else if (attributes.hasAttribute(QLatin1String("currency"))) {
            const QString code = attributes.value(QLatin1String("currency")).toString().trimmed().toUpper();
            bool ok = false;
            const double rate = attributes.value(QLatin1String("rate")).toDouble(&ok);
            // For example, currency=" usd " rate="1.08" gives USD 1.08. A zero, negative or
            // non-numeric rate, or a code that is not three characters long, is dropped without an
            // error.
            if (ok && rate > 0 && code.size() == 3)
                result.rates.append({ code, rate });
        }
    }
    // A truncated document is accepted, as long as a date and at least one rate were read before
    // it ended.
    if (reader.hasError() && reader.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        return makeError(Error::Damaged,
            QStringLiteral("The exchange rates are not readable XML: %1").arg(reader.errorString()));
    if (!result.date.isValid())
        return makeError(Error::Damaged, QStringLiteral("The exchange rates carry no date"));
    if (result.rates.isEmpty())
        return makeError(Error::Damaged, QStringLiteral("The exchange rates hold no rate"));
    return result;
}

QByteArray ratesFileText(const ExchangeRates &rates)
{
    QByteArray text
        = "[ExchangeRates]\r\nDate=" + rates.date.toString(Qt::ISODate).toUtf8() + "\r\nBase=EUR\r\n";
    for (const auto &[code, rate] : rates.rates)
        text += code.toUtf8() + '=' + QByteArray::number(rate, 'g', 10) + "\r\n";
    return text;
}

} // namespace Dravik::Zelmar
