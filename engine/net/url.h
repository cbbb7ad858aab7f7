// What the HTTP client needs to know of a URL before it asks for it: its scheme, and a form of it
// that is safe to write to the log (a query string may carry a key).
#pragma once

#include <string>
#include <string_view>

namespace engine::net {

// "http" or "https" (lower case) when `url` is an absolute http(s) URL with a host; empty otherwise.
std::string FetchableScheme(std::string_view url);

// scheme://host[:port]/path of `url`, without user info, query or fragment; "(not a URL)" when
// it has no "scheme://". Control characters are escaped, so the result is one log line.
std::string LoggableUrl(std::string_view url);

}  // namespace engine::net
