/*
 * Two helpers cut a URL into views of the caller's string; the public functions use them to decide
 * whether it may be fetched and what the log may show of it. This is no full parser: a port stays
 * part of the host, and escapes are left as they are.
 */
#include "engine/net/url.h"

#include <cctype>

#include "engine/core/log.h"

namespace engine::net {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values, which a plain char can hold, hence the unsigned
  // cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The scheme (as written) and what follows "://", or nothing when there is no "scheme://".
bool SplitScheme(std::string_view url, std::string_view& scheme, std::string_view& rest) {
  size_t sep = url.find("://");
  if (sep == std::string_view::npos || sep == 0) return false;
  for (size_t i = 0; i < sep; ++i) {
    unsigned char c = static_cast<unsigned char>(url[i]);
    bool ok = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
    if (!ok) return false;
  }
  scheme = url.substr(0, sep);
  rest = url.substr(sep + 3);
  return true;
}

// The authority (user info dropped) and the path of what follows "scheme://".
void SplitRest(std::string_view rest, std::string_view& host, std::string_view& path) {
  size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  host = authority;
  path = {};
  if (end != std::string_view::npos && rest[end] == '/') {
    std::string_view tail = rest.substr(end);
    path = tail.substr(0, tail.find_first_of("?#"));
  }
}

}  // namespace

std::string FetchableScheme(std::string_view url) {
  std::string_view scheme, rest, host, path;
  if (!SplitScheme(url, scheme, rest)) return {};
  std::string lower = Lower(scheme);
  if (lower != "http" && lower != "https") return {};
  SplitRest(rest, host, path);
  if (host.empty()) return {};
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return {};  // no spaces or controls
  return lower;
}

std::string LoggableUrl(std::string_view url) {
  std::string_view scheme, rest, host, path;
  if (!SplitScheme(url, scheme, rest)) return "(not a URL)";
  SplitRest(rest, host, path);
  std::string out = Lower(scheme) + "://";
  out.append(host);
  out.append(path);
  return log::OneLine(out);
}

}  // namespace engine::net
