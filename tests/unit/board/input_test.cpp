/*
 * Drives the line reader, the input poll and the output calls over real pipes and temporary files.
 * Each scenario first swaps fd 0 or fd 1 for its own pipe or file, then calls the platform
 * functions and finishes with _exit. The parent judges the child by its exit code and standard
 * error. Scenarios meant to survive expect code 0. The hang-up scenarios expect code 1, so their
 * closing _exit(0) is reached when a call returned instead of ending the program.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/platform.h"

// Every case runs in a child process with its own standard input; a failed
// step ends the child with 10 plus the step number.
namespace {

// Puts a new pipe's reader on standard input (fd 0) or its writer on
// standard output (fd 1) and returns the other end.
int pipe_onto(int fd) {
    // fds[0] is the read end and fds[1] the write end, so fd doubles as the index: pipe_onto(0)
    // keeps fds[0] and returns fds[1].
    int fds[2];
    if (pipe(fds) != 0) _exit(3);
    dup2(fds[fd], fd);
    close(fds[fd]);
    return fds[1 - fd];
}

int pipe_onto_stdin() { return pipe_onto(0); }

void send(int fd, const std::string& text) {
    // A short write counts as a failed setup. Codes 3 and 4 stay below those of check, which start
    // at 11.
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(4);
}

void check(bool ok, int step) {
    if (!ok) _exit(10 + step);
}

bool line_is(const char* expected) {
    std::string line;
    return read_input_line(line) && line == expected;
}

void pipe_conversation() {
    const int writer = pipe_onto_stdin();
    // The pipe is empty but its writer is open, so the poll must answer false without blocking or
    // exiting.
    check(!input_pending(), 1);
    send(writer, "play b d4\ngenmove w\n");
    check(input_pending(), 2);
    check(line_is("play b d4"), 3);
    check(input_pending(), 4);  // the second line is already in the reader's buffer
    check(line_is("genmove w"), 5);
    check(!input_pending(), 6);
    send(writer, "last\r");
    close(writer);
    // The writer is closed by now, but unread bytes still count as input; the hang-up must not win
    // over them.
    check(input_pending(), 7);
    // End of input completes a line that has no newline, and the carriage return is kept.
    check(line_is("last\r"), 8);
    std::string line;
    check(!read_input_line(line), 9);
    _exit(0);
}

void long_line() {
    const int writer = pipe_onto_stdin();
    const std::string text(10000, 'x');
    // Nothing reads while this write runs, so the whole text must fit in the pipe's buffer or the
    // child would block.
    send(writer, text + "\n\nnext\n");
    close(writer);
    std::string line;
    check(read_input_line(line) && line == text, 1);
    // The second newline in a row gives an empty line with a true result, which keeps it distinct
    // from end of input.
    check(read_input_line(line) && line.empty(), 2);
    check(line_is("next"), 3);
    check(!read_input_line(line), 4);
    _exit(0);
}

// A line beyond the limit comes out cut, and the next line is whole.
void overlong_line() {
    char name[] = "/tmp/input_test_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) _exit(3);
    const std::string text(max_input_line + 5000, 'x');
    send(fd, text + "\nnext\n" + text);
    // dup2 shares the file offset, so without this rewind fd 0 would start at the end of the file.
    lseek(fd, 0, SEEK_SET);
    dup2(fd, 0);
    close(fd);
    unlink(name);
    std::string line;
    bool cut = false;
    check(read_input_line(line, &cut) && cut && line == text.substr(0, max_input_line), 1);
    // cut is still true from step 1, so this also proves that the reader resets it for a whole
    // line.
    check(read_input_line(line, &cut) && !cut && line == "next", 2);
    check(read_input_line(line, &cut) && cut && line.size() == max_input_line, 3);
    check(!read_input_line(line, &cut), 4);
    _exit(0);
}

void file_input() {
    char name[] = "/tmp/input_test_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) _exit(3);
    send(fd, "a\nb");
    lseek(fd, 0, SEEK_SET);
    dup2(fd, 0);
    close(fd);
    unlink(name);
    check(input_pending(), 1);
    check(line_is("a"), 2);
    check(input_pending(), 3);
    check(line_is("b"), 4);
    std::string line;
    check(!read_input_line(line), 5);
    _exit(0);
}

void closed_writer() {
    close(pipe_onto_stdin());
    input_pending();
    _exit(0);
}

void closed_after_last_line() {
    const int writer = pipe_onto_stdin();
    send(writer, "quit\n");
    close(writer);
    check(line_is("quit"), 1);
    input_pending();
    _exit(0);
}

int pipe_onto_stdout() { return pipe_onto(1); }

void write_after_hang_up() {
    // With the default action the signal would kill the child, and ExitedWithCode(1) would not
    // match.
    std::signal(SIGPIPE, SIG_IGN);  // as the engine's entry does
    const int reader = pipe_onto_stdout();
    write_output("= Vexlo\n\n");
    exit_if_output_gone();
    char reply[16] = {};
    // The reply is 7 characters and 2 newlines, so 9 bytes. They must have left any buffer by now,
    // or this read would block.
    check(read(reader, reply, sizeof(reply)) == 9 && std::string(reply) == "= Vexlo\n\n", 1);
    close(reader);
    write_output("= Vexlo\n\n");
    _exit(0);
}

void search_after_hang_up() {
    close(pipe_onto_stdout());
    exit_if_output_gone();
    _exit(0);
}

void ponder_after_hang_up() {
    const int writer = pipe_onto_stdin();
    // The input writer stays open during the poll, so an exit there can come from the lost output
    // alone.
    close(pipe_onto_stdout());
    input_pending();
    close(writer);
    _exit(0);
}

class InputPoll : public testing::Test {
protected:
    // This style runs the test binary again for each child instead of continuing straight from a
    // fork.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(InputPoll, PipeConversation) {
    EXPECT_EXIT(pipe_conversation(), testing::ExitedWithCode(0), "");
}

TEST_F(InputPoll, LongAndEmptyLines) { EXPECT_EXIT(long_line(), testing::ExitedWithCode(0), ""); }

TEST_F(InputPoll, OverlongLineIsCut) { EXPECT_EXIT(overlong_line(), testing::ExitedWithCode(0), ""); }

TEST_F(InputPoll, RegularFile) { EXPECT_EXIT(file_input(), testing::ExitedWithCode(0), ""); }

TEST_F(InputPoll, ClosedWriterEndsTheProgram) {
    EXPECT_EXIT(closed_writer(), testing::ExitedWithCode(1), "^Nothing at other end - exiting\n$");
    EXPECT_EXIT(closed_after_last_line(), testing::ExitedWithCode(1),
                "^Nothing at other end - exiting\n$");
}

// Output whose reader is gone: a write, the search's check and the ponder's
// poll each end the program.
TEST_F(InputPoll, ClosedReaderEndsTheProgram) {
    EXPECT_EXIT(write_after_hang_up(), testing::ExitedWithCode(1), "^Nothing at other end - exiting\n$");
    EXPECT_EXIT(search_after_hang_up(), testing::ExitedWithCode(1), "^Nothing at other end - exiting\n$");
    EXPECT_EXIT(ponder_after_hang_up(), testing::ExitedWithCode(1), "^Nothing at other end - exiting\n$");
}

}  // namespace
