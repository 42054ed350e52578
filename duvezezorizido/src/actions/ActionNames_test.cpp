/*
 * Pins the exact text constants of ActionNames and checks that the attribute reader finds a value
 * behind each assignment form.
 */
#include "duvezezorizido/src/actions/ActionNames.h"

#include "basictools/xml/xml_tools.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellmar::DuveZezorizIdo {

TEST(ActionNamesEditorTexts, CharacterSetsHoldTheNameAndPunctuationCharacters)
{
    EXPECT_EQ(std::string(ActionNames::kNameCharacterSet),
              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'");
    // 52 letters, 10 digits and 12 other characters, the space included, make 74.
    EXPECT_EQ(std::string(ActionNames::kNameCharacterSet).size(), 74u);
    EXPECT_EQ(std::string(ActionNames::kPunctuationSet), "+,;:!?=<>#/\\\"");
    EXPECT_EQ(std::string(ActionNames::kQuote), "\"");
    EXPECT_EQ(std::string(ActionNames::kBankImageKey), "__Bank_Image");
}

// Each written form of an assignment is one the attribute-text reader finds.
TEST(ActionNamesEditorTexts, EveryAssignmentFormIsReadBackFromText)
{
    const char* expected[] = {"=\"", "= \"", " =\"", " = \""};
    for (size_t i = 0; i < ActionNames::kAttributeAssignmentForms.size(); ++i) {
        const std::string form = ActionNames::kAttributeAssignmentForms[i];
        SCOPED_TRACE(form);
        EXPECT_EQ(form, expected[i]);
        // Each form already ends with the opening quote, so only the closing one is added: the
        // first gives name="Cutoff". A new form needs its entry in expected, at the same index.
        const std::string text = "<knob name" + form + "Cutoff\" param=\"Cutoff\"/>";
        EXPECT_EQ(xml_tools::GetAttributeValueFromText(text, "name", false), "Cutoff");
    }
}

} // namespace Vellmar::DuveZezorizIdo
