/*
 * Splits an http or https address into its parts and makes addresses fit for a log line. Parsing
 * reads the text from left to right and gives an empty optional at the first rule broken, so a
 * caller gets either a full result or none. The log form works on the raw text and needs no parsed
 * result, so it also serves text that was refused.
 */
#include "platform/Url.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}

std::optional<Url> Url::Parse(const std::string& text) {
    for (unsigned char c : text) {
        if (c <= 0x20 || c == 0x7f) {
            return std::nullopt;
        }
    }
    const auto colon = text.find("://");
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    Url url;
    url.scheme = Lower(text.substr(0, colon));
    if (url.scheme != "http" && url.scheme != "https") {
        return std::nullopt;
    }
    const std::size_t start = colon + 3;
    std::size_t end = text.find_first_of("/?#", start);
    if (end == std::string::npos) {
        end = text.size();
    }
    std::string authority = text.substr(start, end - start);
    url.rest = text.substr(end);
    // Credentials in the address are refused: they would end up in logs.
    if (authority.find('@') != std::string::npos) {
        return std::nullopt;
    }
    std::string portText;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) {
            return std::nullopt;
        }
        url.host = authority.substr(1, close - 1);
        const std::string after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                return std::nullopt;
            }
            portText = after.substr(1);
        }
    } else {
        const auto portColon = authority.rfind(':');
        if (portColon != std::string::npos) {
            portText = authority.substr(portColon + 1);
            authority.resize(portColon);
        }
        url.host = authority;
    }
    url.host = Lower(url.host);
    if (url.host.empty()) {
        return std::nullopt;
    }
    // An address that ends its authority with a bare colon, as in "host:", counts as naming no
    // port and keeps 0.
    if (!portText.empty()) {
        // Five digits at most keep std::stoi within an int; 99999 passes here and fails the range
        // check below.
        if (portText.size() > 5 || !std::all_of(portText.begin(), portText.end(),
                                                [](unsigned char c) { return std::isdigit(c) != 0; })) {
            return std::nullopt;
        }
        url.port = std::stoi(portText);
        if (url.port < 1 || url.port > 65535) {
            return std::nullopt;
        }
    }
    return url;
}

std::string Url::Shown(const std::string& text) {
    std::string shown = text.substr(0, text.find_first_of("?#"));
    const auto scheme = shown.find("://");
    const std::size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    // The last '@' of all: a password may hold a '/' that would end the authority early, and hiding
    // too much of a refused address is better than showing part of a password.
    const auto at = shown.rfind('@');
    if (at != std::string::npos && at >= start) {
        shown.erase(start, at + 1 - start);
    }
    return shown;
}

bool Url::IsLoopback() const {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

}
