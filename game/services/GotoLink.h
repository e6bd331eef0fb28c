#pragma once

#include "engine/core/Component.h"

#include <string>

// Opens a web address in the system browser; each button binds Open_Link with its own address. An address
// that is not http or https opens nothing and writes one error line naming the object.
class GotoLink : public engine::Component {
public:
    void Open_Link(std::string link);

    // "GotoLink", no fields; content may bind Open_Link (string).
    static void registerType();
};
