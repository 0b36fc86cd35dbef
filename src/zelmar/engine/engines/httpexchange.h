#pragma once

#include "engine/engines/translationengine.h"
#include "engine/network/httpclient.h"
#include "util/result.h"

#include <QByteArray>
#include <QUrl>

namespace Dravik::Zelmar {

// A server's answer: any HTTP status, with its body.
struct HttpAnswer
{
    int status = 0;
    QByteArray body;
};

// One HTTP request to a translation server, waited for in a local event loop
// so the caller's windows stay alive. A request body goes out as POST with the
// given content type, no body as GET. No answer within timeoutMs is
// Error::Timeout, no connection Error::Network, a cancel Error::Cancelled; the
// messages name the server (its address without path or query, so no key
// can leak into them). An HTTP error status is an answer, not an error. With
// maxBodyBytes above 0, a longer answer is ended as it arrives and is
// Error::Damaged. A request with a body (which may hold a key) follows a
// redirect only to the same scheme, host and port.
Result<HttpAnswer> exchangeHttp(HttpClient &network, const QUrl &url, const QByteArray &contentType,
    const QByteArray &body, int timeoutMs, const TranslateControl &control, qint64 maxBodyBytes = 0);

// Waits in a local event loop without blocking windows; false when cancelled.
bool pauseUnlessCancelled(int ms, const TranslateControl &control);

// The server part of a URL for messages ("http://host:port").
QString serverName(const QUrl &url);

// The text with every trace of a secret (an API key) replaced by "(key)":
// the secret as it is and percent-encoded, also where characters are escaped
// that need no escape or escapes are escaped again (%, JSON \u and HTML &#
// escapes), in any letter case, and any piece
// of it of 8 or more characters (a server's message cut short, or split by a
// line break). A secret shorter than 8 characters is hidden where it appears
// whole. Every text that may hold a server's words goes through this before
// it reaches a message, a log or a file.
QString scrubSecret(const QString &text, const QString &secret);

} // namespace Dravik::Zelmar
