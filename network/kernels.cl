// Convolution and merge kernels of the network.
//
// Activations are channel-major 19x19 planes (c * 361 + y * 19 + x). A
// convolution work-group adds up the 8 input channels of its group g for its
// outputs and writes the partial sums to merge[(g * 361 + b) * outputs + o];
// the merge kernel adds the groups and the bias and applies ELU.
//
// The group stages the input rows it needs, zero-padded, in local memory
// (rows of 8 channels x strip columns). Each item then computes one output
// over the columns lx, lx + 8 and lx + 11 from all 8 channels (columns 11
// to 15 twice, with equal results), so the items need no reduction between
// them and the work-item loop over lx vectorises. Every loop of a compute
// phase is fully unrolled so that the work-item loop stays the innermost.
//
// With the lanes on the columns, a store into the merge layout (outputs
// fastest) is a scatter. Groups of 32 outputs instead write their sums to
// the row buffer and store them, after a barrier, as 8 x 8 blocks
// transposed with shuffles.

#define BOARD 19
#define POINTS 361
#define GROUP 8

// 3x3: strip of 21 columns (board column k at k + 1); 5x5: 23 columns.
#define STRIP3 21
#define ROW3 (GROUP * STRIP3)
#define STRIP5 23
#define ROW5 (GROUP * STRIP5)

// Staged rows that fit the channel buffer (2016 bytes for 3x3, 3040 for
// 5x5); further rows go to the row buffer.
#define CHAN_ROWS3 3
#define CHAN_ROWS5 4

// Staged row s.
#define STAGED3(s) ((s) < CHAN_ROWS3 ? chan + (s) * ROW3 : rowbuf + ((s) - CHAN_ROWS3) * ROW3)
#define STAGED5(s) ((s) < CHAN_ROWS5 ? chan + (s) * ROW5 : rowbuf + ((s) - CHAN_ROWS5) * ROW5)

// Fills rows first_row .. first_row + rows - 1 of channels 8g .. 8g + 7 into
// the staging rows, zeros off the board. Item (lx, ly) fills strip
// columns lx, lx + 8 and lx + 16 of the strips ly, ly + group height, ...
// (strip = one channel of one row); max_passes covers the smallest group.
static inline __attribute__((always_inline)) void stage_rows(const __global float* restrict in, __local float* chan,
                              __local float* rowbuf, size_t g, int first_row, int rows,
                              int strip, int chan_rows, int max_passes) {
    const size_t lx = get_local_id(0);
    const size_t ly = get_local_id(1);
    const size_t height = get_local_size(1);
    const int pad = (strip - BOARD) / 2;
    const int row_floats = GROUP * strip;
    _Pragma("unroll") for (int p = 0; p < max_passes; p++) {
        const size_t index = ly + p * height;
        if (index < (size_t)(rows * GROUP)) {
            const int s = index / GROUP;
            const int c = index % GROUP;
            const int row = first_row + s;
            const bool row_on = row >= 0 && row < BOARD;
            __local float* dst = (s < chan_rows ? chan + s * row_floats : rowbuf + (s - chan_rows) * row_floats) + c * strip;
            const __global float* src = in + (g * GROUP + c) * POINTS + row * BOARD - pad;
            _Pragma("unroll") for (int j = 0; j < 3; j++) {
                const size_t col = lx + 8 * j;
                if (col < (size_t)strip) {
                    dst[col] = row_on && col >= (size_t)pad && col < (size_t)(pad + BOARD) ? src[col] : 0.0f;
                }
            }
        }
    }
}

// The item's output, its weights and its three columns. z is a zero read
// from staged padding (chan[pad_col], a padding column) after the
// barrier: every address of the phase depends on it, so the compiler can
// neither compute them before the barrier nor hoist them out of a branch,
// where they would become per-item values and the loads gathers.
#define COMPUTE_SETUP(taps, pad_col)                                             \
    const size_t z = (size_t)chan[pad_col];                                      \
    const size_t lx = get_local_id(0) + z;                                       \
    const size_t o = (get_local_id(1) | z) + get_group_id(1) * get_local_size(1); \
    const size_t outputs = get_global_size(1);                                   \
    const __global float* w = weights + (o * get_global_size(0) + g * GROUP) * (taps); \
    const size_t col0 = lx;                                                      \
    const size_t col1 = lx + 8;                                                  \
    const size_t col2 = lx + 11;

#define STORE_ROW(row, acc0, acc1, acc2)                                         \
    {                                                                            \
        __global float* m = merge + ((size_t)(g * BOARD + (row)) * BOARD) * outputs + o; \
        m[col0 * outputs] = acc0;                                                \
        m[col1 * outputs] = acc1;                                                \
        m[col2 * outputs] = acc2;                                                \
    }

// Transposes the 8 x 8 block at t (row o = the 8 columns of output o): on
// return column k holds the 8 outputs of column k.
static inline __attribute__((always_inline)) void transpose8(const __local float* t, float8 column[8]) {
    const uint8 lo_pairs = (uint8)(0, 8, 1, 9, 4, 12, 5, 13);
    const uint8 hi_pairs = (uint8)(2, 10, 3, 11, 6, 14, 7, 15);
    const uint8 lo_quads = (uint8)(0, 1, 8, 9, 4, 5, 12, 13);
    const uint8 hi_quads = (uint8)(2, 3, 10, 11, 6, 7, 14, 15);
    const uint8 lo_halves = (uint8)(0, 1, 2, 3, 8, 9, 10, 11);
    const uint8 hi_halves = (uint8)(4, 5, 6, 7, 12, 13, 14, 15);
    float8 r[8], u[8], v[8];
    _Pragma("unroll") for (int i = 0; i < 8; i++) r[i] = vload8(i, t);
    _Pragma("unroll") for (int i = 0; i < 4; i++) {
        u[2 * i] = shuffle2(r[2 * i], r[2 * i + 1], lo_pairs);
        u[2 * i + 1] = shuffle2(r[2 * i], r[2 * i + 1], hi_pairs);
    }
    _Pragma("unroll") for (int h = 0; h < 8; h += 4) {
        v[h] = shuffle2(u[h], u[h + 2], lo_quads);
        v[h + 1] = shuffle2(u[h], u[h + 2], hi_quads);
        v[h + 2] = shuffle2(u[h + 1], u[h + 3], lo_quads);
        v[h + 3] = shuffle2(u[h + 1], u[h + 3], hi_quads);
    }
    _Pragma("unroll") for (int k = 0; k < 4; k++) {
        column[k] = shuffle2(v[k], v[k + 4], lo_halves);
        column[k + 4] = shuffle2(v[k], v[k + 4], hi_halves);
    }
}

// Stores the block at t at m with the outputs contiguous: column k goes to
// m + k * stride.
static inline void transpose_store(const __local float* t, __global float* m, size_t stride) {
    float8 column[8];
    transpose8(t, column);
    _Pragma("unroll") for (int k = 0; k < 8; k++) vstore8(column[k], 0, m + k * stride);
}

// The same through the row buffer, for groups of 32 outputs. Each item
// writes its three column vectors into the transpose area at t0 (768
// floats): block (j, q) holds column vector j of outputs 8q .. 8q + 7, one
// row of 8 columns per output. After a barrier the first 12 items each store
// one block; the explicit vectors keep that phase out of the vectoriser.
// z2 is a zero read from staged padding after that barrier, for the same
// reason as z.
#define STAGE_OUT(t0, acc0, acc1, acc2)                                          \
    {                                                                            \
        __local float* t = (t0) + ((get_local_id(1) | z) * 8 + lx);              \
        t[0] = acc0;                                                             \
        t[256] = acc1;                                                           \
        t[512] = acc2;                                                           \
    }

#define STORE_OUT(t0, row, zero_at)                                              \
    {                                                                            \
        const size_t z2 = (size_t)chan[zero_at];                                 \
        const size_t b = get_local_id(1) * 8 + get_local_id(0) + z2;             \
        if (b < 12) {                                                            \
            const size_t j = b >> 2;                                             \
            const size_t q = b & 3;                                              \
            const size_t first_col = j * 8 - (j >> 1) * 5;                       \
            const size_t outputs2 = get_global_size(1);                          \
            const __local float* t = (t0) + (j * 32 + q * 8) * 8;                \
            __global float* m = merge + ((size_t)(g * BOARD + (row)) * BOARD + first_col) * outputs2 \
                                + get_group_id(1) * 32 + q * 8;                  \
            transpose_store(t, m, outputs2);                                     \
        }                                                                        \
    }

// One output row from staged rows s0 .. s0 + 2.
#define TAPS3(acc0, acc1, acc2, s0)                                              \
    _Pragma("unroll") for (int c = 0; c < GROUP; c++) {                          \
        _Pragma("unroll") for (int fh = 0; fh < 3; fh++) {                       \
            const __local float* src = STAGED3((s0) + fh) + c * STRIP3;          \
            _Pragma("unroll") for (int fw = 0; fw < 3; fw++) {                   \
                const float wt = w[c * 9 + fh * 3 + fw];                         \
                acc0 = fma(wt, src[col0 + fw], acc0);                            \
                acc1 = fma(wt, src[col1 + fw], acc1);                            \
                acc2 = fma(wt, src[col2 + fw], acc2);                            \
            }                                                                    \
        }                                                                        \
    }

// A tile the staging rows cannot hold, straight from global memory.
static inline void convolve3_direct(const __global float* restrict in, __global float* restrict merge,
                                    const __global float* restrict weights, size_t g, int r0, int rows) {
    const size_t lx = get_local_id(0);
    const size_t o = get_global_id(1);
    const size_t outputs = get_global_size(1);
    const __global float* w = weights + (o * get_global_size(0) + g * GROUP) * 9;
    for (int row = r0; row < r0 + rows && row < BOARD; row++) {
        for (int col = lx; col < BOARD; col += GROUP) {
            float acc = 0.0f;
            for (int c = 0; c < GROUP; c++) {
                for (int fh = 0; fh < 3; fh++) {
                    const int y = row + fh - 1;
                    if (y < 0 || y >= BOARD) continue;
                    for (int fw = 0; fw < 3; fw++) {
                        const int x = col + fw - 1;
                        if (x < 0 || x >= BOARD) continue;
                        acc = fma(w[c * 9 + fh * 3 + fw], in[(g * GROUP + c) * POINTS + y * BOARD + x], acc);
                    }
                }
            }
            merge[((g * BOARD + row) * BOARD + col) * outputs + o] = acc;
        }
    }
}

// Any row tile and group size, straight from global memory.
__kernel __attribute__((work_group_size_hint(8, 32, 1)))
void convolve3(const __global float* restrict in, __global float* restrict merge,
               const __global float* restrict weights, __local float* chan,
               __local float* rowbuf, const int rowtile) {
    convolve3_direct(in, merge, weights, get_group_id(0), get_group_id(2) * rowtile, rowtile);
}

// A tile of one row, any group size: its 3 input rows are staged.
__kernel __attribute__((work_group_size_hint(8, 32, 1)))
void convolve3_row(const __global float* restrict in, __global float* restrict merge,
                   const __global float* restrict weights, __local float* restrict chan,
                   __local float* restrict rowbuf, const int rowtile) {
    const size_t g = get_group_id(0);
    const int r0 = get_group_id(2);
    stage_rows(in, chan, rowbuf, g, r0 - 1, 3, STRIP3, CHAN_ROWS3, 8);
    barrier(CLK_LOCAL_MEM_FENCE);
    COMPUTE_SETUP(9, 0)
    float a0 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    TAPS3(a0, a1, a2, 0)
    STORE_ROW(r0, a0, a1, a2)
}

// The same for groups of 32 outputs, stored through the row buffer.
__kernel __attribute__((reqd_work_group_size(8, 32, 1)))
void convolve3_row32(const __global float* restrict in, __global float* restrict merge,
                     const __global float* restrict weights, __local float* restrict chan,
                     __local float* restrict rowbuf, const int rowtile) {
    const size_t g = get_group_id(0);
    const int r0 = get_group_id(2);
    stage_rows(in, chan, rowbuf, g, r0 - 1, 3, STRIP3, CHAN_ROWS3, 8);
    barrier(CLK_LOCAL_MEM_FENCE);
    {
        COMPUTE_SETUP(9, 0)
        float a0 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        TAPS3(a0, a1, a2, 0)
        STAGE_OUT(rowbuf, a0, a1, a2)
    }
    barrier(CLK_LOCAL_MEM_FENCE);
    STORE_OUT(rowbuf, r0, 20)
}

// Tiles of 2 to 4 rows for groups of 32 outputs, with the lanes on board
// points instead of columns. A staged channel holds its 6 input rows 20
// floats apart, each a zero and the 19 columns, so that the zero pads both
// the row before it (on the right) and its own row (on the left); a zero
// opens and one closes the channel:
//   staged[i * 20 + x + 2] = input row r0 - 1 + i, column x.
// Point q = r * 20 + x + 1 of the tile (r 0 to 3, x -1 to 18; x = -1 is
// padding, computed and dropped) reads staged[q + fh * 20 + fw] at tap
// (fh, fw): 8 consecutive points read 8 consecutive floats, and the 4 rows
// take 10 vectors where 4 rows of 3 column vectors take 12. Channels 0 to 3
// are staged in the channel buffer, 4 to 7 at the start of the row buffer;
// the transpose area (5 vectors x 32 outputs x 8 points) follows them.
#define TILE_STRIDE 20
#define TILE_CHANNEL 122
#define TILE_STAGED(c) ((c) < 4 ? chan + (c) * TILE_CHANNEL : rowbuf + ((c) - 4) * TILE_CHANNEL)
#define TILE_OUT (rowbuf + 4 * TILE_CHANNEL)

// Stages channels c0 .. c0 + 3 of group g at dst, channel c0 + n at
// dst + n * 122. Item (lx, ly) fills floats lx, lx + 8 and lx + 16 of the
// strips ly, ly + group height, ... (strip = one input row i of one
// channel): float k of strip i is staged[i * 20 + k], column k - 2 for k 2
// to 20, else a zero. Float 0 belongs to the strip before and float 21 to
// the strip after, except for the first and the last strip of the channel.
// max_passes covers the smallest group.
static inline __attribute__((always_inline)) void stage_tile(const __global float* restrict in, __local float* dst,
                              size_t g, int c0, int first_row, int max_passes) {
    const size_t lx = get_local_id(0);
    const size_t ly = get_local_id(1);
    const size_t height = get_local_size(1);
    _Pragma("unroll") for (int p = 0; p < max_passes; p++) {
        const size_t strip = ly + height * p;
        if (strip < 6 * 4) {
            const int i = strip / 4;
            const int n = strip % 4;
            const int row = first_row + i;
            const bool row_on = row >= 0 && row < BOARD;
            __local float* d = dst + n * TILE_CHANNEL + i * TILE_STRIDE;
            const __global float* src = in + (g * GROUP + c0 + n) * POINTS + row * BOARD - 2;
            _Pragma("unroll") for (int j = 0; j < 3; j++) {
                const size_t k = lx + 8 * j;
                if ((k >= 1 && k <= TILE_STRIDE) || (k == 0 && i == 0) || (k == TILE_STRIDE + 1 && i == 5)) {
                    d[k] = row_on && k >= 2 && k <= TILE_STRIDE ? src[k] : 0.0f;
                }
            }
        }
    }
}

// Item (lx, ly) computes outputs 2 (ly % 16) and 2 (ly % 16) + 1 of the
// group at points 40h .. 40h + 39 (rows 2h and 2h + 1) for h = ly / 16, so
// that each staged vector it loads feeds two outputs. The sums go to the
// transpose area (vector k of output o at (k * 32 + o) * 8), one half at a
// time, and are stored from there. As in the other kernels, z, z2 and z3
// are zeros read from staged padding after a barrier; each phase reads its
// own, since equal loads would be merged across the barrier and the
// addresses hoisted with them.
#define TILE_STAGE_OUT(h, zero_at)                                                \
    {                                                                             \
        const size_t z3 = (size_t)chan[zero_at];                                  \
        const size_t ly = get_local_id(1) | z3;                                   \
        if ((ly >> 4) == (h)) {                                                   \
            __local float* t = TILE_OUT + (ly & 15) * 16 + get_local_id(0) + z3;  \
            t[0] = a0;                                                            \
            t[8] = b0;                                                            \
            t[256] = a1;                                                          \
            t[264] = b1;                                                          \
            t[512] = a2;                                                          \
            t[520] = b2;                                                          \
            t[768] = a3;                                                          \
            t[776] = b3;                                                          \
            t[1024] = a4;                                                         \
            t[1032] = b4;                                                         \
        }                                                                         \
    }

#define TILE_STORE(h, zero_at)                                                                                 \
    {                                                                                                          \
        const size_t z2 = (size_t)chan[zero_at];                                                               \
        const size_t b = get_local_id(1) * 8 + get_local_id(0) + z2;                                           \
        if (b < 20) {                                                                                          \
            const size_t k = b >> 2;                                                                           \
            const size_t q8 = b & 3;                                                                           \
            const size_t outputs2 = get_global_size(1);                                                        \
            __global float* m = merge + (g * POINTS + r0 * BOARD) * outputs2 + get_group_id(1) * 32 + q8 * 8;  \
            float8 column[8];                                                                                  \
            transpose8(TILE_OUT + (k * 32 + q8 * 8) * 8, column);                                              \
            _Pragma("unroll") for (int j = 0; j < 8; j++) {                                                    \
                const int q = 40 * (h) + 8 * k + j;                                                            \
                const int r = q / TILE_STRIDE;                                                                 \
                if (q % TILE_STRIDE != 0 && r < rowtile && r0 + r < BOARD) {                                   \
                    vstore8(column[j], 0, m + (size_t)(q - r - 1) * outputs2);                                 \
                }                                                                                              \
            }                                                                                                  \
        }                                                                                                      \
    }

// Vector k of both outputs at one tap.
#define TILE_TAP(k)                                                              \
    {                                                                            \
        const float v = src[at + 8 * (k)];                                       \
        a##k = fma(wa, v, a##k);                                                 \
        b##k = fma(wb, v, b##k);                                                 \
    }

__kernel __attribute__((reqd_work_group_size(8, 32, 1)))
void convolve3_tile32(const __global float* restrict in, __global float* restrict merge,
                      const __global float* restrict weights, __local float* restrict chan,
                      __local float* restrict rowbuf, const int rowtile) {
    const size_t g = get_group_id(0);
    // A tile wholly past the board (rowtiles 6: rows 20 to 23) redoes row
    // 18, storing the values its own tile stores there.
    const int r0 = min((int)get_group_id(2) * rowtile, BOARD - 1);
    stage_tile(in, chan, g, 0, r0 - 1, 1);
    stage_tile(in, rowbuf, g, 4, r0 - 1, 1);
    barrier(CLK_LOCAL_MEM_FENCE);
    float a0 = 0.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f, a4 = 0.0f;
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, b3 = 0.0f, b4 = 0.0f;
    {
        const size_t z = (size_t)chan[1];
        const size_t lx = get_local_id(0) + z;
        const size_t ly = get_local_id(1) | z;
        const size_t o = 2 * (ly & 15) + get_group_id(1) * 32;
        const __global float* w = weights + (o * get_global_size(0) + g * GROUP) * 9;
        const size_t next = get_global_size(0) * 9;
        _Pragma("unroll") for (int c = 0; c < GROUP; c++) {
            const __local float* src = TILE_STAGED(c) + 40 * (ly >> 4);
            _Pragma("unroll") for (int fh = 0; fh < 3; fh++) {
                _Pragma("unroll") for (int fw = 0; fw < 3; fw++) {
                    const float wa = w[c * 9 + fh * 3 + fw];
                    const float wb = w[next + c * 9 + fh * 3 + fw];
                    const size_t at = lx + fh * TILE_STRIDE + fw;
                    TILE_TAP(0)
                    TILE_TAP(1)
                    TILE_TAP(2)
                    TILE_TAP(3)
                    TILE_TAP(4)
                }
            }
        }
    }
    TILE_STAGE_OUT(0, 21)
    barrier(CLK_LOCAL_MEM_FENCE);
    TILE_STORE(0, 41)
    barrier(CLK_LOCAL_MEM_FENCE);
    TILE_STAGE_OUT(1, 61)
    barrier(CLK_LOCAL_MEM_FENCE);
    TILE_STORE(1, 81)
}

// Channels c0 .. c0 + 3 staged in the channel buffer, at all 80 points.
#define TILE1_TAPS(c0, zero_at)                                                  \
    {                                                                            \
        const size_t z = (size_t)chan[zero_at];                                  \
        const size_t lx = get_local_id(0) + z;                                   \
        const size_t o = (get_local_id(1) | z) + get_group_id(1) * get_local_size(1); \
        const __global float* w = weights + (o * get_global_size(0) + g * GROUP + (c0)) * 9; \
        _Pragma("unroll") for (int n = 0; n < 4; n++) {                          \
            _Pragma("unroll") for (int fh = 0; fh < 3; fh++) {                   \
                _Pragma("unroll") for (int fw = 0; fw < 3; fw++) {               \
                    const float wt = w[n * 9 + fh * 3 + fw];                     \
                    const __local float* src = chan + n * TILE_CHANNEL + lx + fh * TILE_STRIDE + fw; \
                    _Pragma("unroll") for (int k = 0; k < 10; k++) a[k] = fma(wt, src[8 * k], a[k]); \
                }                                                                \
            }                                                                    \
        }                                                                        \
    }

// A tile of 2 to 4 rows for groups of 3 to 31 outputs (the 3-output layer),
// laid out as for convolve3_tile32 but staged 4 channels at a time, since
// the row buffer of a small group is small. Each item computes its output
// at all 80 points and stores them directly.
__kernel __attribute__((work_group_size_hint(8, 3, 1)))
void convolve3_tile(const __global float* restrict in, __global float* restrict merge,
                    const __global float* restrict weights, __local float* restrict chan,
                    __local float* restrict rowbuf, const int rowtile) {
    const size_t g = get_group_id(0);
    const int r0 = min((int)get_group_id(2) * rowtile, BOARD - 1);
    float a[10] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    stage_tile(in, chan, g, 0, r0 - 1, 8);
    barrier(CLK_LOCAL_MEM_FENCE);
    TILE1_TAPS(0, 1)
    barrier(CLK_LOCAL_MEM_FENCE);
    stage_tile(in, chan, g, 4, r0 - 1, 8);
    barrier(CLK_LOCAL_MEM_FENCE);
    TILE1_TAPS(4, 21)
    const size_t outputs = get_global_size(1);
    const size_t o = get_global_id(1);
    _Pragma("unroll") for (int k = 0; k < 10; k++) {
        const int q = 8 * k + get_local_id(0);
        const int r = q / TILE_STRIDE;
        if (q % TILE_STRIDE != 0 && r < rowtile && r0 + r < BOARD) {
            merge[(g * POINTS + r0 * BOARD + q - r - 1) * outputs + o] = a[k];
        }
    }
}

// The input layer, one row per group; the 5th input row is staged in the
// row buffer, the transpose area follows it.
__kernel __attribute__((reqd_work_group_size(8, 32, 1)))
void convolve5(const __global float* restrict in, __global float* restrict merge,
               const __global float* restrict weights, __local float* restrict chan,
               __local float* restrict rowbuf) {
    const size_t g = get_group_id(0);
    const int row = get_group_id(2);
    stage_rows(in, chan, rowbuf, g, row - 2, 5, STRIP5, CHAN_ROWS5, 2);
    barrier(CLK_LOCAL_MEM_FENCE);
    {
        COMPUTE_SETUP(25, 0)
        float a0 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        _Pragma("unroll") for (int c = 0; c < GROUP; c++) {
            _Pragma("unroll") for (int fh = 0; fh < 5; fh++) {
                const __local float* src = STAGED5(fh) + c * STRIP5;
                _Pragma("unroll") for (int fw = 0; fw < 5; fw++) {
                    const float wt = w[c * 25 + fh * 5 + fw];
                    a0 = fma(wt, src[col0 + fw], a0);
                    a1 = fma(wt, src[col1 + fw], a1);
                    a2 = fma(wt, src[col2 + fw], a2);
                }
            }
        }
        STAGE_OUT(rowbuf + ROW5, a0, a1, a2)
    }
    barrier(CLK_LOCAL_MEM_FENCE);
    STORE_OUT(rowbuf + ROW5, row, 21)
}

__kernel void merge(const __global float* restrict in, __global float* restrict out,
                    __constant float* biases, const int groups) {
    const int o = get_global_id(0);
    const int b = get_global_id(1);
    const int outputs = get_global_size(0);
    float sum = biases[o];
    _Pragma("unroll") for (int g = 0; g < 16; g++) {
        if (g < groups) sum += in[((size_t)g * POINTS + b) * outputs + o];
    }
    out[o * POINTS + b] = sum > 0.0f ? sum : half_exp(sum) - 1.0f;
}
