#include "board/ko_hash_history.h"

#include <cassert>

// A simulation assigns the game's history to its position at every start:
// the shared list is the same each time, so its reference count is left
// alone rather than raised and lowered by every thread.
KoHashHistory& KoHashHistory::operator=(const KoHashHistory& other) {
    if (shared_ != other.shared_) shared_ = other.shared_;
    shared_count_ = other.shared_count_;
    own_ = other.own_;
    return *this;
}

void KoHashHistory::restart(uint64_t first) {
    shared_.reset();
    shared_count_ = 0;
    own_.assign(1, first);
}

bool KoHashHistory::repeats_earlier(uint64_t ko_hash) const {
    if (size() < 2) return false;
    std::size_t shared_end = shared_count_;
    if (own_.empty()) {
        shared_end--;
    } else {
        for (std::size_t i = own_.size() - 1; i-- > 0;) {
            if (own_[i] == ko_hash) return true;
        }
    }
    const uint64_t* shared = shared_end > 0 ? shared_->data() : nullptr;
    for (std::size_t i = shared_end; i-- > 0;) {
        if (shared[i] == ko_hash) return true;
    }
    return false;
}

bool KoHashHistory::contains(uint64_t ko_hash) const {
    for (uint64_t entry : own_) {
        if (entry == ko_hash) return true;
    }
    const uint64_t* shared = shared_count_ > 0 ? shared_->data() : nullptr;
    for (std::size_t i = 0; i < shared_count_; i++) {
        if (shared[i] == ko_hash) return true;
    }
    return false;
}

bool KoHashHistory::share() {
    if (own_.empty()) return false;
    const bool fresh = !shared_ || shared_->size() != shared_count_;
    if (fresh) {
        auto list = std::make_shared<std::vector<uint64_t>>();
        if (shared_) list->assign(shared_->begin(), shared_->begin() + shared_count_);
        shared_ = std::move(list);
    }
    shared_->insert(shared_->end(), own_.begin(), own_.end());
    shared_count_ += own_.size();
    own_.clear();
    return fresh;
}

void KoHashHistory::share_list_of(const KoHashHistory& later) {
    assert(own_.empty() && shared_count_ <= later.shared_count_);
    shared_ = later.shared_;
}
