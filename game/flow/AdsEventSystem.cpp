/*
 * Defines the ad-request event and registers a reset hook that empties its listener list.
 */
#include "game/flow/AdsEventSystem.h"

#include "engine/core/Reset.h"

constinit engine::Event<AdsEventSystem::AdsType> AdsEventSystem::ShowAd{"ShowAd"};

namespace {
const bool adsEventSystemRegistered = (engine::Reset::add([] { AdsEventSystem::ShowAd.clear(); }), true);
} // namespace
