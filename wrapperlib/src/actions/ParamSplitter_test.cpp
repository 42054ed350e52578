/*
 * Tests the bit-pattern splitter, the lock that keeps chosen parameters through a preset load, and
 * the loader that fills a data parameter from XML files. The tests share one shape: add parameters
 * to a test controller, build the behaviour from XML, change a parameter and check the values and
 * the edit log. A change made by the test is logged as an edit as well, so the expected counts
 * include it.
 */
#include "wrapperlib/src/actions/ParamSplitter.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"
#include "wrapperlib/src/actions/XMLDataLoader.h"
#include "wrapperlib/src/Params/EditSource.h"

#include "wrapperlib/src/actions/ActionsTestController_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include "basictools/resources/Resources.h"

#include <filesystem>
#include <fstream>

namespace Vellmar::WrapperLib {
namespace {

using namespace ActionsTesting;

// A non-empty item list is what makes a parameter discrete here; the names themselves play no part
// in the splitter tests.
std::vector<std::string> Items(size_t count)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i)
        names.push_back(std::to_string(i));
    return names;
}

TEST(ParamSplitter, BitPatterns)
{
    // From the left the characters stand for bits 3 to 0: the 1 is 0b1000, the ? appears in
    // neither number, and a covers bits 1 and 0, stored as the half-open range 0 to 2.
    const ParamSplitter::BitPattern pattern = ParamSplitter::ParseBitPattern("1?aa");
    EXPECT_EQ(pattern.mask, 0b1000u);
    EXPECT_EQ(pattern.value, 0b1000u);
    EXPECT_EQ(pattern.variables.at('a'), std::make_pair(0u, 2u));
    EXPECT_EQ(ErrorOf([] { ParamSplitter::ParseBitPattern("a0a"); }),
              "[param_splitter] pattern for variable a is not continguous: a0a");
    // One character more than a 32-bit index has bits.
    EXPECT_EQ(ErrorOf([] { ParamSplitter::ParseBitPattern(std::string(33, '?')); }),
              "[param_splitter] bit_pattern is too long: " + std::string(33, '?'));
}

TEST(ParamSplitter, SplitsAndMerges)
{
    TestController controller;
    controller.Add(1, "Source", 0.0f, Items(16));
    controller.Add(2, "Low", 0.0f, Items(4));
    controller.Add(3, "Flip", 0.25f);
    controller.Add(4, "Broken", 0.0f);
    ActionsContext context;
    // The three patterns exclude each other, so their order does not matter here. The last
    // expression uses a variable its pattern does not define, which makes evaluating it fail.
    Element element(R"(<param_splitter param="Source">
        <case bit_pattern="10bb" param="Low" value="_b_" merge="1"/>
        <case bit_pattern="0001" param="Flip" value="INV"/>
        <case bit_pattern="0010" param="Broken" value="_z_ + 1"/>
      </param_splitter>)");
    auto splitter = ParamSplitter::Create(element.get(), ResolverOf(controller), &controller, context);
    controller.Set(1, 9.0f / 15.0f); // 16 x 0.6 = 9.6: index 9 = 0b1001, _b_ = 1
    EXPECT_FLOAT_EQ(controller.Value(2), 1.0f / 3.0f);
    // 4 x 0.5 = 2 picks the item, and the fixed bits 10 of the merging case go in front of it.
    controller.Set(2, 0.5f); // item 2 packs into 0b1010 = 10
    EXPECT_FLOAT_EQ(controller.Value(1), 10.0f / 15.0f);
    controller.Set(1, 1.0f / 15.0f); // index 1: INV of 0.25
    EXPECT_FLOAT_EQ(controller.Value(3), 0.75f);
    // An expression error stays inside the notification and writes nothing.
    const size_t edits = controller.edits.size();
    EXPECT_NO_THROW(controller.Set(1, 2.0f / 15.0f));
    // The single new edit is the test's own Set; the failed case added none.
    EXPECT_EQ(controller.edits.size(), edits + 1);
    // 4 = 0b0100 has neither the leading 10 nor the low bits 0001 or 0010, so again only the Set
    // itself is logged.
    controller.Set(1, 4.0f / 15.0f); // index 4 matches no case
    EXPECT_EQ(controller.edits.size(), edits + 2);

    // The pattern leaves one bit for a, enough for 2 items, while Low has 4.
    Element tooSmall("<param_splitter param=\"Source\"><case bit_pattern=\"1a\" param=\"Low\" value=\"_a_\" merge=\"true\"/>"
                     "</param_splitter>");
    EXPECT_EQ(ErrorOf([&] { ParamSplitter::Create(tooSmall.get(), ResolverOf(controller), &controller, context); }),
              "The value does not fit in the bit pattern");
}

// A splitter over "Source" (1, 16 items) and "Low" (2, 4 items) with the cases given.
struct SplitterOverLow
{
    explicit SplitterOverLow(const std::string& cases)
    {
        controller.Add(1, "Source", 0.0f, Items(16));
        controller.Add(2, "Low", 0.5f, Items(4));
        Element element("<param_splitter param=\"Source\">" + cases + "</param_splitter>");
        splitter = ParamSplitter::Create(element.get(), ResolverOf(controller), &controller, context);
    }
    TestController controller;
    ActionsContext context;
    // Declared last so that it is destroyed first, while the controller it points to still exists.
    std::unique_ptr<ParamSplitter> splitter;
};

TEST(ParamSplitter, ADiscreteDestinationTakesZeroForAResultThatIsNotFinite)
{
    // The results are infinite, not a number, and about 1e20 on either side of zero, far outside a
    // 64-bit integer. The large ones must end at the last and the first item.
    SplitterOverLow rig(R"(<case bit_pattern="0001" param="Low" value="1/0"/>
        <case bit_pattern="0010" param="Low" value="0/0"/>
        <case bit_pattern="0011" param="Low" value="99999999999999999999"/>
        <case bit_pattern="0100" param="Low" value="0-99999999999999999999"/>)");
    // Index 3 comes before 2 and 4 so that Low stands at 1 each time: the 0 that follows must then
    // have been written and cannot be left over. Low starts at 0.5 for the same reason.
    const std::pair<int, float> rows[] = {{1, 0.0f}, {3, 1.0f}, {2, 0.0f}, {3, 1.0f}, {4, 0.0f}};
    for (const auto& [index, expected] : rows) {
        SCOPED_TRACE(index);
        // Index i of 16 is sent as i / 15; for 3 that gives 16 x 0.2 = 3.2, which truncates back
        // to 3.
        rig.controller.Set(1, static_cast<float>(index) / 15.0f);
        EXPECT_FLOAT_EQ(rig.controller.Value(2), expected);
    }
}

// A merge destination packs through its first case, merge flag or not.
TEST(ParamSplitter, AMergeDestinationPacksThroughItsFirstCase)
{
    // The merge flag of the second case is what makes the splitter listen to Low at all. Packing
    // through that case instead would give 0b1010 = 10.
    SplitterOverLow rig(R"(<case bit_pattern="01aa" param="Low" value="_a_"/>
        <case bit_pattern="10bb" param="Low" value="_b_" merge="1"/>)");
    rig.controller.Set(2, 2.0f / 3.0f); // item 2 into 01aa: 0b0110
    EXPECT_FLOAT_EQ(rig.controller.Value(1), 6.0f / 15.0f);
}

TEST(PresetParametersLock, RestoresLockedValuesAfterALoad)
{
    TestController controller;
    controller.Add(1, "Lock", 0.0f);
    controller.Add(2, "Level", 0.5f);
    controller.AddData(3, "Shape", 8);
    ActionsContext context;
    // Level is named twice, yet the list of modified parameters further down holds it once.
    Element element("<preset_parameters_lock lock=\"Lock\"><param name=\"Level\"/><param name=\"Shape\"/>"
                    "<param name=\"Level\"/></preset_parameters_lock>");
    auto lock = PresetParametersLock::Create(element.get(), "", ResolverOf(controller), &controller, context);
    controller.Set(2, 0.3f);
    // A short data value is copied as far as it goes, never read past its end.
    const uint8_t shortData[2] = {7, 9};
    controller.PerformEdit(ToInt(EditSource::Host), 3, ::ParamValue(shortData, 2));
    controller.Set(1, 0.5f); // exactly 0.5 is unlocked
    // With the lock off, a change made during loading stays: there is nothing to restore and 0.8
    // remains.
    controller.loadingContent = true;
    controller.Set(2, 0.8f);
    controller.loadingContent = false;
    EXPECT_FALSE(lock->RestoreLockedValues());
    EXPECT_FLOAT_EQ(controller.Value(2), 0.8f);
    controller.Set(2, 0.3f);
    controller.Set(1, 1.0f);
    // Origin 4 marks this as coming from a preset load, so 0.3 stays the value to bring back.
    controller.Set(2, 0.8f, 4);
    // Assigned directly and not through PerformEdit, so the stored two bytes must survive the
    // change. After the restore they lead the data and the size is still 8.
    controller.Param(3).value = ::ParamValue(std::string(8, '\0').data(), 8);
    EXPECT_TRUE(lock->RestoreLockedValues());
    EXPECT_FLOAT_EQ(controller.Value(2), 0.3f);
    EXPECT_EQ(controller.Param(3).value.GetSize(), 8u);
    EXPECT_EQ(controller.Param(3).value.GetData()[0], 7);
    EXPECT_EQ(controller.Param(3).value.GetData()[2], 0);
    EXPECT_EQ(controller.modified, (std::vector<uint32_t>{2, 3}));
    EXPECT_FALSE(lock->RestoreLockedValues()); // nothing differs any more
}

TEST(XMLDataLoader, MatrixOfTheSelectedAlgorithm)
{
    const testsupport::TempFolder temp;
    const std::filesystem::path folder = temp.path;
    // The temporary stream closes at the end of its statement, so the file is complete before its
    // path is returned and read.
    auto write = [&](const char* name, const char* text) {
        std::ofstream(folder / name) << text;
        return (folder / name).generic_string();
    };
    std::array<uint8_t, 6> matrix{};
    ASSERT_TRUE(XMLDataLoader::ReadMatrix(
        write("a.xml", "<rootnode><dest id=\"1\"><src id=\"1\"/><src id=\"3\"/></dest></rootnode>"), matrix));
    // Bits count from the low end of byte 0. Source 1 of destination 1 is bit 6, hence 0x40, and
    // source 3 lies two further on, at bit 8, the lowest of the second byte.
    EXPECT_EQ(matrix, (std::array<uint8_t, 6>{0x40, 0x01, 0, 0, 0, 0}));
    ASSERT_TRUE(XMLDataLoader::ReadMatrix(write("empty.xml", "<rootnode/>"), matrix));
    EXPECT_EQ(matrix, (std::array<uint8_t, 6>{}));
    // A filler that none of the reads above produces, so that a partly written result would show.
    matrix.fill(5);
    // Ids outside the 6-byte matrix, a "src" without id and a bad number leave it unchanged.
    for (const char* text : {"<rootnode><dest id=\"8\"><src id=\"1\"/></dest></rootnode>",
                             "<rootnode><dest id=\"7\"><src id=\"7\"/></dest></rootnode>",
                             "<rootnode><dest id=\"0\"><src/></dest></rootnode>",
                             "<rootnode><dest id=\"x\"/></rootnode>"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(XMLDataLoader::ReadMatrix(write("bad.xml", text), matrix));
        EXPECT_EQ(matrix[0], 5);
    }

    // The loader: one algorithm file per source item, found in the resource folders.
    Resources::GetInstance().SetResourcesFolder(folder.generic_string());
    TestController controller;
    controller.Add(1, "Algorithm", 0.0f, {"A", "B"});
    controller.AddData(2, "Routing", 6);
    ActionsContext context;
    // The file that cannot be found is not counted, so one child remains for two items.
    Element missing("<xml_data_loader src=\"Algorithm\" dest=\"Routing\"><child path=\"a.xml\"/>"
                    "<child path=\"absent.xml\"/></xml_data_loader>");
    EXPECT_EQ(ErrorOf([&] { XMLDataLoader::Create(missing.get(), "", ResolverOf(controller), &controller, context); }),
              "[XMLDataLoader] Number of child:  1 != Numbers of param values: 2");
    Element element("<xml_data_loader src=\"Algorithm\" dest=\"Routing\"><child path=\"empty.xml\"/>"
                    "<child path=\"a.xml\"/></xml_data_loader>");
    auto loader = XMLDataLoader::Create(element.get(), "", ResolverOf(controller), &controller, context);
    controller.Set(1, 1.0f); // 2 x 1.0 clamps to item 1
    EXPECT_EQ(controller.Param(2).value.GetData()[0], 0x40);
    EXPECT_EQ(controller.edits.back().origin, 2);
    const size_t edits = controller.edits.size();
    controller.Set(1, 1.0f); // the same value reads nothing
    // The one new edit is the Set itself; a reload would have logged a second.
    EXPECT_EQ(controller.edits.size(), edits + 1);
}

} // namespace
} // namespace Vellmar::WrapperLib
