/*
 * Edits a step pattern through a row of buttons, backed by a data parameter for the pattern and a
 * discrete one for its length. Byte 0 of the pattern is the length and the steps follow. A click
 * changes one step and writes the pattern; a change of either parameter arrives in
 * UpdateViewFromModel, which updates the buttons and brings the other parameter into line. Buttons
 * are collected only after the children have loaded, and their order gives the step numbers.
 */
#include "duvezezorizido/src/widgets/functions/RhythmicPatternEditor.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/functions/FunctionEditor.h"

#include "basictools/CException.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kRhythmOrigin = "Vellmar::DuveZezorizIdo::RhythmicPatternEditor::RhythmicPatternEditor";

// The whole name as a base-10 integer.
bool ParseStepCount(const std::string& text, long& value)
{
    // Without this test an empty text would pass as 0, since strtol then stops right at the
    // terminator.
    if (text.empty())
        return false;
    // strtol sets errno on overflow but does not reset it, so an older error would make a good
    // number fail.
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    // Text after the digits is refused: for "16 steps" the end pointer stops at the space.
    return errno == 0 && end != nullptr && *end == '\0';
}

} // namespace

const std::vector<std::string>& RhythmicPatternEditor::RoleNames()
{
    // The order matters: kPattern and kLength are used as indices of these roles.
    static const std::vector<std::string> names = {"pattern", "length"};
    return names;
}

RhythmicPatternEditor::RhythmicPatternEditor(const std::string& name,
                                             DeclarativeUI::IParameterControllerGenerator* generator,
                                             const std::vector<int32_t>& paramIds,
                                             const std::vector<std::string>& titles)
    : SmartComponent(name),
      IViewControlledWithParamList(generator, this, RoleNames(), paramIds, titles),
      ISmartComponentListener(name + "_Listener")
{
    RequireParam(kPattern);
    // Gives null for an unbound role, so that a missing parameter and one of the wrong kind end in
    // the same exception below.
    const auto controllerOf = [this](size_t role) -> DeclarativeUI::IParameterController* {
        if (GetParamIdFromIdx(role) == -1 || GetEntries()[role].controller == nullptr)
            return nullptr;
        return &GetParameterController(GetParamIdFromIdx(role));
    };
    DeclarativeUI::IParameterController* patternController = controllerOf(kPattern);
    if (patternController == nullptr || !patternController->IsDataParameter())
        throw CException("[RhythmicPatternEditor] " + name + ": needs to have a data parameter", kRhythmOrigin,
                         __LINE__);
    DeclarativeUI::IParameterController* lengthController = controllerOf(kLength);
    if (lengthController == nullptr || !lengthController->IsDiscrete())
        throw CException("[RhythmicPatternEditor] " + name + ": needs to have a discrete parameter for the pattern length",
                         kRhythmOrigin, __LINE__);
    // The lengths keep the order of the parameter's items, so an item index is also an index into
    // allowedLengths. PatternChanged and LengthChanged both depend on that.
    for (const std::string& item : lengthController->GetTextArray()) {
        long value = 0;
        if (!ParseStepCount(item, value))
            throw CException("[RhythmicPatternEditor] " + name + ": the length parameter must have integer discrete values",
                             kRhythmOrigin, __LINE__);
        allowedLengths.push_back(static_cast<uint8_t>(value));
    }
}

// The listener unregisters from the buttons before they go with the children.
RhythmicPatternEditor::~RhythmicPatternEditor() = default;

std::unique_ptr<RhythmicPatternEditor> RhythmicPatternEditor::Create(const xml_tools::Node* node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    return std::make_unique<RhythmicPatternEditor>(name, shared.parameterControllerGenerator, parameters.paramIds,
                                                   parameters.paramTitles);
}

void RhythmicPatternEditor::UpdateAfterChildrenLoading()
{
    CollectDescendantsOfType<Button>(*this, buttons);
    for (Button* button : buttons)
        SmartComponent::AddListener(button, this);
    // Comes last, because the parameter values are shown on the buttons collected above.
    RefreshAllParams();
}

void RhythmicPatternEditor::WritePattern()
{
    // The explicit size is needed: a pattern contains zero bytes, and a string built from the
    // pointer alone would end at the first one.
    SetParamDataById(GetParamIdFromIdx(kPattern),
                     std::string(reinterpret_cast<const char*>(pattern.data()), pattern.size()), false);
}

void RhythmicPatternEditor::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    const auto found = std::find(buttons.begin(), buttons.end(), component);
    if (found == buttons.end())
        return;
    // The position among the collected buttons is the step number; a click on anything else has
    // already returned.
    const auto i = static_cast<size_t>(found - buttons.begin());
    // The pattern has 16 steps: further buttons change nothing.
    if (i >= kMaxSteps)
        return;
    // The offset of 1 skips the length byte, so the button with i = 3 sets byte 4.
    pattern[1 + i] = (*found)->GetState() ? 1 : 0;
    // A step beyond the current length is remembered but not sent now; it goes out with the next
    // write of the whole pattern.
    if (i < pattern[0])
        WritePattern();
}

void RhythmicPatternEditor::UpdateViewFromModel(int32_t paramId)
{
    if (paramId == -1)
        return;
    if (paramId == GetParamIdFromIdx(kPattern))
        PatternChanged();
    else if (paramId == GetParamIdFromIdx(kLength))
        LengthChanged();
}

void RhythmicPatternEditor::PatternChanged()
{
    size_t size = 0;
    const char* bytes = GetParameterController(GetParamIdFromIdx(kPattern)).GetData(size);
    if (bytes == nullptr)
        return;
    // Bytes past the 17 of the pattern are not stored.
    std::memcpy(pattern.data(), bytes, std::min(size, kPatternBytes));
    const size_t shown = std::min({size, buttons.size(), kMaxSteps});
    // Only the value 1 switches a step on; a byte of 2, for example, shows as off.
    for (size_t i = 0; i < shown; ++i)
        buttons[i]->SetState(pattern[1 + i] == 1);
    // A pattern brings its own length: the length parameter written below
    // then matches it and changes no button.
    EnableStepsWithinLength();
    // Without allowed lengths the length parameter has no item to take.
    if (allowedLengths.empty())
        return;
    const auto found = std::find(allowedLengths.begin(), allowedLengths.end(), pattern[0]);
    const int32_t lengthId = GetParamIdFromIdx(kLength);
    // A length that is not among the allowed ones selects the last item, which is the normalized
    // value 1.
    if (found == allowedLengths.end()) {
        SetParamValueById(lengthId, 1.0, false);
    } else {
        const auto k = static_cast<double>(found - allowedLengths.begin());
        // Items are spread evenly over 0..1: with lengths 4, 8 and 16 a pattern of length 8 has k
        // = 1 and last = 2, which gives 0.5. With a single length last is 0, and the test below
        // avoids dividing 0 by 0.
        const auto last = static_cast<double>(allowedLengths.size() - 1);
        SetParamValueById(lengthId, last == 0.0 ? 0.0 : k / last, false);
    }
}

void RhythmicPatternEditor::LengthChanged()
{
    if (allowedLengths.empty())
        return;
    const int32_t count = static_cast<int32_t>(allowedLengths.size());
    // The clamp keeps the index inside the list; the early return for an empty list ensures that
    // count - 1 is not negative.
    const int32_t k = std::clamp(GetParameterController(GetParamIdFromIdx(kLength)).GetItemIndex(), 0, count - 1);
    const uint8_t length = allowedLengths[static_cast<size_t>(k)];
    // Ends the exchange between the two parameters: after PatternChanged has set the matching
    // length, there is nothing left to write here.
    if (length == pattern[0])
        return;
    // Set before the write, so that the stored pattern carries the new length. The step bytes stay
    // as they are: going from 16 to 8 and back brings the later steps back.
    pattern[0] = length;
    WritePattern();
    EnableStepsWithinLength();
}

void RhythmicPatternEditor::EnableStepsWithinLength()
{
    // With a length of 8 the buttons 0 to 7 are enabled and the others disabled, whatever their
    // state.
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setEnabled(i < pattern[0]);
}

} // namespace Vellmar::DuveZezorizIdo
