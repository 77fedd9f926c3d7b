/*
 * Performs one HTTP request with libcurl and blocks until it ends. The address is checked and the
 * library fetched before a handle is made; the options then tie the transfer to a local state
 * object, through which the callbacks collect the body, enforce the size cap and watch the cancel
 * flag. Every outcome is returned in the response, with `ok` set only for a 2xx status and an
 * error text otherwise.
 */
#include "platform/CurlTransfer.h"

#include "platform/CurlLibrary.h"
#include "platform/Url.h"

#include <fmt/format.h>

namespace platform {

namespace {

// Shared by both callbacks during one transfer; it lives on the stack of `Perform`, which outlasts
// the blocking call.
struct TransferState {
    std::string body;
    std::size_t maxBytes = 0;
    bool overCap = false;
    const std::atomic<bool>* cancel = nullptr;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* state = static_cast<TransferState*>(user);
    const std::size_t n = size * count;
    // Tested before appending, so the body never grows past the cap: with a cap of 100 and 80
    // bytes held, 20 more are accepted but 30 are refused whole.
    if (state->body.size() + n > state->maxBytes) {
        state->overCap = true;
        // Returning less than given makes libcurl stop with CURLE_WRITE_ERROR.
        return 0;
    }
    state->body.append(data, n);
    return n;
}

// A non-zero result makes libcurl abort with CURLE_ABORTED_BY_CALLBACK; a null `cancel` means the
// transfer cannot be cancelled.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* state = static_cast<TransferState*>(user);
    return state->cancel && state->cancel->load() ? 1 : 0;
}

// The address without its query, so tokens passed in a query never reach the log.
std::string ForLog(const std::string& url) {
    return url.substr(0, url.find_first_of("?#"));
}

}

void CurlTransfer::GlobalInit() {
    CurlLibrary::Get();
}

HttpResponse CurlTransfer::Perform(const HttpRequest& request, const std::atomic<bool>* cancel) {
    HttpResponse response;
    const std::string shown = ForLog(request.url);
    if (!Url::Parse(request.url)) {
        response.error = fmt::format("HTTP request refused: '{}' is not an http or https address", shown);
        return response;
    }
    const CurlLibrary* lib = CurlLibrary::Get();
    if (!lib) {
        response.error =
            fmt::format("HTTP request to {} failed: no HTTPS ({})", shown, CurlLibrary::LoadError());
        return response;
    }
    CURL* curl = lib->easyInit();
    if (!curl) {
        response.error = fmt::format("HTTP request to {} failed: libcurl could not start a transfer", shown);
        return response;
    }
    TransferState state;
    state.maxBytes = request.maxResponseBytes;
    state.cancel = cancel;
    // libcurl writes its detailed message here during the transfer, so the buffer has to live
    // until the call returns. It starts empty, which is how the error branch below knows whether
    // there is a message.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    for (const std::string& h : request.headers) {
        headers = lib->slistAppend(headers, h.c_str());
    }
    // Zero or a negative timeout becomes 1 ms, because libcurl reads a 0 as its default, which for
    // the whole transfer means no limit.
    const long timeoutMs =
        request.timeoutSeconds > 0 ? static_cast<long>(request.timeoutSeconds * 1000.0) : 1;
    lib->easySetopt(curl, CURLOPT_URL, request.url.c_str());
    // Transfers run on worker threads, where libcurl must not use signals for its timeouts.
    lib->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib->easySetopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    lib->easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    lib->easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    lib->easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    lib->easySetopt(curl, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    lib->easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate matches the host name.
    lib->easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    lib->easySetopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    lib->easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // Stops early when the server announces too large a size; `OnBody` catches answers whose size
    // was not known beforehand.
    lib->easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseBytes));
    lib->easySetopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
    lib->easySetopt(curl, CURLOPT_WRITEDATA, &state);
    // Progress reporting is off by default, and without this `OnProgress` would not be called and
    // cancelling would have no effect.
    lib->easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib->easySetopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    lib->easySetopt(curl, CURLOPT_XFERINFODATA, &state);
    lib->easySetopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    lib->easySetopt(curl, CURLOPT_USERAGENT, "swerve/" SWERVE_VERSION);
    if (headers) {
        lib->easySetopt(curl, CURLOPT_HTTPHEADER, headers);
    }
    std::string contentType;
    if (request.method == HttpRequest::Method::Post) {
        contentType = "Content-Type: " + request.contentType;
        headers = lib->slistAppend(headers, contentType.c_str());
        // Set again after appending, because with no earlier headers the list has only now come
        // into being.
        lib->easySetopt(curl, CURLOPT_HTTPHEADER, headers);
        lib->easySetopt(curl, CURLOPT_POST, 1L);
        // libcurl keeps this pointer without copying the body, so `request` must stay unchanged
        // until the transfer ends. The explicit size lets the body contain zero bytes.
        lib->easySetopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        lib->easySetopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }

    const CURLcode code = lib->easyPerform(curl);
    lib->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    // Checked before the general failure: a refusal by `OnBody` surfaces as a plain write error,
    // which would hide the real cause.
    if (state.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        response.error = fmt::format("HTTP request to {} failed: the answer is larger than {} bytes", shown,
                                     request.maxResponseBytes);
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        response.error = fmt::format("HTTP request to {} was cancelled", shown);
    } else if (code != CURLE_OK) {
        response.error = fmt::format("HTTP request to {} failed: {}", shown,
                                     errorBuffer[0] ? errorBuffer : lib->easyStrerror(code));
    } else if (response.status < 200 || response.status > 299) {
        // libcurl reports a completed exchange as CURLE_OK whatever the status.
        response.error = fmt::format("HTTP request to {} failed: status {}", shown, response.status);
    } else {
        response.ok = true;
        // Handed over only on success; after a failure the response carries the error, and the
        // status if one arrived, but no body.
        response.body = std::move(state.body);
    }
    // Freed only now, since libcurl uses the list during the transfer; a null list is accepted.
    lib->slistFreeAll(headers);
    lib->easyCleanup(curl);
    return response;
}

}
