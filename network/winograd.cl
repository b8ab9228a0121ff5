// Winograd F(4x4, 3x3) convolution of the 128-to-128 3x3 layers (Lavin and
// Gray, "Fast Algorithms for Convolutional Neural Networks"): three launches
// a layer.
//
// The board is cut into 5 x 5 tiles of 4 x 4 output points, a 20 x 20
// square whose last row and column are off the board. For a tile and a
// channel, the 6 x 6 input points d around it (one point of border) give
// V = B^T d B. For each of the 36 positions xi of a transformed tile the
// layer is then one matrix product over the channels, M[xi] = U[xi] V[xi],
// with U = G g G^T the filters transformed at upload; A^T M A gives the
// tile's 16 output points, stored with the bias and ELU applied.
//
// Between two Winograd layers the activations are held by point: the
// CHANNELS values of padded point p (the planes' point index) at
// p * CHANNELS + channel, so that the transforms, which take one vector of
// consecutive channels an item, read and write whole vectors. From and to
// the direct layers they are padded planes, gathered and scattered a plane
// apart. Neither layout is written off the board: its padding stays zero.
//
// V and M: (xi * TILES + tile) * CHANNELS + channel. U: in blocks of
// B = PRODUCT_VECS * VECTOR_WIDTH outputs, so that an item reads its block
// in one run: output k0 + kk, channel c at (xi * CHANNELS + k0) * CHANNELS +
// c * B + kk. A product item computes the B outputs at PRODUCT_TILES tiles:
// per channel, PRODUCT_VECS loads of U, PRODUCT_TILES broadcasts of V and
// their products, the accumulators in registers. The items of a work-group
// share their weights, and the group's run through U is the next group's
// start; at one board a pass the products wait mostly on U (2.4 MB a
// layer), which the items fetch ahead.
//
// PRODUCT_VECS and PRODUCT_TILES come from the build options; the plane
// layout, VECTOR_WIDTH, the vector type floatv (with vloadv and vstorev) and
// elu from kernels.cl, which comes first in the program text.

#define CHANNELS 128
#define TILES 25
#define TILE_ROW 5

// The values of VECTOR_WIDTH channels at point p of a layout: channel c0 of
// the point at `at`, the others a plane apart or next to it.
static inline floatv load_channels(const __global float* at, const bool planes) {
    if (!planes) return vloadv(0, at);
    float lanes[VECTOR_WIDTH];
    _Pragma("unroll") for (int l = 0; l < VECTOR_WIDTH; l++) lanes[l] = at[l * PLANE];
    return vloadv(0, lanes);
}

static inline void store_channels(const floatv value, __global float* at, const bool planes) {
    if (!planes) {
        vstorev(value, 0, at);
        return;
    }
    float lanes[VECTOR_WIDTH];
    vstorev(value, 0, lanes);
    _Pragma("unroll") for (int l = 0; l < VECTOR_WIDTH; l++) at[l * PLANE] = lanes[l];
}

// The address of channel c of padded point p.
static inline size_t activation_index(const int c, const int p, const bool planes) {
    return planes ? (size_t)c * PLANE + p : (size_t)p * CHANNELS + c;
}

// r = B^T d for six values.
static inline void input_transform6(const floatv* d, floatv* r) {
    r[0] = 4.0f * d[0] - 5.0f * d[2] + d[4];
    r[1] = d[3] + d[4] - 4.0f * (d[1] + d[2]);
    r[2] = d[4] - d[3] + 4.0f * (d[1] - d[2]);
    r[3] = d[4] - d[2] + 2.0f * (d[3] - d[1]);
    r[4] = d[4] - d[2] + 2.0f * (d[1] - d[3]);
    r[5] = 4.0f * d[1] - 5.0f * d[3] + d[5];
}

// y = A^T m for six values.
static inline void output_transform6(const floatv* m, floatv* y) {
    const floatv sum12 = m[1] + m[2];
    const floatv diff12 = m[1] - m[2];
    const floatv sum34 = m[3] + m[4];
    const floatv diff34 = m[3] - m[4];
    y[0] = m[0] + sum12 + sum34;
    y[1] = diff12 + 2.0f * diff34;
    y[2] = sum12 + 4.0f * sum34;
    y[3] = diff12 + 8.0f * diff34 + m[5];
}

// Global size (TILES, CHANNELS / VECTOR_WIDTH).
static inline __attribute__((always_inline)) void transform_input(const __global float* restrict in,
                                                                  __global float* restrict v, const bool planes) {
    const int tile = get_global_id(0);
    const int c0 = get_global_id(1) * VECTOR_WIDTH;
    const int ty = tile / TILE_ROW;
    const int tx = tile % TILE_ROW;
    const int corner = FIRST + (4 * ty - 1) * STRIDE + 4 * tx - 1;
    // Column -1 and the rows off the board are padding zeros; column 20 is
    // the next row's column 0, so the last tile of a row reads zeros there.
    // The rows' transforms are taken for three of their six values at a
    // time, which keeps the values in registers.
    __global float* dst = v + (size_t)tile * CHANNELS + c0;
    _Pragma("unroll") for (int part = 0; part < 2; part++) {
        floatv rows[6][3];
        _Pragma("unroll") for (int r = 0; r < 6; r++) {
            floatv d[6], transformed[6];
            _Pragma("unroll") for (int s = 0; s < 6; s++) {
                const __global float* at = in + activation_index(c0, corner + r * STRIDE + s, planes);
                d[s] = s == 5 && tx == TILE_ROW - 1 ? (floatv)(0.0f) : load_channels(at, planes);
            }
            input_transform6(d, transformed);
            _Pragma("unroll") for (int j = 0; j < 3; j++) rows[r][j] = transformed[3 * part + j];
        }
        _Pragma("unroll") for (int j = 0; j < 3; j++) {
            floatv column[6], transformed[6];
            _Pragma("unroll") for (int r = 0; r < 6; r++) column[r] = rows[r][j];
            input_transform6(column, transformed);
            _Pragma("unroll") for (int i = 0; i < 6; i++) {
                vstorev(transformed[i], 0, dst + (i * 6 + 3 * part + j) * TILES * CHANNELS);
            }
        }
    }
}

__kernel void winograd_input_planes(const __global float* restrict in, __global float* restrict v) {
    transform_input(in, v, true);
}

__kernel void winograd_input_points(const __global float* restrict in, __global float* restrict v) {
    transform_input(in, v, false);
}

// Global size (TILES / PRODUCT_TILES, CHANNELS / (PRODUCT_VECS * VECTOR_WIDTH), 36).
__kernel void winograd_product(const __global float* restrict v, const __global float* restrict u,
                               __global float* restrict m) {
    const int tile0 = get_global_id(0) * PRODUCT_TILES;
    const int k0 = get_global_id(1) * (PRODUCT_VECS * VECTOR_WIDTH);
    const int xi = get_global_id(2);
    const __global float* w = u + ((size_t)xi * CHANNELS + k0) * CHANNELS;
    const __global float* x = v + ((size_t)xi * TILES + tile0) * CHANNELS;
    floatv acc[PRODUCT_TILES][PRODUCT_VECS];
    _Pragma("unroll") for (int t = 0; t < PRODUCT_TILES; t++) {
        _Pragma("unroll") for (int j = 0; j < PRODUCT_VECS; j++) acc[t][j] = (floatv)(0.0f);
    }
    // The next work-group's weights follow these in U: the group's items
    // fetch them into the cache meanwhile, a line each a channel.
    const int block = PRODUCT_VECS * VECTOR_WIDTH * CHANNELS;
    const int line = get_local_id(0) * CHANNELS;
    for (int c = 0; c < CHANNELS; c++) {
        if ((line + c) * 16 < block) __builtin_prefetch(w + block + (line + c) * 16);
        floatv wv[PRODUCT_VECS];
        _Pragma("unroll") for (int j = 0; j < PRODUCT_VECS; j++) {
            wv[j] = vloadv(j, w + c * (PRODUCT_VECS * VECTOR_WIDTH));
        }
        _Pragma("unroll") for (int t = 0; t < PRODUCT_TILES; t++) {
            const floatv xt = (floatv)(x[t * CHANNELS + c]);
            _Pragma("unroll") for (int j = 0; j < PRODUCT_VECS; j++) acc[t][j] = fma(xt, wv[j], acc[t][j]);
        }
    }
    __global float* dst = m + ((size_t)xi * TILES + tile0) * CHANNELS + k0;
    _Pragma("unroll") for (int t = 0; t < PRODUCT_TILES; t++) {
        _Pragma("unroll") for (int j = 0; j < PRODUCT_VECS; j++) vstorev(acc[t][j], j, dst + t * CHANNELS);
    }
}

// Global size (TILES, CHANNELS / VECTOR_WIDTH).
static inline __attribute__((always_inline)) void transform_output(const __global float* restrict m,
                                                                   __global float* restrict out,
                                                                   const __global float* restrict biases,
                                                                   const bool planes) {
    const int tile = get_global_id(0);
    const int k0 = get_global_id(1) * VECTOR_WIDTH;
    const int ty = tile / TILE_ROW;
    const int tx = tile % TILE_ROW;
    const __global float* src = m + (size_t)tile * CHANNELS + k0;
    floatv columns[4][6];
    _Pragma("unroll") for (int j = 0; j < 6; j++) {
        floatv column[6], transformed[4];
        _Pragma("unroll") for (int i = 0; i < 6; i++) column[i] = vloadv(0, src + (i * 6 + j) * TILES * CHANNELS);
        output_transform6(column, transformed);
        _Pragma("unroll") for (int a = 0; a < 4; a++) columns[a][j] = transformed[a];
    }
    const floatv bias = vloadv(0, biases + k0);
    const int corner = FIRST + 4 * ty * STRIDE + 4 * tx;
    _Pragma("unroll") for (int a = 0; a < 4; a++) {
        floatv row[4];
        output_transform6(columns[a], row);
        _Pragma("unroll") for (int b = 0; b < 4; b++) {
            if (4 * ty + a < 19 && 4 * tx + b < 19) {
                const floatv sum = row[b] + bias;
                store_channels(elu(sum), out + activation_index(k0, corner + a * STRIDE + b, planes), planes);
            }
        }
    }
}

__kernel void winograd_output_planes(const __global float* restrict m, __global float* restrict out,
                                     const __global float* restrict biases) {
    transform_output(m, out, biases, true);
}

__kernel void winograd_output_points(const __global float* restrict m, __global float* restrict out,
                                     const __global float* restrict biases) {
    transform_output(m, out, biases, false);
}
