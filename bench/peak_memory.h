#pragma once

#if defined(__unix__) || defined(__APPLE__)
#include <sys/resource.h>
#endif

namespace hiltmark::bench {

// Peak resident memory of the process in MB, or -1 where it cannot be had.
inline double peakMemoryMb() {
#if defined(__APPLE__)
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / (1024.0 * 1024.0); // bytes
#elif defined(__unix__)
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes
#else
    return -1.0;
#endif
}

} // namespace hiltmark::bench
