#include "sgf/sgf_collection.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>

#include "sgf/sgf_scanner.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

constexpr long long unlimited = -1;

// Feeds the file to the scanner; on_game(text) is called for every game
// closed and returns false to stop reading. Only regular files are read, so
// a device or a pipe can neither block nor feed endless input; with a limit,
// reading more bytes than that raises "File too large".
template <typename OnGame>
void scan_file(const std::string& file_name, SgfScanner& scanner, OnGame on_game,
               long long max_bytes = unlimited) {
    struct stat info;
    if (stat(file_name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        throw std::runtime_error("Error opening file");
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(file_name.c_str(), "rb"));
    if (!file) throw std::runtime_error("Error opening file");
    char buffer[1 << 16];
    size_t count;
    long long left = max_bytes;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        for (size_t i = 0; i < count; i++) {
            if (left != unlimited && left-- == 0) throw std::runtime_error("File too large");
            if (scanner.feed(buffer[i]) && !on_game(scanner.text())) return;
        }
    }
    if (std::ferror(file.get())) throw std::runtime_error("Error opening file");
}

}  // namespace

std::vector<std::string> split_sgf_games(const std::string& file_name) {
    std::vector<std::string> games;
    SgfScanner scanner;
    scan_file(file_name, scanner, [&](const std::string& text) {
        games.push_back(text);
        return true;
    });
    return games;
}

std::vector<std::string> split_sgf_text(const std::string& text) {
    std::vector<std::string> games;
    SgfScanner scanner;
    for (char c : text) {
        if (scanner.feed(c)) games.push_back(scanner.text());
    }
    return games;
}

std::string extract_sgf_game(const std::string& file_name, int n, long long max_bytes) {
    std::string result;
    int game = 0;
    bool found = false;
    SgfScanner scanner(n == 0);
    scan_file(
        file_name, scanner,
        [&](const std::string& text) {
            if (game == n) {
                result.assign(text, 0, text.size() - 1);
                found = true;
                return false;
            }
            game++;
            scanner.set_keep_text(game == n);
            return true;
        },
        max_bytes);
    if (!found) throw std::runtime_error("No SGF game in file");
    return result;
}

int count_sgf_games(const std::string& file_name) {
    int count = 0;
    SgfScanner scanner(false);
    scan_file(file_name, scanner, [&](const std::string&) {
        count++;
        return true;
    });
    return count;
}
