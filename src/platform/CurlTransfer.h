#pragma once

#include "platform/IHttpClient.h"

#include <atomic>

namespace platform {

/// One blocking libcurl transfer with the project's safety settings: certificates verified, at most
/// `MAX_REDIRECTS` redirects and only to http/https, no signals, the request's timeout and size cap.
/// Worker threads only: it blocks until the transfer ends.
class CurlTransfer {
public:
    static constexpr long MAX_REDIRECTS = 3;

    /// Loads and initialises libcurl for the process once (`CurlLibrary`); any thread may call it.
    static void GlobalInit();
    /// Runs `request` to its end. When `cancel` becomes true the transfer stops soon with an error.
    static HttpResponse Perform(const HttpRequest& request, const std::atomic<bool>* cancel = nullptr);
};

}
