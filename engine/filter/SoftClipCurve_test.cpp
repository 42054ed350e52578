#include "engine/filter/SoftClipCurve.h"

#include "engine/filter/LaneMath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace Vellmar::dsp {
namespace {

// The interval polynomials give the four-point blend of their points to the bit, over every
// interval and a dense set of fractions (the ends included).
TEST(SoftClipCurve, IntervalPolynomialsGiveTheBlendToTheBit)
{
    for (int i = 0; i < ClipPolynomialTable::kIntervals; ++i)
    {
        SCOPED_TRACE(i);
        const float* row = kClipPolynomial.rows[i];
        int differences = 0;
        for (uint32_t k = 0; k <= 1u << 16; ++k)
        {
            const float f = static_cast<float>(k) / static_cast<float>(1u << 16);
            const float blend = BlendFourPoints(kClipTable[i], kClipTable[i + 1], kClipTable[i + 2], kClipTable[i + 3], f);
            const float polynomial = ((((row[0] * f + row[1]) * f + row[2]) * f + row[3]) * f + row[4]) * f + row[5];
            differences += std::bit_cast<uint32_t>(blend) != std::bit_cast<uint32_t>(polynomial) ? 1 : 0;
        }
        EXPECT_EQ(differences, 0);
    }
}

}  // namespace
}  // namespace Vellmar::dsp
