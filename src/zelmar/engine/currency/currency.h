#pragma once

#include "engine/currency/exchangerates.h"
#include "util/result.h"

#include <QString>

namespace Dravik::Zelmar {

class ZelmarTranslator;

// The component's exchange rates: fetched from the address in its settings
// ([Currency] RatesUrl in Translator.ini; the European Central Bank's daily
// reference rates by default) and kept in ExchangeRates.ini of its settings
// folder with their date. A failed fetch or an unreadable answer leaves the
// rates kept before as they were.
class Currency
{
public:
    explicit Currency(ZelmarTranslator *component);

    static QString defaultRatesUrl();
    QString ratesUrl() const;
    QString ratesFile() const;

    // Fetches and stores the rates; the component's Progress tells the date
    // and count (or the error), which the result also carries.
    Result<ExchangeRates> RefreshRates();

private:
    ZelmarTranslator *m_component = nullptr;
};

} // namespace Dravik::Zelmar
