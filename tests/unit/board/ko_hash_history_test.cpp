#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "board/ko_hash_history.h"

namespace {

// The entries a history holds, read through repeats_earlier: h is an entry
// before the last exactly when repeats_earlier(h).
std::vector<uint64_t> earlier_of(const KoHashHistory& history, uint64_t highest) {
    std::vector<uint64_t> found;
    for (uint64_t h = 1; h <= highest; h++) {
        if (history.repeats_earlier(h)) found.push_back(h);
    }
    return found;
}

TEST(KoHashHistory, CopiesKeepTheirOwnLine) {
    KoHashHistory a;
    a.restart(1);
    EXPECT_FALSE(a.repeats_earlier(1));
    a.push_back(2);
    EXPECT_TRUE(a.share());  // the first shared list
    KoHashHistory b = a;

    // a ends the list: its next entry is appended in place, unseen by b.
    a.push_back(3);
    EXPECT_FALSE(a.share());
    EXPECT_EQ(a.shared_list(), b.shared_list());
    EXPECT_EQ(earlier_of(a, 9), (std::vector<uint64_t>{1, 2}));
    EXPECT_EQ(earlier_of(b, 9), (std::vector<uint64_t>{1}));

    // b no longer ends the list: sharing its own entry makes a new list.
    b.push_back(4);
    EXPECT_EQ(earlier_of(b, 9), (std::vector<uint64_t>{1, 2}));
    EXPECT_TRUE(b.share());
    EXPECT_NE(a.shared_list(), b.shared_list());
    EXPECT_EQ(*b.shared_list(), (std::vector<uint64_t>{1, 2, 4}));
    EXPECT_EQ(*a.shared_list(), (std::vector<uint64_t>{1, 2, 3}));

    // An earlier position of b's line takes b's list over.
    KoHashHistory start;
    start.restart(1);
    start.push_back(2);
    start.share();
    start.share_list_of(b);
    EXPECT_EQ(start.shared_list(), b.shared_list());
    EXPECT_EQ(start.size(), 2u);
    EXPECT_EQ(earlier_of(start, 9), (std::vector<uint64_t>{1}));

    a.restart(7);
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(a.shared_list(), nullptr);
}

}  // namespace
