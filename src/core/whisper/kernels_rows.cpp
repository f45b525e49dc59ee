#include <algorithm>
#include <cmath>
#include <limits>

#include "core/whisper/kernels.h"
#include "core/whisper/kernels_isa.h"

namespace tovik::whisper::kernels {

namespace {

// Elements per thread below which a row operation stays on the calling thread.
constexpr std::size_t rowWorkGrain = std::size_t(1) << 14;

std::size_t rowGrain(int width)
{
    return std::max<std::size_t>(1, rowWorkGrain / static_cast<std::size_t>(std::max(width, 1)));
}

void normaliseRow(const float* x, float* y, int width, const float* gamma, const float* beta, float epsilon)
{
    float sum = 0.0f;
#pragma omp simd reduction(+ : sum)
    for (int i = 0; i < width; ++i)
        sum += x[i];
    const float mean = sum / static_cast<float>(width);
    float squares = 0.0f;
#pragma omp simd reduction(+ : squares)
    for (int i = 0; i < width; ++i)
        squares += (x[i] - mean) * (x[i] - mean);
    const float scale = 1.0f / std::sqrt(squares / static_cast<float>(width) + epsilon);
#pragma omp simd
    for (int i = 0; i < width; ++i)
        y[i] = (x[i] - mean) * scale * (gamma ? gamma[i] : 1.0f) + (beta ? beta[i] : 0.0f);
}

void softmaxRow(float* x, int width)
{
    float max = -std::numeric_limits<float>::infinity();
#pragma omp simd reduction(max : max)
    for (int i = 0; i < width; ++i)
        max = x[i] > max ? x[i] : max;
    // A row masked whole has no distribution: it gets zeros rather than NaN.
    if (max == -std::numeric_limits<float>::infinity()) {
        std::fill(x, x + width, 0.0f);
        return;
    }
    const float sum = detail::isaKernels().expShifted(x, width, max);
    const float scale = 1.0f / sum;
#pragma omp simd
    for (int i = 0; i < width; ++i)
        x[i] *= scale;
}

} // namespace

void layerNorm(float* x, int rows, int width, const float* gamma, const float* beta, float epsilon)
{
    layerNorm(x, x, rows, width, gamma, beta, epsilon);
}

void layerNorm(const float* x, float* y, int rows, int width, const float* gamma, const float* beta, float epsilon)
{
    if (rows <= 0 || width <= 0)
        return;
    parallelFor(static_cast<std::size_t>(rows), rowGrain(width), [&](std::size_t begin, std::size_t end) {
        for (std::size_t row = begin; row < end; ++row)
            normaliseRow(x + row * width, y + row * width, width, gamma, beta, epsilon);
    });
}

void softmax(float* x, int rows, int width)
{
    if (rows <= 0 || width <= 0)
        return;
    parallelFor(static_cast<std::size_t>(rows), rowGrain(width), [&](std::size_t begin, std::size_t end) {
        for (std::size_t row = begin; row < end; ++row)
            softmaxRow(x + row * width, width);
    });
}

void gelu(float* x, std::size_t count)
{
    const auto kernel = detail::isaKernels().gelu;
    parallelFor(count, rowWorkGrain, [&](std::size_t begin, std::size_t end) { kernel(x + begin, end - begin); });
}

void add(float* x, const float* y, std::size_t count)
{
    parallelFor(count, rowWorkGrain * 4, [&](std::size_t begin, std::size_t end) {
#pragma omp simd
        for (std::size_t i = begin; i < end; ++i)
            x[i] += y[i];
    });
}

float detail::expShiftedPlain(float* x, int count, float shift)
{
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) {
        x[i] = std::exp(x[i] - shift);
        sum += x[i];
    }
    return sum;
}

void detail::geluPlain(float* x, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        x[i] = 0.5f * x[i] * (1.0f + std::erf(x[i] * 0.70710678118654752f));
}

} // namespace tovik::whisper::kernels
