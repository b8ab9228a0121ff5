#pragma once

#include <atomic>
#include <cstdint>

// Guard of a one-byte spin lock taken by atomic exchange.
class SpinLockGuard {
public:
    explicit SpinLockGuard(std::atomic<uint8_t>& lock) : lock_(lock) {
        while (lock_.exchange(1, std::memory_order_acquire) != 0) {
        }
    }
    ~SpinLockGuard() { lock_.store(0, std::memory_order_release); }
    SpinLockGuard(const SpinLockGuard&) = delete;
    SpinLockGuard& operator=(const SpinLockGuard&) = delete;

private:
    std::atomic<uint8_t>& lock_;
};
