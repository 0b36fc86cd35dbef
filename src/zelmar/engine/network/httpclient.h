#pragma once

#include "engine/network/httptransfer.h"
#include "util/result.h"

#include <memory>

namespace Dravik::Zelmar {

// The program's way onto the network. The network module is loaded with the
// first request, not when the client is made, so that holding a client costs
// nothing at start-up.
class HttpClient
{
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    // Starts a request; Error::Network when the network module cannot be loaded.
    Result<std::unique_ptr<HttpTransfer>> start(const HttpRequest &request, HttpTransfer::Handlers handlers);

private:
    std::unique_ptr<HttpSession> m_session;
};

} // namespace Dravik::Zelmar
