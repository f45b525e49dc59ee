#include <oneapi/dnnl/dnnl.h>

#include <algorithm>

#include "core/whisper/kernels.h"
#include "core/whisper/kernels_isa.h"
#include "core/whisper/whisper_error.h"

namespace tovik::whisper::kernels {

namespace {

// Floats of bias copied per thread at least.
constexpr std::size_t biasFillGrain = std::size_t(1) << 16;

// dnnl_sgemm is row-major, as our arrays are: no swapping of operands is needed.
void sgemm(bool transposeA, bool transposeB, int m, int n, int k, float alpha, const float* a, int lda,
           const float* b, int ldb, float beta, float* c, int ldc)
{
    detail::usePool();
    const dnnl_status_t status =
        dnnl_sgemm(transposeA ? 'T' : 'N', transposeB ? 'T' : 'N', m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
    if (status != dnnl_success)
        throw WhisperError(QStringLiteral("The speech engine's matrix product failed (oneDNN status %1).")
                               .arg(static_cast<int>(status)));
}

// C = beta · C for an empty inner dimension, which the library refuses (its leading
// dimensions must be at least 1).
void scaleOnly(int m, int n, float beta, float* c, int ldc)
{
    for (int i = 0; i < m; ++i) {
        float* row = c + static_cast<std::size_t>(i) * ldc;
        if (beta == 0.0f)
            std::fill(row, row + n, 0.0f);
        else
            std::for_each(row, row + n, [beta](float& value) { value *= beta; });
    }
}

} // namespace

void linear(const float* x, int m, int k, const float* w, int n, const float* bias, float* y)
{
    if (m <= 0 || n <= 0)
        return;
    float beta = 0.0f;
    if (bias) {
        // The product adds onto the bias (beta 1). Spread over the pool: the rows of a full
        // window are megabytes, and one core alone writes them slower than two.
        parallelFor(static_cast<std::size_t>(m), std::max<std::size_t>(1, biasFillGrain / n),
                    [&](std::size_t begin, std::size_t end) {
                        for (std::size_t i = begin; i < end; ++i)
                            std::copy(bias, bias + n, y + i * n);
                    });
        beta = 1.0f;
    }
    if (k <= 0) {
        scaleOnly(m, n, beta, y, n);
        return;
    }
    sgemm(false, true, m, n, k, 1.0f, x, k, w, k, beta, y, n);
}

void gemm(bool transposeA, bool transposeB, int m, int n, int k, float alpha, const float* a, int lda,
          const float* b, int ldb, float beta, float* c, int ldc)
{
    if (m <= 0 || n <= 0)
        return;
    if (k <= 0) {
        scaleOnly(m, n, beta, c, ldc);
        return;
    }
    sgemm(transposeA, transposeB, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}

} // namespace tovik::whisper::kernels
