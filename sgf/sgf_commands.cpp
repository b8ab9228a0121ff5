#include "sgf/sgf_commands.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "board/game.h"
#include "sgf/sgf_node.h"
#include "sgf/sgf_writer.h"

namespace {

[[noreturn]] void cannot_write() { throw std::runtime_error("cannot write file"); }

bool write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A device or a pipe has nothing to replace: the text goes straight in.
void write_in_place(const std::string& file_name, const std::string& text) {
    std::FILE* file = std::fopen(file_name.c_str(), "wb");
    if (!file) cannot_write();
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written) cannot_write();
}

// The text goes to a new file beside the target, which replaces the target
// only once it is whole and on the disk; a failure leaves the target as it
// was. An existing file keeps its mode and owner, and a link its place: the
// file it names is replaced.
void replace_file(const std::string& file_name, const std::string& text, const struct stat* old) {
    std::string target = file_name;
    if (old) {
        char resolved[PATH_MAX];
        if (!realpath(file_name.c_str(), resolved)) cannot_write();
        target = resolved;
    }
    std::string temp = target + ".XXXXXX";
    const int fd = mkstemp(&temp[0]);
    if (fd < 0) cannot_write();
    mode_t mode;
    if (old) {
        mode = old->st_mode & 07777;
        // Where the owner cannot be kept, the new file is the writer's.
        [[maybe_unused]] const int owned = fchown(fd, old->st_uid, old->st_gid);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    bool written = fchmod(fd, mode) == 0 && write_all(fd, text) && fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written || std::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        cannot_write();
    }
}

}  // namespace

void load_sgf_game(Game& game, const std::string& file_name, int moves) {
    auto root = std::make_unique<SgfNode>();
    root->load_root(file_name, 0);
    Game loaded = root->state_after_moves(moves);
    // A record sets the position, not the time control: the controller's
    // settings stay, with the clocks started afresh.
    loaded.clock = game.clock;
    loaded.clock.moves_expected = expected_moves(loaded.size);
    loaded.clock.reset();
    game = std::move(loaded);
}

void save_sgf_game(const Game& game, const std::string& file_name, const PositionScore& score) {
    const std::string text = game_to_sgf(game, score);
    struct stat info;
    if (stat(file_name.c_str(), &info) != 0) {
        if (errno != ENOENT) cannot_write();
        replace_file(file_name, text, nullptr);
    } else if (S_ISREG(info.st_mode)) {
        replace_file(file_name, text, &info);
    } else if (S_ISDIR(info.st_mode)) {
        cannot_write();
    } else {
        write_in_place(file_name, text);
    }
}
