#include <gtest/gtest.h>

#include <string>

#include "frontend/gtp.h"

namespace {

using namespace std::string_literals;

struct CleanCase {
    std::string raw;
    std::string cleaned;
};

TEST(CleanGtpLine, Cases) {
    const CleanCase cases[] = {
        {"", ""},
        {"\r", ""},
        {"name\r", "name"},
        {"   ", ""},
        {" \t \t ", ""},
        {"\tplay\t\tb  d4 ", "play b d4"},
        {"Play B D4", "Play B D4"},
        {"a\x01\x08\x0b\x0c\x1f\x7f" "b", "ab"},
        {"a\x1b[Ab", "a[Ab"},
        {"a\0b"s, "ab"},
        {"\0\0name"s, "name"},
        {"a\nb", "a b"},
        {"\xc3\x89t\xff", "\xc3\x89t\xff"},
        {"a \r b", "a b"},
        {"#", ""},
        {"# remark", ""},
        {"  # remark", ""},
        {"name # remark", "name"},
        {"7 name#remark", "7 name"},
        {"loadsgf Games/Pro.SGF 12", "loadsgf Games/Pro.SGF 12"},
    };
    for (const CleanCase& c : cases) {
        EXPECT_EQ(clean_gtp_line(c.raw), c.cleaned) << "raw line: " << c.raw;
    }
}

struct IdCase {
    std::string cleaned;
    int id;
    std::string command;
};

TEST(SplitGtpId, Cases) {
    const IdCase cases[] = {
        {"name", -1, "name"},
        {" 7 name", -1, " 7 name"},
        {"7 name", 7, "name"},
        {"7name", 7, "ame"},
        {"7", 7, ""},
        {"7 ", 7, ""},
        {"0 quit", 0, "quit"},
        {"2147483647 name", 2147483647, "name"},
        {"2147483648 name", -1, ""},
        {"18446744073709551623 name", -1, ""},
        {"99999999999999999999999999 name", -1, ""},
        {"12 play b d4 ", 12, "play b d4 "},
    };
    for (const IdCase& c : cases) {
        int id = 99;
        std::string command = "junk";
        split_gtp_id(c.cleaned, id, command);
        EXPECT_EQ(id, c.id) << "line: " << c.cleaned;
        EXPECT_EQ(command, c.command) << "line: " << c.cleaned;
    }
}

struct FramingCase {
    int id;
    std::string text;
    std::string reply;
};

// Whatever the text, the reply ends with exactly one empty line and holds
// no other, so a controller never reads a second reply into it.
TEST(GtpReply, OneEmptyLineEndsEveryReply) {
    const FramingCase cases[] = {
        {-1, "", "= \n\n"},
        {3, "", "=3 \n\n"},
        {-1, "a", "= a\n\n"},
        {-1, "a\n", "= a\n\n"},
        {-1, "a\n\n\n", "= a\n\n"},
        {-1, "a\n\nb", "= a\nb\n\n"},
        {12, "\nrow 1\nrow 2\n\n", "=12 \nrow 1\nrow 2\n\n"},
        {-1, "\n\n", "= \n\n"},
    };
    for (const FramingCase& c : cases) {
        testing::internal::CaptureStdout();
        gtp_reply_success(c.id, "%s", c.text.c_str());
        gtp_reply_failure(c.id, "%s", c.text.c_str());
        std::string failure = c.reply;
        failure[0] = '?';
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.reply + failure) << "text: " << c.text;
    }
}

}  // namespace
