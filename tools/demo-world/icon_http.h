#pragma once
// The answers of the world's small HTTP service, which hands out the player
// icons the client downloads from the address of the "dlurl" message
// (GET /icon/_NNNNN.gif), the client's banner (/img/banner.gif and its
// settings /img/ad.ini), a home page (/) and a forum page (/bbs/).
// Anything else is refused.

#include <optional>
#include <string>
#include <string_view>

namespace velko::demo {

class IconHttp {
 public:
  static constexpr std::size_t kMaxRequestBytes = 4096;
  static constexpr std::string_view kPathPrefix = "/icon/";

  // The whole response to the request received so far, or nothing while the
  // request head is incomplete (and still within its bound).
  // `today` ("YYYYMMDD") dates the banner settings; by default the server's local day.
  static std::optional<std::string> respond(std::string_view request);
  static std::optional<std::string> respond(std::string_view request, std::string_view today);
};

}  // namespace velko::demo
