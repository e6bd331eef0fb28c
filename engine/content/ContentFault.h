#pragma once

#include <string>
#include <vector>

namespace engine {

// One fault of a content file: where, and what is wrong.
struct ContentFault {
    std::string file;    // as given to the loader (relative to the content root when it is under it)
    std::string pointer; // JSON pointer of the faulty value; empty for faults of the whole file
    int line = 0;        // 1-based, 0 when unknown
    int column = 0;
    std::string message;

    // "file:line:col: /json/pointer: what is wrong"
    std::string text() const;
};

using ContentFaults = std::vector<ContentFault>;

} // namespace engine
