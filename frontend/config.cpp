#include "frontend/config.h"

#include <algorithm>
#include <thread>

int opt_threads;
int opt_playouts;
int opt_lagbuffer;
int opt_rowtiles;
bool opt_ponder;
bool opt_use_nets;

float opt_unvisited_value;
float opt_prior_penalty;
float opt_exploration;
float opt_widening_slope;
float opt_widening_base;
float opt_pass_weight;
float opt_far_tactical_factor;
float opt_self_atari_attack_factor;
float opt_own_atari_factor;
float opt_tactical_min_weight;
float opt_opponent_atari_factor;
float opt_opponent_two_liberty_factor;
float opt_own_two_liberty_factor;
float opt_self_atari_factor;

void init_config_defaults() {
    int hardware = static_cast<int>(std::thread::hardware_concurrency());
    opt_threads = std::min(std::max(hardware, 1), 128);
    opt_playouts = 2147483647;
    opt_lagbuffer = 100;
    opt_rowtiles = 5;
    opt_ponder = true;
    opt_use_nets = true;

    opt_unvisited_value = 5.2f;
    opt_prior_penalty = 0.232f;
    opt_exploration = 0.45f;
    opt_widening_slope = 4.72f;
    opt_widening_base = 25.44f;
    opt_pass_weight = 0.0000141f;
    opt_far_tactical_factor = 10.89f;
    opt_self_atari_attack_factor = 0.768f;
    opt_own_atari_factor = 4.16f;
    opt_tactical_min_weight = 0.168f;
    opt_opponent_atari_factor = 9.03f;
    opt_opponent_two_liberty_factor = 2.58f;
    opt_own_two_liberty_factor = 1.81f;
    opt_self_atari_factor = 0.0326f;
}
