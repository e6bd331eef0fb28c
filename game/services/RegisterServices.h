#pragma once

// Registers the services folder with the engine: the component types "AdsManager", "ImageInterstitalAD",
// "AnalyticsManager" and "AnalyticsEventCall", the content check of the ad configurations under Ads/, and
// the frame work of the ad network and the analytics store (after scheduled calls and sequences: the ad
// network's handlers, then the analytics batch commit). Program wiring: call once at start-up; later calls
// do nothing.
void registerServices();
