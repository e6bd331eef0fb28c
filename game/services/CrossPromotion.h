#pragma once

#include "engine/core/Component.h"

#include <string>

// Fetches a small public text file when it starts and writes its content to the log; nothing else uses it.
// It sits on a persistent object, so an answer that arrives after a scene load is still taken. One GET,
// no retry: 10 s time limit, 64 KiB body limit.
//
// Log: "Downloaded File Content: <body>" with the body as one line (control bytes and invalid UTF-8
// escaped, at most 4,096 bytes, then "... (<n> bytes)"); on failure the error line
// "Error downloading file: <reason>" ("no address" when publicFileURL is empty, nothing sent then).
class CrossPromotion : public engine::Component {
public:
    std::string publicFileURL; // http or https address; a deployment setting, empty when there is none

    // "CrossPromotion": publicFileURL as a field.
    static void registerType();

protected:
    void onStart() override;
};
