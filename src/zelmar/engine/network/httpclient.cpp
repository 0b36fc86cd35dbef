/*
 * Hands out HTTP transfers through a session from the dravik_network module. The module is loaded
 * on the first start() and reused, so a client that never sends a request never loads it.
 */
#include "engine/network/httpclient.h"

#include "engine/lazylibrary.h"

namespace Dravik::Zelmar {

namespace {

OpenHttpSession networkModule(QString *why)
{
    static OpenHttpSession open = nullptr;
    static QString failure;
    // These statics are initialised only once, so openModule runs on the first call alone. A
    // failed load is not retried, and its reason is kept for every later caller.
    static const bool opened = openModule(
        QStringLiteral("dravik_network"), { lazySymbol(open, "dravikOpenHttpSession") }, &failure);
    if (!opened && why)
        *why = failure;
    return opened ? open : nullptr;
}

} // namespace

HttpClient::HttpClient() = default;
HttpClient::~HttpClient() = default;

Result<std::unique_ptr<HttpTransfer>> HttpClient::start(
    const HttpRequest &request, HttpTransfer::Handlers handlers)
{
    if (!m_session) {
        QString why;
        const OpenHttpSession open = networkModule(&why);
        if (!open)
            return makeError(Error::Network, QStringLiteral("no network access: %1").arg(why));
        // The session is made once and then serves every later request of this client.
        m_session.reset(open());
    }
    return m_session->start(request, std::move(handlers));
}

} // namespace Dravik::Zelmar
