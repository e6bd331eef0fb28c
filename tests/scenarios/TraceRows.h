#pragma once

#include "engine/core/Trace.h"

#include <string>
#include <vector>

// The trace lines, time stamps included, that contain any of `needles`, in trace order.
inline std::vector<std::string> traceRowsWith(const std::vector<std::string>& needles) {
    std::vector<std::string> rows;
    for (const std::string& line : engine::Trace::lines())
        for (const std::string& needle : needles)
            if (line.find(needle) != std::string::npos) {
                rows.push_back(line);
                break;
            }
    return rows;
}
