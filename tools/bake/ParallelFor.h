// Runs body(i) for i in [0, count) on a few worker threads; rethrows the first failure.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

// Workers draw indices from one atomic counter, so each index runs once, in no fixed order. A
// throw does not stop the remaining indices.
template <typename Body>
void parallelFor(size_t count, unsigned threads, Body body) {
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto worker = [&] {
        for (size_t i = next++; i < count; i = next++) {
            try {
                body(i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(failureLock);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    {
        std::vector<std::jthread> pool;
        // With 8 threads and 3 items, 3 workers start; with no items, one starts and ends at once.
        const unsigned n = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(count)));
        for (unsigned t = 0; t < n; ++t) pool.emplace_back(worker);
    }
    // The jthreads have joined at the brace above, so failure is read without the lock.
    if (failure) std::rethrow_exception(failure);
}
