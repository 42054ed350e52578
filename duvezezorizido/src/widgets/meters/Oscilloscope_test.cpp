#include "duvezezorizido/src/widgets/meters/Oscilloscope.h"

#include "duvezezorizido/src/widgets/meters/OscilloscopeTestSupport_test.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

TEST(Oscilloscope, NeedsADataParameter)
{
    scopetest::DataGenerator generator;
    generator.params[4].isData = false;
    std::string error;
    try {
        Oscilloscope scope("S", &generator, 4);
    } catch (const CException& exception) {
        error = testsupport::MessageOf(exception);
    }
    EXPECT_EQ(error, "[Oscilloscope] Paremeter used for frequencies data is not a data.");
    Oscilloscope scope("S", &generator, 5);
    EXPECT_EQ(scope.GetZoom(), 1.0f);
}

TEST(Oscilloscope, OneSamplePerColumnFromTheData)
{
    scopetest::DataGenerator generator;
    generator.params[5].values = {0.0f, 0.5f, 1.0f};
    Oscilloscope scope("S", &generator, 5);
    scope.setBounds(0, 0, 5, 20);
    EXPECT_EQ(scope.GetSamples().size(), 5u);
    scope.RefreshSamples();
    EXPECT_EQ(scope.GetSamples(), (std::vector<float>{0.0f, 0.0f, 0.5f, 0.5f, 1.0f}));
    scope.setBounds(0, 0, 30, 20);
    EXPECT_EQ(scope.GetSamples().size(), 30u);
    generator.params[5].values.clear(); // no data: silence
    scope.UpdateViewFromModel(5);
    EXPECT_EQ(scope.GetSamples(), std::vector<float>(30, 0.0f));
}

TEST(Oscilloscope, PeriodsFarthestFromAMultipleComeFirst)
{
    // Reference period 10: distances 3 -> 1, 4 -> 2, 5 -> 0, 6 -> 2, 2.5 -> 0.
    const struct { float x, y; bool before; } rows[] = {
        {4.0f, 3.0f, true},  {3.0f, 4.0f, false}, {3.0f, 5.0f, true}, {5.0f, 3.0f, false},
        {6.0f, 4.0f, true},  {4.0f, 6.0f, false}, // equal distances: the larger first
        {5.0f, 2.5f, true},  {4.0f, 4.0f, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << " vs " << row.y);
        EXPECT_EQ(Oscilloscope::ComparePeriodDistance(10.0f, row.x, row.y), row.before);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
