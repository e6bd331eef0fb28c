#pragma once

#include <string_view>

namespace ads {

// The ad formats the network serves. Banners and medium rectangles are views that stay on screen beside
// the game; the other three are full-screen and are loaded, then shown once.
enum class AdFormat { Banner, MediumRectangle, Interstitial, Rewarded, AppOpen };

// "banner", "mrec", "interstitial", "rewarded", "app-open": the texts of trace lines and of AdInfo::adFormat.
std::string_view formatName(AdFormat format);
bool isFullScreen(AdFormat format);

} // namespace ads
