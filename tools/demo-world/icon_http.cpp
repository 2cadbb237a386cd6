/*
 * Answers a single HTTP GET from the bytes received so far and keeps nothing between calls.
 * respond waits for the end of the head, takes method and path from the first line, and compares
 * the path with the fixed pages before trying it as an icon number. Each response states its
 * length and announces that the connection closes.
 */
#include "icon_http.h"

#include <cctype>

#include "icon_picture.h"
#include "web_pages.h"

namespace velko::demo {

namespace {

std::string reply(std::string_view status, std::string_view type, std::string_view body) {
  std::string out = "HTTP/1.1 " + std::string(status) + "\r\n";
  if (!type.empty()) out += "Content-Type: " + std::string(type) + "\r\n";
  out += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
  return out + std::string(body);
}

// The icon number of a path "/icon/_NNNNN.gif", or -1.
int iconNumber(std::string_view path) {
  if (path.substr(0, IconHttp::kPathPrefix.size()) != IconHttp::kPathPrefix) return -1;
  std::string_view name = path.substr(IconHttp::kPathPrefix.size());
  // Ten characters are the underscore, five digits and ".gif": "_00042.gif" gives 42. With exactly
  // five digits the number stays at or below 99999 and cannot overflow.
  if (name.size() != 10 || name[0] != '_' || name.substr(6) != ".gif") return -1;
  int n = 0;
  for (char c : name.substr(1, 5)) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The Host header's value, or the loopback address of the default port.
std::string hostOf(std::string_view head) {
  std::size_t at = 0;
  while ((at = head.find("\r\n", at)) != std::string_view::npos) {
    at += 2;
    // The caller cuts the head before its final blank line, so the last header has no line end;
    // find then gives npos and substr stops at the end of the head.
    std::string_view line = head.substr(at, head.find("\r\n", at) - at);
    if (line.size() > 5 && (line.substr(0, 5) == "Host:" || line.substr(0, 5) == "host:")) {
      std::string_view value = line.substr(5);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      // Only what an address may hold goes into the file we hand out.
      bool plain = !value.empty() && value.size() < 64;
      for (char c : value)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == ':' || c == '-' || c == '[' || c == ']'))
          plain = false;
      // A Host value that fails the test does not end the search; a later Host line may still
      // serve.
      if (plain) return std::string(value);
    }
  }
  return "127.0.0.1:6717";
}

}  // namespace

std::optional<std::string> IconHttp::respond(std::string_view request) { return respond(request, localDateText()); }

std::optional<std::string> IconHttp::respond(std::string_view request, std::string_view today) {
  std::size_t headEnd = request.find("\r\n\r\n");
  if (headEnd == std::string_view::npos) {
    // An empty result asks the caller to come back with more bytes. The size counts only while the
    // head has no end.
    if (request.size() < kMaxRequestBytes) return std::nullopt;
    return reply("431 Request Header Fields Too Large", "", "");
  }
  std::string_view first = request.substr(0, request.find("\r\n"));
  std::size_t a = first.find(' ');
  // A missing first space is passed on as npos, so the one test below covers both spaces.
  std::size_t b = a == std::string_view::npos ? a : first.find(' ', a + 1);
  if (b == std::string_view::npos) return reply("400 Bad Request", "", "");
  std::string_view method = first.substr(0, a);
  std::string_view path = first.substr(a + 1, b - a - 1);
  if (method != "GET") return reply("405 Method Not Allowed", "", "");
  if (path == "/img/banner.gif") return reply("200 OK", "image/gif", bannerGif());
  if (path == "/img/ad.ini") return reply("200 OK", "text/plain", bannerSettings(hostOf(request.substr(0, headEnd)), today));
  if (path == "/") return reply("200 OK", "text/html; charset=utf-8", homePage());
  if (path == "/bbs/") return reply("200 OK", "text/html; charset=utf-8", forumPage());
  int n = iconNumber(path);
  if (n < 0) return reply("404 Not Found", "", "");
  return reply("200 OK", "image/gif", iconGif(n));
}

}  // namespace velko::demo
