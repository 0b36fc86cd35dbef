#pragma once

#include <QString>

namespace Dravik::System {

// What a mail from the program names besides its recipient.
struct MailContext
{
    QString makerName; // display name before a maker address
    QString appTitle;
    QString appVersion;
    QString interfaceLanguage; // English name of the interface language
};

// The address the contact links open: a target holding "@" becomes a mail
// ("mailto:" name <target>) with the subject naming the program, its version
// and the interface language, then the body (CR LF written as %0D%0A); a
// target without "@" is a web address, returned unchanged. The recipient's
// display name is makerName unless recipientName is given (a language file's
// author). An attachment's path goes into the body, because mail programs
// ignore or refuse an attach= parameter; the user attaches the file.
QString contactAddress(const QString &target, const MailContext &context, const QString &body = {},
    const QString &attachment = {}, const QString &recipientName = {});

// The amount of translated text as the about box shows it: the byte count
// divided by 1024 while it is at least 1024, rounded, grouped by thousands
// with a space, then " ", the binary prefix ("", k, M, G, T, P, E, Z, Y;
// ":-)" beyond) and "b".
QString formatTranslatedAmount(qint64 bytes);

} // namespace Dravik::System
