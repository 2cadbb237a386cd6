#pragma once
// The rest of what the world's HTTP service hands out besides the icons: the
// client's banner (its picture and its settings file, img/ad.ini), and a
// small home page and forum page for the client's web and forum addresses.

#include <string>
#include <string_view>

namespace velko::demo {

// The banner picture: a still GIF, 128 x 32 pixels, "VELKO" on a dark band.
std::string bannerGif();

// The banner settings file, dated `today` ("YYYYMMDD") so the client keeps it
// for the day; its addresses name the host the request came to.
std::string bannerSettings(std::string_view host, std::string_view today);

// Today on the server's local calendar as "YYYYMMDD".
std::string localDateText();

std::string homePage();
std::string forumPage();

}  // namespace velko::demo
