#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "network/input_plane_table.h"
#include "tools/example_collector.h"

// The examples file: the magic, then records of the three moves (int16, y *
// 19 + x, little-endian) and the input_plane_count x 361 plane bits packed
// LSB first, bit p * 361 + i of plane p at board index i.
constexpr char example_file_magic[8] = {'V', 'X', 'N', 'E', 'T', 'E', 'X', '1'};
constexpr int example_plane_bytes = (input_plane_count * 361 + 7) / 8;
constexpr int example_record_bytes = 6 + example_plane_bytes;

inline void pack_example(const TrainingExample& example, unsigned char* record) {
    const int32_t moves[3] = {example.move, example.next_move, example.move_after_next};
    for (int k = 0; k < 3; k++) {
        record[2 * k] = static_cast<unsigned char>(moves[k] & 0xff);
        record[2 * k + 1] = static_cast<unsigned char>((moves[k] >> 8) & 0xff);
    }
    unsigned char* bits = record + 6;
    for (int i = 0; i < example_plane_bytes; i++) bits[i] = 0;
    for (int p = 0; p < input_plane_count; p++) {
        for (int i = 0; i < 361; i++) {
            if (example.planes[p][i]) {
                const int bit = p * 361 + i;
                bits[bit / 8] |= static_cast<unsigned char>(1u << (bit % 8));
            }
        }
    }
}

// Opens a new examples file and writes its magic; nullptr on failure.
inline FILE* create_example_file(const std::string& name) {
    FILE* out = std::fopen(name.c_str(), "wb");
    if (out && std::fwrite(example_file_magic, 1, sizeof example_file_magic, out) != sizeof example_file_magic) {
        std::fclose(out);
        return nullptr;
    }
    return out;
}
