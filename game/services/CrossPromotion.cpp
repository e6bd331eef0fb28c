/*
 * Downloads one text file at start and logs its content. onStart checks the address in two steps,
 * then hands the request to the HTTP client with a callback that logs either the body or the
 * error. Every failure ends in failed(), which gives the error lines their common prefix.
 */
#include "game/services/CrossPromotion.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/device/AddressOpener.h"
#include "engine/device/HttpClient.h"
#include "game/services/LogText.h"

#include <fmt/format.h>

namespace {
constexpr double TimeoutSeconds = 10;
// Sixteen times LoggedBytes: a plain 10,000-byte body is accepted in full and cut only for the
// log.
constexpr std::size_t MaxBody = 64 * 1024;
constexpr std::size_t LoggedBytes = 4096;

void failed(std::string_view reason) {
    engine::Log::error(fmt::format("Error downloading file: {}", reason));
}
} // namespace

void CrossPromotion::onStart() {
    // Tested ahead of isOpenable, so that an unset address gives the short reason "no address"
    // instead of an error quoting an empty string.
    if (publicFileURL.empty()) {
        failed("no address");
        return;
    }
    if (!engine::AddressOpener::isOpenable(publicFileURL)) {
        failed(fmt::format("{} publicFileURL \"{}\" is not an http or https address", entity().path(),
                           LogText::oneLine(publicFileURL, 256)));
        return;
    }
    engine::HttpClient::get(publicFileURL,
                            [](const engine::HttpRequest& r) {
                                // The lambda captures nothing, so it touches no member of this
                                // component when the answer arrives.
                                if (r.succeeded())
                                    engine::Log::info("Downloaded File Content: " +
                                                      LogText::oneLine(r.body(), LoggedBytes));
                                else
                                    failed(r.error());
                            },
                            &entity(), {.timeout = TimeoutSeconds, .maxBody = MaxBody});
}

void CrossPromotion::registerType() {
    engine::Registry::add<CrossPromotion>("CrossPromotion")
        .field("publicFileURL", &CrossPromotion::publicFileURL);
}
