#pragma once

#include <algorithm>
#include <vector>

namespace bench {

// Other work on the machine only ever slows a run down: the fastest of the repetitions is the figure kept.
// For ComputeStatistics("min", bench::fastest).
inline double fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

} // namespace bench
