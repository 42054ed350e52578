/*
 * Compares the FFT with a directly summed DFT, then checks refused arguments and the memory and
 * array helpers. FFTMemory runs the size, allocate and initialise sequence that each transform
 * depends on.
 */
#include "basictools/ipp/SignalFFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Vellmar::Ipp {
namespace {

// Owns the two buffers. spec points into specMemory, so it is never freed by itself and is valid
// only as long as this object.
struct FFTMemory
{
    explicit FFTMemory(int order)
    {
        int specBytes = 0, initBytes = 0, workBytes = 0;
        ok = FFTGetSizeR32f(order, kFFTDivInvByN, kAlgHintFast, specBytes, initBytes, workBytes);
        specMemory = Malloc8u(specBytes);
        work = Malloc8u(workBytes);
        spec = FFTInitR32f(order, kFFTDivInvByN, kAlgHintFast, specMemory, nullptr);
    }
    ~FFTMemory()
    {
        Free(specMemory);
        Free(work);
    }
    bool ok = false;
    uint8_t* specMemory = nullptr;
    uint8_t* work = nullptr;
    FFTSpecR32f* spec = nullptr;
};

TEST(SignalFFT, ForwardTransformMatchesADirectDFTUnscaled)
{
    // Order 1 is the smallest transform, with a single pass; the others need 3, 6 and 10 passes.
    for (const int order : {1, 3, 6, 10}) {
        SCOPED_TRACE(order);
        const int n = 1 << order;
        std::vector<float> input(static_cast<size_t>(n));
        for (int j = 0; j < n; ++j)
            input[static_cast<size_t>(j)] = std::sin(0.37f * static_cast<float>(j)) + 0.25f * static_cast<float>(j % 5) - 0.3f;
        FFTMemory memory(order);
        ASSERT_TRUE(memory.ok);
        ASSERT_NE(memory.spec, nullptr);
        std::vector<float> out(static_cast<size_t>(n + 2));
        FFTFwdRToCCS32f(input.data(), out.data(), memory.spec, memory.work);
        // Runs up to and including n / 2, the last bin stored; n = 8 gives 5 bins in 10 floats.
        for (int k = 0; k <= n / 2; ++k) {
            double re = 0.0, im = 0.0;
            for (int j = 0; j < n; ++j) {
                const double angle = 2.0 * 3.14159265358979323846 * k * j / n;
                re += input[static_cast<size_t>(j)] * std::cos(angle);
                im -= input[static_cast<size_t>(j)] * std::sin(angle);
            }
            // The outputs are unscaled sums of n terms, so the tolerance grows with n: 0.008 for 8
            // values, about 1 for 1024.
            EXPECT_NEAR(out[static_cast<size_t>(2 * k)], re, 1e-3 * n) << k;
            EXPECT_NEAR(out[static_cast<size_t>(2 * k + 1)], im, 1e-3 * n) << k;
        }
    }
}

TEST(SignalFFT, RefusesOrdersAndFlagsItCannotServe)
{
    // Starting at 1 shows that a refusal really resets the sizes.
    int s = 1, i = 1, w = 1;
    EXPECT_FALSE(FFTGetSizeR32f(0, kFFTDivInvByN, kAlgHintFast, s, i, w));
    EXPECT_EQ(s + i + w, 0);
    EXPECT_FALSE(FFTGetSizeR32f(kMaxFFTOrder + 1, kFFTDivInvByN, kAlgHintFast, s, i, w));
    EXPECT_FALSE(FFTGetSizeR32f(4, 0, kAlgHintFast, s, i, w));
    EXPECT_EQ(FFTInitR32f(0, kFFTDivInvByN, kAlgHintFast, nullptr, nullptr), nullptr);
}

TEST(SignalFFT, AllocatesAlignedMemoryAndCopiesFloats)
{
    EXPECT_EQ(Malloc32f(0), nullptr);
    float* a = Malloc32f(10);
    float* b = Malloc32f(10);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 64, 0u);
    for (int j = 0; j < 10; ++j)
        a[j] = static_cast<float>(j);
    Zero32f(b, 10);
    // Copies only half, so b[4] shows the last copied value and b[5] the zero from before.
    Copy32f(a, b, 5);
    EXPECT_EQ(b[4], 4.0f);
    EXPECT_EQ(b[5], 0.0f);
    Free(a);
    Free(b);
}

} // namespace
} // namespace Vellmar::Ipp
