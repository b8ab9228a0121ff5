// Convolution kernels of the network: one launch a layer, bias and ELU
// included.
//
// Activations are padded planes of PLANE floats per channel: board point
// (y, x) at FIRST + y * STRIDE + x. Column 19 of a row (the float before
// the next row's column 0) and the rows above and below the board are
// zeros, so every tap of a 3x3 filter reads its neighbours at a fixed shift
// and consecutive points read consecutive floats. The 5x5 input layer
// reads shifts of two columns, where a row's column 18 and the next row's
// column 0 are neighbours: its input holds each channel three times, as
// is, with column 18 zeroed (read by the taps two columns to the left) and
// with column 0 zeroed (two columns to the right).
//
// An item computes BLOCK_OUT outputs at BLOCK_VEC vectors of VECTOR_WIDTH
// consecutive points, adding up all input channels, and stores them with the
// bias and ELU applied, zeros at the padding points. The code is written with
// explicit vectors of the device's native float width (one register each:
// 16 floats on AVX-512, 8 on AVX2, where a float16 passed to a builtin would
// change the call's ABI), so it needs no barrier and no local memory, and the
// work-item loop is left alone by the vectoriser.
//
// The weights are laid out for the items at upload: for output block ob,
// channel c and tap t, the BLOCK_OUT weights at
// ((ob * channels + c) * taps + t) * BLOCK_OUT.

// STRIDE, FIRST, PLANE, BLOCK_OUT, BLOCK_VEC and VECTOR_WIDTH (4, 8 or 16)
// come from the build options.

#define JOIN(a, b) a##b
#define WITH_WIDTH(name, width) JOIN(name, width)
#define floatv WITH_WIDTH(float, VECTOR_WIDTH)
#define intv WITH_WIDTH(int, VECTOR_WIDTH)
#define vloadv WITH_WIDTH(vload, VECTOR_WIDTH)
#define vstorev WITH_WIDTH(vstore, VECTOR_WIDTH)
#if VECTOR_WIDTH == 4
#define LANES (intv)(0, 1, 2, 3)
#elif VECTOR_WIDTH == 8
#define LANES (intv)(0, 1, 2, 3, 4, 5, 6, 7)
#else
#define LANES (intv)(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)
#endif

// Every layer's activation: v where v > 0, else exp(v) - 1 by the device's
// half-precision exponential.
static inline __attribute__((always_inline)) floatv elu(const floatv v) {
    return select(half_exp(v) - 1.0f, v, v > 0.0f);
}

static inline __attribute__((always_inline)) void convolve_block(const __global float* restrict in,
                                                                 __global float* restrict out,
                                                                 const __global float* restrict weights,
                                                                 const __global float* restrict biases,
                                                                 const int channels, const int size) {
    const int first = FIRST + (int)get_global_id(0) * (BLOCK_VEC * VECTOR_WIDTH);
    const int ob = get_global_id(1);
    const int taps = size * size;
    const int reach = size / 2;
    // The 5x5 layer's input holds three planes a channel.
    const int planes = size == 5 ? 3 : 1;
    floatv acc[BLOCK_OUT][BLOCK_VEC];
    _Pragma("unroll") for (int m = 0; m < BLOCK_OUT; m++) {
        _Pragma("unroll") for (int k = 0; k < BLOCK_VEC; k++) acc[m][k] = (floatv)(0.0f);
    }
    const __global float* w = weights + (size_t)ob * channels * taps * BLOCK_OUT;
    const __global float* p = in + first;
    for (int c = 0; c < channels; c++) {
        _Pragma("unroll") for (int fh = 0; fh < size; fh++) {
            _Pragma("unroll") for (int fw = 0; fw < size; fw++) {
                const int plane = size == 5 ? (fw == 0 ? 1 : fw == 4 ? 2 : 0) : 0;
                const __global float* src = p + plane * PLANE + (fh - reach) * STRIDE + fw - reach;
                floatv v[BLOCK_VEC];
                _Pragma("unroll") for (int k = 0; k < BLOCK_VEC; k++) v[k] = vloadv(k, src);
                _Pragma("unroll") for (int m = 0; m < BLOCK_OUT; m++) {
                    const floatv wt = (floatv)(w[(fh * size + fw) * BLOCK_OUT + m]);
                    _Pragma("unroll") for (int k = 0; k < BLOCK_VEC; k++) acc[m][k] = fma(wt, v[k], acc[m][k]);
                }
            }
        }
        w += taps * BLOCK_OUT;
        p += planes * PLANE;
    }
    const intv lane = LANES;
    _Pragma("unroll") for (int k = 0; k < BLOCK_VEC; k++) {
        const intv point = lane + (first - FIRST + VECTOR_WIDTH * k);
        const intv on_board = point % STRIDE < 19 && point < 19 * STRIDE;
        _Pragma("unroll") for (int m = 0; m < BLOCK_OUT; m++) {
            const int o = ob * BLOCK_OUT + m;
            const floatv sum = acc[m][k] + biases[o];
            vstorev(select((floatv)(0.0f), elu(sum), on_board), 0, out + (size_t)o * PLANE + first + VECTOR_WIDTH * k);
        }
    }
}

__kernel void convolve3(const __global float* restrict in, __global float* restrict out,
                        const __global float* restrict weights, const __global float* restrict biases,
                        const int channels) {
    convolve_block(in, out, weights, biases, channels, 3);
}

__kernel void convolve5(const __global float* restrict in, __global float* restrict out,
                        const __global float* restrict weights, const __global float* restrict biases,
                        const int channels) {
    convolve_block(in, out, weights, biases, channels, 5);
}
