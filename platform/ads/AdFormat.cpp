/*
 * Gives each ad format its text name and separates full-screen formats from views; a value outside
 * the enum is named "unknown" and counts as full-screen.
 */
#include "platform/ads/AdFormat.h"

namespace ads {

std::string_view formatName(AdFormat format) {
    switch (format) {
    case AdFormat::Banner:
        return "banner";
    case AdFormat::MediumRectangle:
        return "mrec";
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Rewarded:
        return "rewarded";
    case AdFormat::AppOpen:
        return "app-open";
    }
    return "unknown";
}

bool isFullScreen(AdFormat format) {
    return format != AdFormat::Banner && format != AdFormat::MediumRectangle;
}

} // namespace ads
