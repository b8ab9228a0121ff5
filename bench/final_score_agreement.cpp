// Agreement of the final score with GNU Go's area score on finished games.
// Takes games of a collection that ended with a counted result, replays
// each to its end, lets both sides pass, and compares Position::final_score
// with `gnugo --chinese-rules` final_score on the same moves.
//
// usage: final_score_agreement GAMES.sgf [GAMES [GNUGO]]
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/rng.h"
#include "board/zobrist.h"
#include "playout/final_score.h"
#include "playout/ownership.h"
#include "playout/playout_patterns.h"
#include "sgf/main_line.h"
#include "sgf/sgf_collection.h"
#include "sgf/sgf_node.h"

namespace {

// A GTP engine on two pipes.
class GtpProcess {
public:
    // Two pipes make the link: commands go down to_child to the engine's standard input, replies
    // come back up from_child from its standard output. The parent keeps the two opposite ends,
    // wrapped as the streams that send() uses.
    explicit GtpProcess(const std::string& program) {
        int to_child[2], from_child[2];
        if (pipe(to_child) != 0 || pipe(from_child) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(to_child[0], 0);
            dup2(from_child[1], 1);
            close(to_child[1]);
            close(from_child[0]);
            execl(program.c_str(), program.c_str(), "--mode", "gtp", "--chinese-rules", nullptr);
            // Reached only when execl fails. _exit ends the child without flushing the stdio
            // buffers or running the exit handlers it inherited from the parent.
            _exit(127);
        }
        // The parent drops the child's ends. While it held from_child[1] itself, reading out_
        // would never reach end of file after the engine ends, and send() would wait for ever.
        close(to_child[0]);
        close(from_child[1]);
        in_ = fdopen(to_child[1], "w");
        out_ = fdopen(from_child[0], "r");
    }
    // The engine is told to quit before waitpid, which blocks until the child has ended and then
    // reaps it.
    ~GtpProcess() {
        send("quit");
        std::fclose(in_);
        std::fclose(out_);
        waitpid(pid_, nullptr, 0);
    }
    // The reply text after "= ", or "?" and the error on failure.
    std::string send(const std::string& command) {
        std::fprintf(in_, "%s\n", command.c_str());
        // A stream on a pipe is fully buffered, so without the flush the command would stay here
        // while fgets waits for its answer.
        std::fflush(in_);
        std::string reply, line;
        char buffer[4096];
        // A GTP reply ends with an empty line. Collecting up to it keeps a reply of several lines
        // whole and leaves nothing behind for the next command; end of file ends the loop too.
        while (std::fgets(buffer, sizeof buffer, out_)) {
            line = buffer;
            if (line == "\n" && !reply.empty()) break;
            reply += line;
        }
        while (!reply.empty() && (reply.back() == '\n' || reply.back() == ' ')) reply.pop_back();
        // An empty reply, as when the engine has gone, also comes out as "?", so callers need to
        // test only the first character.
        if (reply.empty() || reply[0] != '=') return "?" + reply;
        // "= B+3.5" gives "B+3.5"; a bare "=", the answer to a command without a result, gives an
        // empty string.
        const std::size_t text = reply.find_first_not_of("= ");
        return text == std::string::npos ? "" : reply.substr(text);
    }

private:
    pid_t pid_;
    FILE* in_;
    FILE* out_;
};

// "B+3.5", "W+12.5" or "0" as a score from black's side.
bool parse_score(const std::string& text, float& score) {
    if (text == "0") {
        score = 0.0f;
        return true;
    }
    // "W+12.5" is read from its third character as 12.5 and negated to -12.5. "B+R" is long enough
    // to pass this test, but strtod then consumes nothing and the text is refused, which is how
    // resigned games drop out.
    if (text.size() < 3 || text[1] != '+') return false;
    char* end;
    const double value = std::strtod(text.c_str() + 2, &end);
    if (end == text.c_str() + 2) return false;
    score = static_cast<float>(text[0] == 'B' ? value : -value);
    return true;
}

// Searches the raw game text for the first result property, so games without a counted score are
// passed over before any SGF parsing.
bool counted_result(const std::string& game, float& result) {
    const std::size_t at = game.find("RE[");
    if (at == std::string::npos) return false;
    const std::size_t end = game.find(']', at);
    return parse_score(game.substr(at + 3, end - at - 3), result);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s GAMES.sgf [GAMES [GNUGO]]\n", argv[0]);
        return 1;
    }
    Rng rng(zobrist_seed);
    init_zobrist_keys(rng);
    PlayoutPatterns::instance();
    const int wanted = argc > 2 ? std::atoi(argv[2]) : 100;
    GtpProcess gnugo(argc > 3 ? argv[3] : "/usr/games/gnugo");

    int compared = 0, same_winner = 0, within_two = 0, same_as_record = 0;
    double total_difference = 0.0;
    OwnershipStats ownership;
    for (const std::string& text : split_sgf_games(argv[1])) {
        // The limit counts games compared, not games read: a skipped game does not use up a place.
        if (compared >= wanted) break;
        float record;
        if (!counted_result(text, record)) continue;
        SgfNode root;
        try {
            root.load_string(text);
        } catch (const std::exception&) {
            continue;
        }
        // One engine process serves all the games, so size, stones and komi are set anew for each.
        gnugo.send("boardsize " + std::to_string(root.position.size));
        gnugo.send("clear_board");
        char komi[32];
        std::snprintf(komi, sizeof komi, "komi %.1f", root.position.komi);
        gnugo.send(komi);
        bool ok = true;
        // The moves are sent to the engine as the walk goes along the record. A refused one only
        // clears ok; the game is dropped after the walk, since the two boards would no longer
        // agree.
        const SgfNode& end = walk_main_line_moves(root, [&](const GamePosition& pos, int move, int) {
            const std::string reply = gnugo.send(std::string("play ") + (pos.to_move == black ? "b " : "w ") +
                                                 pos.move_to_text(move));
            if (!reply.empty() && reply[0] == '?') ok = false;
            return true;
        });
        if (!ok) continue;
        // A copy, because the node is const. Both sides then get the same two passes, so that each
        // scores a finished game.
        Position final_position = end.position;
        final_position.play_pass();
        final_position.play_pass();
        gnugo.send("play b pass");
        gnugo.send("play w pass");
        float theirs;
        // An error reply starts with "?" and fails to parse, so such a game is left out of every
        // count.
        if (!parse_score(gnugo.send("final_score"), theirs)) continue;
        const float ours = final_score(final_position, ownership);
        compared++;
        // Both signs are compared so that a draw matches only a draw: with 0 against -0.5 the
        // first test agrees, but the second does not.
        same_winner += (ours > 0) == (theirs > 0) && (ours < 0) == (theirs < 0);
        within_two += std::fabs(ours - theirs) <= 2.0f;
        same_as_record += (theirs > 0) == (record > 0);
        total_difference += std::fabs(ours - theirs);
        std::fprintf(stderr, "game %3d: ours %+6.1f gnugo %+6.1f record %+6.1f\n", compared, ours,
                     theirs, record);
    }
    // Without a compared game the averages below would divide by zero.
    if (compared == 0) return 1;
    std::printf("%d games: same winner %.1f%%, within 2 points %.1f%%, mean difference %.2f "
                "(GNU Go and the record agree on the winner in %.1f%%)\n",
                compared, 100.0 * same_winner / compared, 100.0 * within_two / compared,
                total_difference / compared, 100.0 * same_as_record / compared);
    return 0;
}
