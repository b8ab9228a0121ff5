#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The ko hash of every position since a restart, the current one last.
//
// The older entries live in a list shared by the copies made along one line
// of play (a game's history, an SGF tree), so a copy costs no more than its
// own newest entries. New entries go to a short list of the value's own;
// share() moves them into the shared list. Simulations append to their own
// list only, so they never write what other threads read.
class KoHashHistory {
public:
    KoHashHistory() = default;
    KoHashHistory(const KoHashHistory&) = default;
    KoHashHistory(KoHashHistory&&) noexcept = default;
    KoHashHistory& operator=(const KoHashHistory& other);
    KoHashHistory& operator=(KoHashHistory&&) noexcept = default;

    void restart(uint64_t first);
    void push_back(uint64_t ko_hash) { own_.push_back(ko_hash); }
    std::size_t size() const { return shared_count_ + own_.size(); }
    // Whether ko_hash equals an entry other than the last one.
    bool repeats_earlier(uint64_t ko_hash) const;
    // Whether ko_hash equals any entry.
    bool contains(uint64_t ko_hash) const;

    // Moves the own entries into the shared list: appended in place when this
    // value ends that list, else into a new list that starts with a copy of
    // the shared entries. True when a new list was made. Appending changes
    // the list under every copy that shares it, so no other thread may read
    // such a copy meanwhile.
    bool share();
    // Takes the shared list of a later position of the same line, of which
    // this history (with no own entries) is the start.
    void share_list_of(const KoHashHistory& later);

    std::size_t own_size() const { return own_.size(); }
    const std::vector<uint64_t>* shared_list() const { return shared_.get(); }

private:
    std::shared_ptr<std::vector<uint64_t>> shared_;
    std::size_t shared_count_ = 0;  // entries of *shared_ that belong here
    std::vector<uint64_t> own_;
};
