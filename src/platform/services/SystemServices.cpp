/*
 * Checks a link or size request, records it, then passes it to the handler if one is set; quitting
 * goes straight to the engine.
 */
#include "platform/services/SystemServices.h"

#include <cctype>

#include "platform/core/Engine.h"
#include "platform/services/Log.h"

namespace fm {

namespace {

// Schemes are case-insensitive: "HTTPS://" is as much a web link as "https://".
bool isWebLink(const std::string& url) {
  const auto colon = url.find("://");
  if (colon == std::string::npos) return false;
  std::string scheme = url.substr(0, colon);
  // Plain char may be negative for non-ASCII bytes, which tolower does not accept.
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "http" || scheme == "https";
}

}  // namespace

bool SystemServices::openUrl(const std::string& url) {
  if (!isWebLink(url)) {
    engine_.log().warning("LINK: refused to open '" + url + "': only http and https links are opened");
    return false;
  }
  // Recorded before the opener runs, so links it fails to open are listed too.
  opened_.push_back(url);
  return opener_ ? opener_(url) : true;
}

void SystemServices::setResolution(int width, int height) {
  // A request for 800 x 0 changes neither side and calls no handler.
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  if (resolutionHandler_) resolutionHandler_(width, height);
}

void SystemServices::quit() {
  engine_.quit();
}

}  // namespace fm
