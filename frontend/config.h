#pragma once

// Process-wide settings; written by start-up only, read everywhere.
extern int opt_threads;
extern int opt_playouts;
extern int opt_lagbuffer;
extern int opt_rowtiles;
extern bool opt_ponder;
extern bool opt_use_nets;

extern float opt_unvisited_value;
extern float opt_prior_penalty;
extern float opt_exploration;
extern float opt_widening_slope;
extern float opt_widening_base;
extern float opt_pass_weight;
extern float opt_far_tactical_factor;
extern float opt_self_atari_attack_factor;
extern float opt_own_atari_factor;
extern float opt_tactical_min_weight;
extern float opt_opponent_atari_factor;
extern float opt_opponent_two_liberty_factor;
extern float opt_own_two_liberty_factor;
extern float opt_self_atari_factor;

void init_config_defaults();
