#pragma once

#include "util/result.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

namespace Dravik::Zelmar {

// Daily reference rates against the euro: units of each currency per euro.
struct ExchangeRates
{
    QDate date;
    QList<QPair<QString, double>> rates; // ISO 4217 code, rate
};

// Reads the central bank's daily reference-rate XML: the Cube with a time
// attribute and, inside it, a Cube per currency with currency and rate.
// A file without a date or without any rate is Damaged.
Result<ExchangeRates> parseReferenceRates(const QByteArray &xml);

// The rates as the settings folder keeps them: an [ExchangeRates] section with
// Date, Base and one key per currency.
QByteArray ratesFileText(const ExchangeRates &rates);

} // namespace Dravik::Zelmar
