#pragma once

#include <cassert>
#include <cstddef>

// A list with inline storage of fixed capacity. Copies copy only the used
// entries and nothing allocates, so positions holding these lists can be
// copied inside the playout loop for free.
template <typename T, std::size_t Capacity>
class FixedList {
public:
    FixedList() = default;
    FixedList(const FixedList& other) : count_(other.count_) {
        for (std::size_t i = 0; i < count_; i++) items_[i] = other.items_[i];
    }
    FixedList& operator=(const FixedList& other) {
        count_ = other.count_;
        for (std::size_t i = 0; i < count_; i++) items_[i] = other.items_[i];
        return *this;
    }

    void push_back(const T& value) {
        assert(count_ < Capacity);
        items_[count_++] = value;
    }
    void clear() { count_ = 0; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    static constexpr std::size_t capacity() { return Capacity; }

    T& operator[](std::size_t i) { return items_[i]; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    T* begin() { return items_; }
    T* end() { return items_ + count_; }
    const T* begin() const { return items_; }
    const T* end() const { return items_ + count_; }

private:
    std::size_t count_ = 0;
    T items_[Capacity];
};
