#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

namespace bench {

// The value below which a share q (0 to 1) of the samples lie: 0.5 the median, 0.99 the 99th
// percentile.
inline double quantile(std::vector<double> samples, double q) {
    const auto k = static_cast<size_t>(q * static_cast<double>(samples.size() - 1));
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(k), samples.end());
    return samples[k];
}

}  // namespace bench
