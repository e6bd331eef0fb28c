/*
 * Decides which events a format can raise, using isFullScreen() to tell views from full-screen
 * ads.
 */
#include "platform/ads/AdEvent.h"

namespace ads {

bool formatRaises(AdFormat format, AdEvent event) {
    switch (event) {
    case AdEvent::RewardReceived:
        return format == AdFormat::Rewarded;
    case AdEvent::Expanded:
    case AdEvent::Collapsed:
        return !isFullScreen(format);
    default:
        return true;
    }
}

} // namespace ads
