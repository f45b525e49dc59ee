#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>

// The engine's numeric kernels. Every parallel loop of the engine runs on one pool of
// threads (OpenMP's, which the matrix library uses too): two pools on two cores spin
// against each other and made a decoder step thirty times slower when measured.
namespace tovik::whisper::kernels {

// IEEE half-precision values, stored as their bits.
using Half = std::uint16_t;

// The instruction sets the hand-written kernels pick from at run time.
enum class Isa { plain, avx2, avx512 };

// The best set this CPU runs (AVX2 needs F16C and FMA too), or the one forced for tests.
Isa isa();
// Makes the kernels use a lower set than the CPU offers; tests run every path this way.
// Asking for a set the CPU lacks keeps the best one it has.
void forceIsa(Isa isa);
const char* isaName(Isa isa);

// A waiting thread of the pool spins only briefly (OpenMP's GOMP_SPINCOUNT, unless the user
// set it or OMP_WAIT_POLICY), then sleeps: with the library's default spin, a machine busy
// with other work made one dictation's decoding ten times slower. The library reads its
// settings as it loads, before main, so a program calls this from its preinit step.
void boundThreadWaits();

// Threads of the one pool (the cores the process may use, at most 8).
int threads();

// Calls from several threads take turns on the pool: hold this for one whole
// transcription (encoder and decoder), so two teams never run at once. The turn's team is
// as large as the cores other work leaves free as it starts (at least two where threads() allows, at
// most threads()).
class TurnLock {
public:
    explicit TurnLock(std::unique_lock<std::mutex> lock) : m_lock(std::move(lock)) {}
    TurnLock(TurnLock&&) = default;
    TurnLock& operator=(TurnLock&&) = delete;
    ~TurnLock();

private:
    std::unique_lock<std::mutex> m_lock;
};
TurnLock takeTurn();
// The threads a parallel loop uses now: the turn's team, else threads().
int teamSize();

// Runs body(begin, end) over [0, count) split across the pool, in chunks of at least
// `grain` items. Runs inline when the count is small or already inside the pool.
void parallelFor(std::size_t count, std::size_t grain, const std::function<void(std::size_t, std::size_t)>& body);

// y[m][n] = x[m][k] · w[n][k]ᵀ (+ bias[n]): a linear layer with weights as the checkpoints
// store them (out by in, row-major). bias may be null. f32 on the matrix library.
void linear(const float* x, int m, int k, const float* w, int n, const float* bias, float* y);
// The same with half-precision weights (the decoder's per-token products): a matrix-vector
// kernel per row of x, reading each weight once per call for small m.
void linear(const float* x, int m, int k, const Half* w, int n, const float* bias, float* y);

// C[m][n] = alpha · op(A) · op(B) + beta · C, row-major with leading dimensions, f32 on the
// matrix library (attention's QKᵀ and its product with V).
void gemm(bool transposeA, bool transposeB, int m, int n, int k, float alpha, const float* a, int lda,
          const float* b, int ldb, float beta, float* c, int ldc);

// Conversions, round to nearest even; infinities and NaN kept.
void toHalf(std::span<const float> in, Half* out);
void toFloat(std::span<const Half> in, float* out);
Half toHalf(float value);
float toFloat(Half value);

// Row-wise operations on [rows][width] in place.
void layerNorm(float* x, int rows, int width, const float* gamma, const float* beta, float epsilon = 1e-5f);
// Writes the normalised rows of x to y (x unchanged).
void layerNorm(const float* x, float* y, int rows, int width, const float* gamma, const float* beta,
               float epsilon = 1e-5f);
void softmax(float* x, int rows, int width);
// The exact erf form, as the reference computes it (not the tanh approximation).
void gelu(float* x, std::size_t count);
void add(float* x, const float* y, std::size_t count);

} // namespace tovik::whisper::kernels
