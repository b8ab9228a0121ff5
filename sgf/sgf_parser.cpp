#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "sgf/sgf_node.h"
#include "sgf/sgf_reader.h"

namespace {

// One open level of the tree: its current node and whether it has opened
// a variation whose ")" is still to come.
struct Level {
    SgfNode* node;
    bool open_variation;
};

}  // namespace

void parse_sgf_tree(SgfReader& in, SgfNode& node) {
    std::vector<Level> levels{{&node, false}};
    int nodes = 1;
    auto new_child = [&](Level& level) {
        if (++nodes > max_sgf_nodes) {
            throw std::runtime_error("SGF game tree over " + std::to_string(max_sgf_nodes) + " nodes");
        }
        level.node->children.emplace_back();
        return &level.node->children.back();
    };

    int c;
    while ((c = in.get_nonspace()) != -1) {
        Level& level = levels.back();
        if (c >= 'A' && c <= 'Z') {
            in.unget();
            std::string ident = read_property_ident(in);
            std::string value;
            while (read_property_value(in, value)) {
                level.node->add_property(ident, value);
                value.clear();
            }
        } else if (c == '(') {
            int next = in.get_nonspace();
            if (next != ';' && next != -1) in.unget();
            SgfNode* child = new_child(level);
            level.open_variation = true;
            levels.push_back({child, false});
        } else if (c == ')') {
            if (level.open_variation) {
                level.open_variation = false;
            } else if (levels.size() > 1) {
                levels.pop_back();
                levels.back().open_variation = false;
            } else {
                return;
            }
        } else if (c == ';') {
            level.node = new_child(level);
        }
    }
}
