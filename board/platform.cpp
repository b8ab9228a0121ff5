#include "board/platform.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "board/diag.h"

uint32_t tick_count() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u +
                  static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

namespace {

// Standard input as read by read_input_line: bytes taken from fd 0 but not
// yet handed out as a line.
struct InputState {
    std::string buffer;
    bool at_end = false;
};

InputState& input_state() {
    static InputState state;
    return state;
}

// Reads what is available into the buffer; false at end of input.
bool fill_buffer(InputState& state) {
    char chunk[4096];
    for (;;) {
        ssize_t got = read(0, chunk, sizeof(chunk));
        if (got > 0) {
            state.buffer.append(chunk, static_cast<size_t>(got));
            return true;
        }
        if (got < 0 && errno == EINTR) continue;
        state.at_end = true;
        return false;
    }
}

// The controller is gone. Search threads may still run, so the process ends
// without running destructors; both output streams are unbuffered.
[[noreturn]] void exit_controller_gone() {
    diag_printf("Nothing at other end - exiting\n");
    std::_Exit(1);
}

bool output_hung_up(short revents) { return (revents & (POLLERR | POLLHUP | POLLNVAL)) != 0; }

// Polls without waiting; below 0 on an error.
int poll_now(pollfd* fds, nfds_t count) {
    int ready;
    do {
        ready = poll(fds, count, 0);
    } while (ready < 0 && errno == EINTR);
    return ready;
}

}  // namespace

bool read_input_line(std::string& line, bool* cut) {
    InputState& state = input_state();
    line.clear();
    bool over = false;
    for (;;) {
        // The buffer holds only bytes not yet looked at, so each is scanned once.
        size_t end = state.buffer.find('\n');
        size_t length = end == std::string::npos ? state.buffer.size() : end;
        size_t room = max_input_line - line.size();
        if (length > room) over = true;
        line.append(state.buffer, 0, std::min(length, room));
        if (end != std::string::npos) {
            state.buffer.erase(0, end + 1);
            break;
        }
        state.buffer.clear();
        if (state.at_end || !fill_buffer(state)) {
            if (line.empty() && !over) return false;
            break;
        }
    }
    if (cut != nullptr) *cut = over;
    return true;
}

bool input_pending() {
    static const bool terminal = isatty(0) != 0;
    InputState& state = input_state();
    if (!state.buffer.empty()) return true;
    if (state.at_end) exit_controller_gone();

    pollfd fds[2] = {{0, POLLIN, 0}, {1, 0, 0}};
    const int ready = poll_now(fds, 2);
    const pollfd& fd = fds[0];
    if (ready < 0 || (fd.revents & (POLLERR | POLLNVAL)) || output_hung_up(fds[1].revents)) {
        exit_controller_gone();
    }
    if (ready == 0) return false;

    if (terminal) {
        if (fd.revents & POLLIN) return true;
        exit_controller_gone();
    }
    // A pipe or a file that polls ready with nothing to read is at its end.
    int waiting = 0;
    if (ioctl(0, FIONREAD, &waiting) < 0) exit_controller_gone();
    if (waiting > 0) return true;
    exit_controller_gone();
}

void write_output(const std::string& text) {
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t written = write(1, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) exit_controller_gone();
        data += written;
        left -= static_cast<size_t>(written);
    }
}

void exit_if_output_gone() {
    pollfd fd = {1, 0, 0};
    if (poll_now(&fd, 1) > 0 && output_hung_up(fd.revents)) exit_controller_gone();
}
