/*
 * Builds what the contact links open and the size string for the amount of translated text.
 * contactAddress turns a target holding "@" into a mailto link, percent-encoding the recipient,
 * the subject and the body. formatTranslatedAmount scales bytes by 1024 and groups the digits.
 */
#include "system/contact.h"

#include <QUrl>

#include <cmath>

namespace Dravik::System {

QString contactAddress(const QString &target, const MailContext &context, const QString &body,
    const QString &attachment, const QString &recipientName)
{
    if (!target.contains(QLatin1Char('@')))
        return target;
    const QString name = recipientName.isEmpty() ? context.makerName : recipientName;
    const QString recipient
        = name.isEmpty() ? target : name + QStringLiteral(" <") + target + QLatin1Char('>');
    // "@" is left unencoded; the spaces and angle brackets around the name are encoded.
    QString address
        = QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(recipient, "@"));
    const QString subject = context.appTitle + QStringLiteral(" Ver: ") + context.appVersion
        + QStringLiteral(" - Translation to ") + context.interfaceLanguage;
    address += QStringLiteral("?subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject));
    QString text = body;
    // The attachment path goes in only once, after an empty line when there is already text.
    if (!attachment.isEmpty() && !text.contains(attachment))
        text += (text.isEmpty() ? QString() : QStringLiteral("\r\n\r\n")) + attachment;
    if (!text.isEmpty()) {
        // Line breaks travel as CR LF whatever the body held.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        address += QStringLiteral("&Body=") + QString::fromLatin1(QUrl::toPercentEncoding(text));
    }
    return address;
}

QString formatTranslatedAmount(qint64 bytes)
{
    static const char *const prefixes[] = { "", "k", "M", "G", "T", "P", "E", "Z", "Y" };
    // Negative counts are shown as 0.
    double value = double(std::max<qint64>(bytes, 0));
    int n = 0;
    while (value >= 1024.0) {
        value /= 1024.0;
        ++n;
    }
    const QString prefix = n < 9 ? QString::fromLatin1(prefixes[n]) : QStringLiteral(":-)");
    QString digits = QString::number(qint64(std::llround(value)));
    // Spaces are inserted from the right every three digits: 1536000 bytes becomes 1500 after one
    // division, giving "1 500 kb".
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(' '));
    return digits + QLatin1Char(' ') + prefix + QLatin1Char('b');
}

} // namespace Dravik::System
