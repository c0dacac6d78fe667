/*
 * Computes 3 x 3 convolutions with stride 1 and one pixel of zero padding by the Winograd method,
 * making each 2 x 2 output tile from a 4 x 4 input patch. Weights transforms the kernels once;
 * run() then splits the images into tasks of up to 30 neighbouring tiles. A task transforms its
 * patches into 16 matrices, multiplies each by the matching kernel matrix and transforms the
 * products back, adding the bias and the later steps as it writes. Threads have their own scratch
 * memory and tasks write separate tiles, so the tasks share only data they read.
 */
#include "platform/ml/WinogradConvolution.h"

#include <immintrin.h>
#include <oneapi/dnnl/dnnl.hpp>
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <stdexcept>

namespace ml {

namespace {

constexpr int64_t lanes = 8; // channels per 256-bit vector; the channels come in whole blocks of it
// 2 x 2 output tiles that a task transforms and multiplies together: its transformed inputs and
// products (16 x tiles x channels each) stay in the core's second-level cache, and the matrix
// products go in rows of six.
constexpr int64_t tilesPerTask = 30;
constexpr int rowsPerProduct = 6;

using Vector = __m256;

// The thread sanitizer cannot see the OpenMP runtime's own hand-offs (the runtime is not built for
// it) and reports each one as a race: under it the kernel runs on the calling thread alone.
#if defined(__SANITIZE_THREAD__)
constexpr bool onThePool = false;
#else
constexpr bool onThePool = true;
#endif

// G g Gt for the 3 x 3 kernel G, G = [1 0 0; .5 .5 .5; .5 -.5 .5; 0 0 1].
void transformKernel(const float* g, float* u) {
    // t is G g, worked out column by column; the second loop multiplies it by Gt along the rows. A
    // kernel of nine ones gives the rows of t the values 1, 1.5, 0.5 and 1, so u[5] = 1.5 x 1.5 =
    // 2.25.
    float t[4][3];
    for (int c = 0; c < 3; ++c) {
        t[0][c] = g[c];
        t[1][c] = 0.5f * (g[c] + g[3 + c] + g[6 + c]);
        t[2][c] = 0.5f * (g[c] - g[3 + c] + g[6 + c]);
        t[3][c] = g[6 + c];
    }
    for (int r = 0; r < 4; ++r) {
        u[4 * r + 0] = t[r][0];
        u[4 * r + 1] = 0.5f * (t[r][0] + t[r][1] + t[r][2]);
        u[4 * r + 2] = 0.5f * (t[r][0] - t[r][1] + t[r][2]);
        u[4 * r + 3] = t[r][2];
    }
}

// Per-thread working memory, kept for the thread's life.
float* scratch(size_t floats) {
    // One block belongs to each thread and its destructor frees it when the thread ends, so a
    // pointer from scratch() must not outlive the thread that asked for it.
    struct Block {
        float* data = nullptr;
        size_t size = 0;
        ~Block() { std::free(data); }
    };
    thread_local Block block;
    // The block only grows, so a thread that serves convolutions of several sizes settles at the
    // largest. Growing frees the old block without copying it: earlier pointers and contents are
    // lost, and a task must ask for all its memory in one call.
    if (block.size < floats) {
        std::free(block.data);
        // aligned_alloc wants a size that is a multiple of the alignment: 10 floats are 40 bytes
        // and are rounded up to 64.
        block.data = static_cast<float*>(std::aligned_alloc(64, (floats * sizeof(float) + 63) / 64 * 64));
        // A failed allocation leaves the size at 0, so the next call tries again instead of
        // returning a null block.
        block.size = block.data ? floats : 0;
        if (!block.data)
            throw std::bad_alloc();
    }
    return block.data;
}

// A run of tiles next to each other in one tile row of one image. tileRow and firstTile count
// tiles, not pixels: tile 5 starts at output column 10.
struct Task {
    const float* source;
    float* destination;
    int64_t image, tileRow, firstTile, tiles;
};

// The transforms work on the channels of a position as one vector, eight or sixteen of them as
// the layout blocks them. They are written once over the compiler's generic vectors and made for
// each instruction set by the functions that take them in (transformInputs8 and the rest below).
// The helpers that take and give such vectors are always inlined into the functions made for an
// instruction set, so no vector ever passes a call boundary: the compiler's note that doing so
// without the instructions would change the calling convention does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
typedef float Floats8 __attribute__((vector_size(32)));
typedef float Floats16 __attribute__((vector_size(64)));

// 8 for Floats8 and 16 for Floats16; the transforms take their channel blocking from it.
template <class V>
constexpr int64_t lanesOf = int64_t(sizeof(V) / sizeof(float));

template <class V>
[[gnu::always_inline]] inline V load(const float* at) {
    // Copying with memcpy asks for no alignment of the address and breaks no aliasing rule; with a
    // size known at compile time it can become a single vector load.
    V value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <class V>
[[gnu::always_inline]] inline void store(float* at, V value) {
    std::memcpy(at, &value, sizeof value);
}

// The 4 x 4 input patches of TASK's tiles, Bt d B, into v: 16 matrices of tiles x inputs.
// Bt = [1 0 -1 0; 0 1 1 0; 0 -1 1 0; 0 1 0 -1].
template <class V>
[[gnu::always_inline]] inline void transformInputsIn(const WinogradConvolution::Size& size, const Task& task,
                                                     float* v) {
    constexpr int64_t vectorLanes = lanesOf<V>;
    const int64_t height = size.height, width = size.width, inputs = size.inputs;
    // The number of floats in one of the 16 matrices. It follows the task's own tile count, so a
    // short last group packs its matrices closer together; the multiplication and the output
    // transform use the same spacing.
    const int64_t matrix = task.tiles * inputs;
    // A patch starts one pixel above and to the left of its output tile: tile row 0 writes rows 0
    // and 1 and reads rows -1 to 2.
    const int64_t top = 2 * task.tileRow - 1;
    for (int64_t block = 0; block < inputs / vectorLanes; ++block) {
        // The source holds one height x width plane for each block of channels, with the block's
        // channels side by side at every pixel. An image's planes follow one another: with 32
        // inputs in blocks of 16, image 1 starts at plane 2.
        const int64_t planeIndex = task.image * (inputs / vectorLanes) + block;
        const float* plane = task.source + planeIndex * height * width * vectorLanes;
        for (int64_t t = 0; t < task.tiles; ++t) {
            const int64_t left = 2 * (task.firstTile + t) - 1;
            V d[4][4];
            // A patch wholly inside the image needs no test at each position. At the borders,
            // positions outside give zero vectors, which is the convolution's padding and also
            // completes the last tile of an odd height or width.
            const bool inside = top >= 0 && top + 3 < height && left >= 0 && left + 3 < width;
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) {
                    const int64_t y = top + r, x = left + c;
                    d[r][c] = inside || (y >= 0 && y < height && x >= 0 && x < width)
                                ? load<V>(plane + (y * width + x) * vectorLanes)
                                : V{};
                }
            // Bt is applied down the columns here and along the rows in the stores below.
            V s[4][4];
            for (int c = 0; c < 4; ++c) {
                s[0][c] = d[0][c] - d[2][c];
                s[1][c] = d[1][c] + d[2][c];
                s[2][c] = d[2][c] - d[1][c];
                s[3][c] = d[1][c] - d[3][c];
            }
            // Element (r, c) of a transformed patch goes to matrix 4r + c, in row t and at this
            // block's channels. A row of a matrix therefore holds all the inputs in order,
            // whichever vector size made it, and the multiplication need not know the blocking.
            float* at = v + t * inputs + block * vectorLanes;
            for (int r = 0; r < 4; ++r) {
                store(at + (4 * r + 0) * matrix, s[r][0] - s[r][2]);
                store(at + (4 * r + 1) * matrix, s[r][1] + s[r][2]);
                store(at + (4 * r + 2) * matrix, s[r][2] - s[r][1]);
                store(at + (4 * r + 3) * matrix, s[r][1] - s[r][3]);
            }
        }
    }
}

// c (ROWS x 8 VECTORS) = a (ROWS x depth, rows STRIDE apart) times b (depth x 8 VECTORS, rows
// BSTRIDE apart). The sums are named one by one: held in an array, the compiler keeps them in
// memory and stores each after every multiply-add.
#define VELMIRA_ROW(r)                                                                                                 \
    if constexpr (rows > r) {                                                                                          \
        const Vector x = _mm256_broadcast_ss(a + r * stride + i);                                                      \
        sum##r##0 = _mm256_fmadd_ps(x, w0, sum##r##0);                                                                 \
        if constexpr (vectors > 1)                                                                                     \
            sum##r##1 = _mm256_fmadd_ps(x, w1, sum##r##1);                                                             \
    }
#define VELMIRA_STORE(r)                                                                                               \
    if constexpr (rows > r) {                                                                                          \
        _mm256_storeu_ps(c + r * cStride, sum##r##0);                                                                  \
        if constexpr (vectors > 1)                                                                                     \
            _mm256_storeu_ps(c + r * cStride + lanes, sum##r##1);                                                      \
    }

// Each sum holds eight outputs of one row and stays in a register through the whole depth. Six
// rows of two vectors make 12 sums; with the two vectors of b and the broadcast element that is 15
// of the 16 AVX2 registers. C is overwritten, not added to.
template <int rows, int vectors>
__attribute__((target("avx2,fma"))) void multiplyRows(const float* a, int64_t stride, const float* b, int64_t bStride,
                                                      float* c, int64_t cStride, int64_t depth) {
    static_assert(rows >= 1 && rows <= 6 && vectors >= 1 && vectors <= 2);
    Vector sum00 = _mm256_setzero_ps(), sum01 = sum00, sum10 = sum00, sum11 = sum00, sum20 = sum00, sum21 = sum00,
           sum30 = sum00, sum31 = sum00, sum40 = sum00, sum41 = sum00, sum50 = sum00, sum51 = sum00;
    for (int64_t i = 0; i < depth; ++i) {
        const Vector w0 = _mm256_loadu_ps(b + i * bStride);
        // With one vector, w1 only repeats w0 and goes unused: a second load would reach beyond
        // this block's columns and, in the last row, beyond the matrix.
        const Vector w1 = vectors > 1 ? _mm256_loadu_ps(b + i * bStride + lanes) : w0;
        VELMIRA_ROW(0)
        VELMIRA_ROW(1)
        VELMIRA_ROW(2)
        VELMIRA_ROW(3)
        VELMIRA_ROW(4)
        VELMIRA_ROW(5)
    }
    // Storing only after the last step of the depth keeps the loop free of writes to memory. Rows
    // from the template's count on store nothing.
    VELMIRA_STORE(0)
    VELMIRA_STORE(1)
    VELMIRA_STORE(2)
    VELMIRA_STORE(3)
    VELMIRA_STORE(4)
    VELMIRA_STORE(5)
}
#undef VELMIRA_ROW
#undef VELMIRA_STORE

// Turns a row count known at run time into the template argument that multiplyRows needs. Callers
// pass 1 to 6 rows; the default case is the full six.
template <int vectors>
void multiplyFewRows(int rows, const float* a, int64_t stride, const float* b, int64_t bStride, float* c,
                     int64_t cStride, int64_t depth) {
    switch (rows) {
    case 1: multiplyRows<1, vectors>(a, stride, b, bStride, c, cStride, depth); break;
    case 2: multiplyRows<2, vectors>(a, stride, b, bStride, c, cStride, depth); break;
    case 3: multiplyRows<3, vectors>(a, stride, b, bStride, c, cStride, depth); break;
    case 4: multiplyRows<4, vectors>(a, stride, b, bStride, c, cStride, depth); break;
    case 5: multiplyRows<5, vectors>(a, stride, b, bStride, c, cStride, depth); break;
    default: multiplyRows<6, vectors>(a, stride, b, bStride, c, cStride, depth); break;
    }
}

// m[p] = v[p] u[p] for the 16 matrices: tiles x inputs times inputs x outputs, in 256-bit vectors.
void multiplyAvx2(const WinogradConvolution::Size& size, int64_t tiles, const float* v, const float* u, float* m) {
    const int64_t inputs = size.inputs, outputs = size.outputs;
    for (int p = 0; p < 16; ++p) {
        // The 16 products are independent of each other: matrix p of the inputs meets only matrix
        // p of the kernels. All three are stored row by row without gaps, so a row of a is inputs
        // long and a row of b or c is outputs long.
        const float* a = v + p * tiles * inputs;
        const float* b = u + p * inputs * outputs;
        float* c = m + p * tiles * outputs;
        for (int64_t row = 0; row < tiles; row += rowsPerProduct) {
            // The last group takes what is left: 20 tiles go as 6, 6, 6 and 2.
            const int rows = int(std::min<int64_t>(rowsPerProduct, tiles - row));
            int64_t column = 0;
            for (; column + 2 * lanes <= outputs; column += 2 * lanes)
                multiplyFewRows<2>(rows, a + row * inputs, inputs, b + column, outputs, c + row * outputs + column,
                                   outputs, inputs);
            // Outputs come in multiples of eight, so at most one vector is left after the pairs:
            // 24 outputs are one pair and one single vector.
            if (column < outputs)
                multiplyFewRows<1>(rows, a + row * inputs, inputs, b + column, outputs, c + row * outputs + column,
                                   outputs, inputs);
        }
    }
}

// The same product in 512-bit vectors of sixteen outputs, up to three of them side by side (the
// networks' 32 and 48 channels), in rows of eight or twelve: 24 sums of the 32 registers.
using Wide = __m512;
constexpr int64_t wideLanes = 16;

#define VELMIRA_WIDE_ROW(r)                                                                                            \
    if constexpr (rows > r) {                                                                                          \
        const Wide x = _mm512_set1_ps(a[r * stride + i]);                                                              \
        sum##r##0 = _mm512_fmadd_ps(x, w0, sum##r##0);                                                                 \
        if constexpr (vectors > 1)                                                                                     \
            sum##r##1 = _mm512_fmadd_ps(x, w1, sum##r##1);                                                             \
        if constexpr (vectors > 2)                                                                                     \
            sum##r##2 = _mm512_fmadd_ps(x, w2, sum##r##2);                                                             \
    }
#define VELMIRA_WIDE_STORE(r)                                                                                          \
    if constexpr (rows > r) {                                                                                          \
        _mm512_storeu_ps(c + r * cStride, sum##r##0);                                                                  \
        if constexpr (vectors > 1)                                                                                     \
            _mm512_storeu_ps(c + r * cStride + wideLanes, sum##r##1);                                                  \
        if constexpr (vectors > 2)                                                                                     \
            _mm512_storeu_ps(c + r * cStride + 2 * wideLanes, sum##r##2);                                              \
    }
#define VELMIRA_WIDE_SUMS(r) Wide sum##r##0 = _mm512_setzero_ps(), sum##r##1 = sum##r##0, sum##r##2 = sum##r##0;

// Works as multiplyRows does. The limit of 24 sums leaves room for three vectors of b and one
// broadcast element, 28 of the 32 registers, so a block may be 8 rows by 3 vectors or 12 rows by
// 2, but not 12 by 3.
template <int rows, int vectors>
__attribute__((target("avx512f"))) void multiplyWideRows(const float* a, int64_t stride, const float* b,
                                                         int64_t bStride, float* c, int64_t cStride, int64_t depth) {
    static_assert(rows >= 1 && rows <= 12 && vectors >= 1 && vectors <= 3 && rows * vectors <= 24);
    VELMIRA_WIDE_SUMS(0)
    VELMIRA_WIDE_SUMS(1)
    VELMIRA_WIDE_SUMS(2)
    VELMIRA_WIDE_SUMS(3)
    VELMIRA_WIDE_SUMS(4)
    VELMIRA_WIDE_SUMS(5)
    VELMIRA_WIDE_SUMS(6)
    VELMIRA_WIDE_SUMS(7)
    VELMIRA_WIDE_SUMS(8)
    VELMIRA_WIDE_SUMS(9)
    VELMIRA_WIDE_SUMS(10)
    VELMIRA_WIDE_SUMS(11)
    for (int64_t i = 0; i < depth; ++i) {
        const Wide w0 = _mm512_loadu_ps(b + i * bStride);
        // As in multiplyRows, an absent vector repeats w0, so that nothing is read beyond the
        // block's columns.
        const Wide w1 = vectors > 1 ? _mm512_loadu_ps(b + i * bStride + wideLanes) : w0;
        const Wide w2 = vectors > 2 ? _mm512_loadu_ps(b + i * bStride + 2 * wideLanes) : w0;
        VELMIRA_WIDE_ROW(0)
        VELMIRA_WIDE_ROW(1)
        VELMIRA_WIDE_ROW(2)
        VELMIRA_WIDE_ROW(3)
        VELMIRA_WIDE_ROW(4)
        VELMIRA_WIDE_ROW(5)
        VELMIRA_WIDE_ROW(6)
        VELMIRA_WIDE_ROW(7)
        VELMIRA_WIDE_ROW(8)
        VELMIRA_WIDE_ROW(9)
        VELMIRA_WIDE_ROW(10)
        VELMIRA_WIDE_ROW(11)
    }
    VELMIRA_WIDE_STORE(0)
    VELMIRA_WIDE_STORE(1)
    VELMIRA_WIDE_STORE(2)
    VELMIRA_WIDE_STORE(3)
    VELMIRA_WIDE_STORE(4)
    VELMIRA_WIDE_STORE(5)
    VELMIRA_WIDE_STORE(6)
    VELMIRA_WIDE_STORE(7)
    VELMIRA_WIDE_STORE(8)
    VELMIRA_WIDE_STORE(9)
    VELMIRA_WIDE_STORE(10)
    VELMIRA_WIDE_STORE(11)
}
#undef VELMIRA_WIDE_ROW
#undef VELMIRA_WIDE_STORE
#undef VELMIRA_WIDE_SUMS

// All TILES rows of one column block of VECTORS wide vectors: full groups of rows, then the rest.
template <int vectors>
void multiplyWideColumns(int64_t tiles, const float* a, int64_t stride, const float* b, int64_t bStride, float* c,
                         int64_t cStride, int64_t depth) {
    // The most rows that stay within 24 sums: 8 x 3 or 12 x 2. A single vector would allow more,
    // but multiplyWideRows takes 12 rows at most.
    constexpr int most = vectors == 3 ? 8 : 12;
    int64_t row = 0;
    for (; row + most <= tiles; row += most)
        multiplyWideRows<most, vectors>(a + row * stride, stride, b, bStride, c + row * cStride, cStride, depth);
    // The row count must be a template argument, so the switch below names each possible
    // remainder. The lambda captures row by reference and starts where the full groups stopped: 30
    // tiles leave 6 rows after three groups of 8 or two of 12.
    const auto rest = [&]<int rows>() {
        multiplyWideRows<rows, vectors>(a + row * stride, stride, b, bStride, c + row * cStride, cStride, depth);
    };
    switch (tiles - row) {
    case 0: break;
    case 1: rest.template operator()<1>(); break;
    case 2: rest.template operator()<2>(); break;
    case 3: rest.template operator()<3>(); break;
    case 4: rest.template operator()<4>(); break;
    case 5: rest.template operator()<5>(); break;
    case 6: rest.template operator()<6>(); break;
    case 7: rest.template operator()<7>(); break;
    // With three vectors the remainder is below 8 and this case and those after it are never
    // reached, yet they are still compiled. Taking the smaller of the two counts keeps them within
    // multiplyWideRows' limit of 24 sums.
    case 8: rest.template operator()<std::min(8, most)>(); break;
    case 9: rest.template operator()<std::min(9, most)>(); break;
    case 10: rest.template operator()<std::min(10, most)>(); break;
    default: rest.template operator()<std::min(11, most)>(); break;
    }
}

// Splits the outputs into column blocks, widest first: 88 outputs go as 48, 32 and 8. The final
// eight use the AVX2 product, which is why supports() asks for AVX2 and FMA even for the avx512
// choice.
void multiplyAvx512(const WinogradConvolution::Size& size, int64_t tiles, const float* v, const float* u, float* m) {
    const int64_t inputs = size.inputs, outputs = size.outputs;
    for (int p = 0; p < 16; ++p) {
        const float* a = v + p * tiles * inputs;
        const float* b = u + p * inputs * outputs;
        float* c = m + p * tiles * outputs;
        int64_t column = 0;
        for (; column + 3 * wideLanes <= outputs; column += 3 * wideLanes)
            multiplyWideColumns<3>(tiles, a, inputs, b + column, outputs, c + column, outputs, inputs);
        // Fewer than 48 outputs are left here, so one block of 32 or of 16 is enough, and what
        // then remains is nothing or eight.
        if (column + 2 * wideLanes <= outputs) {
            multiplyWideColumns<2>(tiles, a, inputs, b + column, outputs, c + column, outputs, inputs);
            column += 2 * wideLanes;
        } else if (column + wideLanes <= outputs) {
            multiplyWideColumns<1>(tiles, a, inputs, b + column, outputs, c + column, outputs, inputs);
            column += wideLanes;
        }
        // Eight outputs left: one 256-bit vector.
        for (int64_t row = 0; column < outputs && row < tiles; row += rowsPerProduct)
            multiplyFewRows<1>(int(std::min<int64_t>(rowsPerProduct, tiles - row)), a + row * inputs, inputs,
                               b + column, outputs, c + row * outputs + column, outputs, inputs);
    }
}

// The steps after the convolution, on one vector of outputs; DESTINATION holds the addend of a sum.
// A linear step is one multiply-add (the callers let the compiler contract it).
template <class V>
[[gnu::always_inline]] inline V applyAfter(V value, const std::vector<PostOperation>& after, const float* destination) {
    // The steps run in list order, each on the result of the one before: a relu ahead of a sum
    // leaves the addend unclipped, one after it clips the total.
    const V zero{};
    for (const auto& operation : after) {
        switch (operation.kind) {
        // The comparison is false for NaN, so a NaN comes out as zero.
        case PostOperation::Kind::relu: value = value > zero ? value : zero; break;
        case PostOperation::Kind::linear: value = value * operation.alpha + operation.beta; break;
        case PostOperation::Kind::reciprocal: value = 1.0f / value; break;
        // Reads what the destination holds before this vector is stored, so with a sum step the
        // caller must have put the addend there before run().
        case PostOperation::Kind::sum: value = value + load<V>(destination); break;
        }
    }
    return value;
}

// At m of TASK's products into the destination's 2 x 2 tiles, At m A, with the bias and the steps
// after. At = [1 1 1 0; 0 1 -1 -1].
template <class V>
[[gnu::always_inline]] inline void transformOutputsIn(const WinogradConvolution::Size& size, const Task& task,
                                                      const float* m, const float* bias,
                                                      const std::vector<PostOperation>& after) {
    constexpr int64_t vectorLanes = lanesOf<V>;
    const int64_t height = size.height, width = size.width, outputs = size.outputs;
    // The spacing of the product matrices, again from the task's own tile count, as the
    // multiplication laid them out.
    const int64_t matrix = task.tiles * outputs;
    const int64_t top = 2 * task.tileRow;
    for (int64_t block = 0; block < outputs / vectorLanes; ++block) {
        // The destination is blocked like the source, by the same vector size, but with a plane
        // count taken from the outputs.
        const int64_t planeIndex = task.image * (outputs / vectorLanes) + block;
        float* plane = task.destination + planeIndex * height * width * vectorLanes;
        const V offset = load<V>(bias + block * vectorLanes);
        for (int64_t t = 0; t < task.tiles; ++t) {
            const int64_t left = 2 * (task.firstTile + t);
            const float* at = m + t * outputs + block * vectorLanes;
            // At applied down the columns turns the four rows of products into two; the same step
            // along the rows, further down, turns four columns into two.
            V s[2][4];
            for (int c = 0; c < 4; ++c) {
                const V m0 = load<V>(at + (0 + c) * matrix), m1 = load<V>(at + (4 + c) * matrix);
                const V m2 = load<V>(at + (8 + c) * matrix), m3 = load<V>(at + (12 + c) * matrix);
                s[0][c] = (m0 + m1) + m2;
                s[1][c] = (m1 - m2) - m3;
            }
            // Tiles at the edge of an odd size stick out of the image, and these bounds drop the
            // part outside. At height 5 the third tile row starts at row 4 and writes that row
            // alone.
            for (int r = 0; r < 2 && top + r < height; ++r) {
                const V y[2] = {(s[r][0] + s[r][1]) + s[r][2], (s[r][1] - s[r][2]) - s[r][3]};
                for (int c = 0; c < 2 && left + c < width; ++c) {
                    float* out = plane + ((top + r) * width + left + c) * vectorLanes;
                    // The address is passed twice on purpose: a sum step reads the old value at
                    // out before store() replaces it.
                    store(out, applyAfter(y[c] + offset, after, out));
                }
            }
        }
    }
}

// The transforms made for each instruction set: eight channels a vector with AVX2, sixteen with
// AVX-512.
#define VELMIRA_TRANSFORMS(suffix, Floats, instructions)                                                               \
    [[gnu::target(instructions), gnu::optimize("fp-contract=fast")]] void transformInputs##suffix(                     \
        const WinogradConvolution::Size& size, const Task& task, float* v) {                                           \
        transformInputsIn<Floats>(size, task, v);                                                                      \
    }                                                                                                                  \
    [[gnu::target(instructions), gnu::optimize("fp-contract=fast")]] void transformOutputs##suffix(                    \
        const WinogradConvolution::Size& size, const Task& task, const float* m, const float* bias,                    \
        const std::vector<PostOperation>& after) {                                                                     \
        transformOutputsIn<Floats>(size, task, m, bias, after);                                                        \
    }
VELMIRA_TRANSFORMS(8, Floats8, "avx2,fma")
VELMIRA_TRANSFORMS(16, Floats16, "avx512f")
#undef VELMIRA_TRANSFORMS

} // namespace

// Works out the answer once, in a static that C++ initialises safely across threads, and tries the
// wider set first. An empty result means that no Winograd kernel can run here, and suits() then
// refuses every size.
std::optional<WinogradConvolution::Instructions> WinogradConvolution::widest() {
    static const std::optional<Instructions> chosen = []() -> std::optional<Instructions> {
        // The library's effective instruction set can be lower than the processor's, for example
        // when a limit has been set for it, so both must allow a choice. The values are bit masks,
        // and has() asks for all bits of the wanted set.
        const auto library = static_cast<unsigned>(dnnl::get_effective_cpu_isa());
        const auto has = [&](dnnl::cpu_isa isa) { return (library & unsigned(isa)) == unsigned(isa); };
        if (supports(Instructions::avx512) && has(dnnl::cpu_isa::avx512_core))
            return Instructions::avx512;
        if (supports(Instructions::avx2) && has(dnnl::cpu_isa::avx2))
            return Instructions::avx2;
        return std::nullopt;
    }();
    return chosen;
}

bool WinogradConvolution::supports(Instructions instructions) {
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return avx2 && (instructions == Instructions::avx2 || __builtin_cpu_supports("avx512f"));
}

// The channel counts must fill whole vectors of eight because the transforms have no path for a
// partial block: 24 inputs are accepted, 20 are not. Empty sizes are refused as well.
bool WinogradConvolution::suits(const Size& size) {
    return widest() && size.inputs > 0 && size.outputs > 0 && size.inputs % lanes == 0 && size.outputs % lanes == 0
        && size.batch > 0 && size.height > 0 && size.width > 0;
}

// Expects the weights as outputs x inputs x 3 x 3 and copies what it needs from them and from the
// bias. A null bias becomes zeros, so the output transform can add one without asking.
WinogradConvolution::Weights::Weights(int64_t inputs, int64_t outputs, const float* weights, const float* bias)
    : inputs_(inputs), outputs_(outputs),
      bias_(bias ? std::vector<float>(bias, bias + outputs) : std::vector<float>(size_t(outputs))) {
    transformed_.reset(static_cast<float*>(std::aligned_alloc(64, size_t((16 * inputs * outputs * 4 + 63) / 64 * 64))));
    if (!transformed_)
        throw std::bad_alloc();
    float u[16];
    for (int64_t o = 0; o < outputs; ++o)
        for (int64_t i = 0; i < inputs; ++i) {
            transformKernel(weights + (o * inputs + i) * 9, u);
            // Spreads the 16 numbers of one kernel over 16 matrices of inputs x outputs, the order
            // in which the multiplication walks them. With 8 inputs and 8 outputs, element p = 1
            // for input 2 and output 3 lands at (8 + 2) x 8 + 3 = 83.
            for (int p = 0; p < 16; ++p)
                transformed_[size_t((p * inputs + i) * outputs + o)] = u[p];
        }
}

// Takes weights already transformed, so that convolutions of different image sizes can share them.
// Source and destination use one common block size: 16 only with AVX-512 and when both channel
// counts divide by 16. With 24 inputs and 48 outputs it is 8, though the products still use
// 512-bit vectors.
WinogradConvolution::WinogradConvolution(const Size& size, std::shared_ptr<const Weights> weights,
                                         std::vector<PostOperation> after, Instructions instructions)
    : size_(size), instructions_(instructions),
      block_(instructions == Instructions::avx512 && size.inputs % 16 == 0 && size.outputs % 16 == 0 ? 16 : 8),
      weights_(std::move(weights)), after_(std::move(after)) {
    if (!supports(instructions))
        throw std::invalid_argument("this processor lacks the instructions asked of the Winograd convolution");
    // The matrices' row and column spacing comes from size, so weights for other channel counts
    // would be read at wrong places or past their end.
    if (!weights_ || weights_->inputs() != size.inputs || weights_->outputs() != size.outputs)
        throw std::invalid_argument("the Winograd convolution's weights are for other channels");
}

// Transforms the weights for this convolution alone, with the channel counts of size, and leaves
// the remaining checks to the constructor above.
WinogradConvolution::WinogradConvolution(const Size& size, const float* weights, const float* bias,
                                         std::vector<PostOperation> after, Instructions instructions)
    : WinogradConvolution(size, std::make_shared<const Weights>(size.inputs, size.outputs, weights, bias),
                          std::move(after), instructions) {}

// Both buffers must be in the block_ layout that the transforms use. Rounding up covers odd sizes:
// a width of 65 has 33 tile columns, which make two groups, of 30 and 3 tiles.
void WinogradConvolution::run(const float* source, float* destination) const {
    const int64_t tileRows = (size_.height + 1) / 2, tileColumns = (size_.width + 1) / 2;
    const int64_t groups = (tileColumns + tilesPerTask - 1) / tilesPerTask;
    const int64_t tasks = size_.batch * tileRows * groups;
    // Room for the transformed inputs and the products of a full group, 16 matrices of each;
    // smaller groups use only part of it.
    const size_t working = size_t(16 * tilesPerTask * (size_.inputs + size_.outputs));
    // An exception must not leave a parallel region: a failed allocation is carried out of it.
    std::atomic<bool> failed = false;
#pragma omp parallel for schedule(static) if (onThePool)
    // Tasks write different tiles and only read the source, the weights and the bias, so their
    // order does not matter and a static split is enough.
    for (int64_t index = 0; index < tasks; ++index) {
        float* v = nullptr;
        try {
            v = scratch(working);
        } catch (const std::bad_alloc&) {
            // The task is skipped and the others go on, so when run() throws in the end the
            // destination may be partly written. The flag is atomic because several threads may
            // set it.
            failed = true;
            continue;
        }
        // The products lie behind the space for the inputs in the same scratch block; a second
        // scratch() call could free the first block.
        float* m = v + 16 * tilesPerTask * size_.inputs;
        // Takes index apart with the group running fastest, then the tile row, then the image.
        // With 2 groups and 3 tile rows, index 9 is group 1, row 4 % 3 = 1 and image 4 / 3 = 1.
        const int64_t group = index % groups, row = index / groups % tileRows, image = index / groups / tileRows;
        const int64_t first = group * tilesPerTask;
        const Task task{source, destination, image, row, first, std::min(tilesPerTask, tileColumns - first)};
        (block_ == 16 ? transformInputs16 : transformInputs8)(size_, task, v);
        // The product follows the instruction set, while the transforms on either side follow the
        // block size, so eight-channel transforms may surround an AVX-512 product.
        const auto multiply = instructions_ == Instructions::avx512 ? multiplyAvx512 : multiplyAvx2;
        multiply(size_, task.tiles, v, weights_->transformed(), m);
        (block_ == 16 ? transformOutputs16 : transformOutputs8)(size_, task, m, weights_->bias(), after_);
    }
    if (failed)
        throw std::bad_alloc();
}

} // namespace ml
