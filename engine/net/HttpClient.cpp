/*
 * Decides whether a URL may be requested, answering with a reason against it or an empty string.
 * CheckUrl rejects spaces and control characters first, then takes the scheme off a lowercase copy
 * and has HostOf cut out the host, which decides whether plain http is allowed.
 */
#include "engine/net/HttpClient.h"

#include <algorithm>
#include <cctype>

namespace engine::net {

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The host part of "scheme://[user@]host[:port][/...]".
std::string HostOf(const std::string& rest) {
    // Cuts at the first /, ? or #; user and port go next, so "me@localhost:8080/x" becomes
    // "localhost".
    std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    if (!authority.empty() && authority.front() == '[') {
        auto close = authority.find(']');
        // Colons inside the brackets belong to the IPv6 address, so "[::1]:80" gives "::1"; an
        // unclosed bracket gives no host.
        return close == std::string::npos ? std::string() : authority.substr(1, close - 1);
    }
    return authority.substr(0, authority.find(':'));
}

}  // namespace

std::string CheckUrl(const std::string& url) {
    const std::string lower = Lower(url);
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return "the address holds spaces or control characters";
    std::string rest;
    bool plain = false;
    if (lower.rfind("https://", 0) == 0) {
        rest = lower.substr(8);
    } else if (lower.rfind("http://", 0) == 0) {
        rest = lower.substr(7);
        plain = true;
    } else {
        return "only http and https addresses are used";
    }
    const std::string host = HostOf(rest);
    if (host.empty()) return "the address names no host";
    if (plain && host != "localhost" && host != "::1" && host.rfind("127.", 0) != 0)
        return "plain http is only used to this machine (127.0.0.1, ::1, localhost); use https";
    return {};
}

}  // namespace engine::net
