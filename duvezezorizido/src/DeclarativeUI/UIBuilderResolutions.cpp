/*
 * Keeps the list of GUI sizes and applies one of them to the root widget, the render scale, the
 * image folder and, where there is one, the size parameter. BuildResolutionsNode fills the list
 * from XML, and the Select methods pick an entry and pass its name to SetResolution, which does
 * the switching. Sizes are named by percentages, and the code treats the last entry as the
 * largest, so the list is expected in ascending order.
 */
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "duvezezorizido/src/ALookAndFeel.h"
#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/ArithmeticExpression.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

namespace Vellmar::DuveZezorizIdo {
namespace {

using DeclarativeUI::ResolutionRecord;

// The percentage of a name such as "90%": the decimal digits before its one
// last character, which is no digit. Nothing for another form.
std::optional<int32_t> Percentage(const std::string& name)
{
    // A lone "%" is too short, and "90" ends in a digit, so neither counts as a percentage.
    if (name.size() < 2 || std::isdigit(static_cast<unsigned char>(name.back())))
        return std::nullopt;
    int64_t value = 0;
    for (size_t i = 0; i + 1 < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return std::nullopt;
        value = value * 10 + (name[i] - '0');
        // Checked after each digit, so value never exceeds INT32_MAX before it is multiplied by
        // ten, and the 64-bit arithmetic can't overflow however long the name is.
        if (value > INT32_MAX)
            return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

std::string RequiredText(const xml_tools::Node* element, const char* name)
{
    const xml_tools::Attribute* attribute = xml_tools::FindAttribute(element, name);
    if (!attribute)
        THROW_CEXCEPTION("Attribute (" + std::string(name) + ") required not defined");
    // Built with the explicit length, since rapidxml does not promise a terminated string. An
    // attribute that is present but empty passes and gives an empty text.
    return {attribute->value(), attribute->value_size()};
}

// The text may be an expression over the numeric constants. The result is cut towards zero, so
// 400.7 becomes 400, and clamped before the cast because converting an out-of-range double to an
// integer is undefined.
int32_t RequiredSize(const xml_tools::Node* element, const char* name, const DeclarativeUI::SShared& shared)
{
    const double value = ArithmeticExpression::Evaluate(RequiredText(element, name), shared.numericConstants);
    return static_cast<int32_t>(std::clamp(std::trunc(value), double(INT32_MIN), double(INT32_MAX)));
}

// Matches the exact name and gives the first hit or end(). The iterator points into the vector
// passed in, so it is valid only as long as that vector is unchanged.
std::vector<ResolutionRecord>::const_iterator FindResolution(const std::vector<ResolutionRecord>& resolutions,
                                                            const std::string& name)
{
    return std::find_if(resolutions.begin(), resolutions.end(), [&](const auto& entry) { return entry.name == name; });
}

// The display whose whole area holds the point (screen coordinates); none
// for a point off every screen.
const juce::Displays::Display* DisplayContaining(const juce::Displays& displays, juce::Point<int> point)
{
    for (const juce::Displays::Display& display : displays.displays)
        if (display.totalArea.contains(point))
            return &display;
    return nullptr;
}

} // namespace

// Creates the controller on first use and keeps it for later calls. A missing generator or
// controller throws, so callers can use the reference without a check.
DeclarativeUI::IParameterController& UIBuilder::SizeParamController()
{
    if (!sizeParamController) {
        if (!shared.parameterControllerGenerator)
            THROW_CEXCEPTION("The GUI size parameter needs a parameter controller generator");
        sizeParamController = shared.parameterControllerGenerator->CreateParameterController(shared.sizeParamId);
        if (!sizeParamController)
            THROW_CEXCEPTION("No controller for the GUI size parameter " + std::to_string(shared.sizeParamId));
    }
    return *sizeParamController;
}

// Starts by emptying the list, so a missing node leaves the GUI without resolutions and still
// counts as success. Bad input is reported by exceptions, not by the result.
bool UIBuilder::BuildResolutionsNode(const xml_tools::Node* element)
{
    shared.resolutions.clear();
    if (!element)
        return true;
    for (const xml_tools::Node* child = element->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element)
            continue;
        if (std::string_view(child->name(), child->name_size()) == "xmlfile") {
            // The included file's own resolutions replace these; later children are not read.
            LoadConstantsFile(child);
            break;
        }
        ResolutionRecord resolution;
        resolution.name = RequiredText(child, "name");
        const xml_tools::Attribute* path = xml_tools::FindAttribute(child, "path");
        // The path names the image folder of the size and falls back to the name, so an entry
        // "150%" without a path uses the folder "150%".
        resolution.path = path ? std::string(path->value(), path->value_size()) : resolution.name;
        resolution.width = RequiredSize(child, "w", shared);
        resolution.height = RequiredSize(child, "h", shared);
        shared.resolutions.push_back(std::move(resolution));
    }

    // Without a size parameter no resolution is chosen before the widgets
    // load their images: until one is, "__SIZE__" names the largest size's
    // folder, so that images named through it are found.
    if (shared.sizeParamId == -1 && !shared.resolutions.empty()
        && VellmarImageManager::GetInstance().GetSizeFolder().empty())
        VellmarImageManager::GetInstance().SetSizeFolder(shared.resolutions.back().path);
    // With a size parameter the image folder is set even if one was chosen before. The parameter's
    // items must then match the list in number, names and order, because SetResolution turns a
    // position in the list straight into a parameter value.
    if (shared.sizeParamId != -1) {
        DeclarativeUI::IParameterController& controller = SizeParamController();
        if (!shared.resolutions.empty())
            VellmarImageManager::GetInstance().SetSizeFolder(shared.resolutions.back().path);
        const std::vector<std::string> items = controller.GetTextArray();
        const std::string prefix = "The resolutions node doesn't match the size parameter: ";
        if (items.size() != shared.resolutions.size())
            THROW_CEXCEPTION(prefix + "The number of resolutions is not the same.");
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] != shared.resolutions[i].name)
                THROW_CEXCEPTION(prefix + "Got \"" + items[i] + "\" in param, \"" + shared.resolutions[i].name
                                 + "\" in resolution node.");
    }
    return true;
}

// A call made while another is running returns at once. Setting the parameter or telling the
// resizers may lead back here, and without the flag that would start the switch over again.
void UIBuilder::SetResolution(const std::string& name)
{
    if (resolutionChangeInProgress)
        return;
    resolutionChangeInProgress = true;
    // The flag is cleared on every way out: a throwing listener must not lock
    // resolution changes for the builder's life.
    struct ClearFlag
    {
        bool& flag;
        ~ClearFlag() { flag = false; }
    } clearFlag{resolutionChangeInProgress};
    // Meanwhile a root view's flex containers take their new lengths at once
    // rather than animating towards them.
    bool notChanging = false;
    // When the root is missing or is no ViewComp the cast gives null, and the local flag takes the
    // changes so that the code below needs no second case.
    auto* rootView = dynamic_cast<ViewComp*>(mRootComponent);
    bool& changing = rootView ? rootView->changingResolution : notChanging;
    changing = true;
    const ClearFlag clearChanging{changing};

    // Stored before the lookup, so an unknown name becomes current too. The other methods then
    // find no entry for it.
    shared.currentResolution = name;
    const auto& resolutions = shared.resolutions;
    const auto found = FindResolution(resolutions, name);
    if (found == resolutions.end()) {
        if (!name.empty())
            CLog::Log("gui", 4, "Resolution ", name, " not found in UIBuilder");
        // An unknown or empty name gives the root the size of the last entry; the scale, the image
        // folder, the parameter and the resizers are left as they are.
        if (!resolutions.empty() && mRootComponent)
            mRootComponent->SetSize(resolutions.back().width, resolutions.back().height);
        return;
    }
    const size_t index = static_cast<size_t>(found - resolutions.begin());
    if (shared.sizeParamId != -1 && shared.slotIndex == 0) {
        DeclarativeUI::IParameterController& controller = SizeParamController();
        const size_t count = controller.GetTextArray().size();
        // Spreads the positions evenly over 0 to 1: the third of five items gives 2 / 4 = 0.5. A
        // single item would divide by zero and gets 0.
        const float target = count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.0f;
        // The parameter is left alone when it already holds the value, as it does when the change
        // started there.
        if (controller.GetValue() != target)
            controller.SetValue(target, false);
    }
    // The image folder is switched before the root is resized, so widgets that react to the resize
    // already find the new one. The resizers come last, when scale and size are final.
    UpdateImageSizeForDisplay();
    UpdateRootCompSize();
    for (IWindowResizer* resizer : windowResizers)
        if (resizer)
            resizer->OnResolutionChanged();
}

// Only slot 0 works out the scale from the resolution names; another slot keeps the shared scale
// it was given and only takes over the size.
void UIBuilder::UpdateRootCompSize()
{
    const auto found = FindResolution(shared.resolutions, shared.currentResolution);
    if (found == shared.resolutions.end())
        return;
    const std::optional<int32_t> percentage = Percentage(found->name);
    if (!percentage) {
        CLog::Log("gui", 4, "Resolution ", found->name, " Invalid name, should be of type 90% ");
        return;
    }
    float scale = shared.scale;
    if (shared.slotIndex == 0) {
        // The last resolution's percentage divides: one that does not read,
        // or reads 0, leaves the scale and the root's size as they were.
        const std::optional<int32_t> largest = Percentage(shared.resolutions.back().name);
        if (!largest || *largest == 0) {
            CLog::Log("gui", 4, "Resolution ", shared.resolutions.back().name, " Invalid name, should be of type 90% ");
            return;
        }
        // The last resolution stands for scale 1, so with "150%" at the end, "90%" gives 90 / 150
        // = 0.6.
        scale = static_cast<float>(*percentage) / static_cast<float>(*largest);
    }
    shared.scale = scale;
    if (!mRootComponent)
        return;
    // Set ahead of SetSize, so that any layout the resize sets off reads the new scale.
    if (RenderContext* context = mRootComponent->GetRenderContext())
        context->scale = scale;
    mRootComponent->SetSize(found->width, found->height);
    // The process look-and-feel (the main GUI's, made by its build) draws its
    // pop-up menus at the GUI scale.
    if (shared.slotIndex == 0 && ALookAndFeel::HasInstance())
        ALookAndFeel::GetInstance().SetScale(scale);
}

std::string UIBuilder::ChooseImageSizePath(float displayScale) const
{
    const auto& resolutions = shared.resolutions;
    const auto found = FindResolution(resolutions, shared.currentResolution);
    if (found == resolutions.end())
        return {};
    const float current = static_cast<float>(Percentage(found->name).value_or(0));
    // Compares the percentage in the path, not in the name, since the path is what selects the
    // images. One that does not read counts as 0.
    for (const ResolutionRecord& resolution : resolutions)
        if (static_cast<float>(Percentage(resolution.path).value_or(0)) / displayScale >= current)
            return resolution.path;
    return resolutions.back().path;
}

void UIBuilder::UpdateImageSizeForDisplay()
{
    if (!mRootComponent || FindResolution(shared.resolutions, shared.currentResolution) == shared.resolutions.end())
        return;
    // The root's top left corner decides which display counts when the window spans several. If
    // that corner is off every screen, the image folder stays as it is.
    const juce::Displays::Display* display =
        DisplayContaining(juce::Desktop::getInstance().getDisplays(), mRootComponent->getScreenPosition());
    if (!display)
        return;
    const std::string path = ChooseImageSizePath(static_cast<float>(display->scale));
    if (adaptImagesToDisplay)
        VellmarImageManager::GetInstance().SetSizeFolder(path);
}

bool UIBuilder::SelectNextResolution()
{
    const auto& resolutions = shared.resolutions;
    const auto current = FindResolution(resolutions, shared.currentResolution);
    // An unknown current resolution gives end() and so an index equal to the size, which the test
    // below refuses just like the last entry. Adding 1 to the index rather than taking 1 from the
    // size keeps an empty list from wrapping around.
    const size_t index = static_cast<size_t>(current - resolutions.begin());
    if (index + 1 >= resolutions.size())
        return false;
    SetResolution(resolutions[index + 1].name);
    return true;
}

bool UIBuilder::SelectPreviousResolution()
{
    const auto& resolutions = shared.resolutions;
    const auto current = FindResolution(resolutions, shared.currentResolution);
    // An unknown current resolution gives the size of the list as index, so the step back lands on
    // the last entry. In an empty list the index is 0 and nothing is selected.
    const size_t index = static_cast<size_t>(current - resolutions.begin());
    if (index < 1)
        return false;
    SetResolution(resolutions[index - 1].name);
    return true;
}

void UIBuilder::SelectFittingResolution(int32_t maxWidth, int32_t maxHeight, float scale)
{
    const auto& resolutions = shared.resolutions;
    if (resolutions.empty())
        return;
    if (shared.sizeParamId != -1) {
        DeclarativeUI::IParameterController& controller = SizeParamController();
        // A negative item index is treated as the first item. The parameter's own size is
        // preferred as long as it is strictly smaller than the limits in both directions.
        const auto index = static_cast<size_t>(std::max(controller.GetItemIndex(), 0));
        if (index < resolutions.size() && resolutions[index].width < maxWidth
            && resolutions[index].height < maxHeight) {
            SetResolution(resolutions[index].name);
            return;
        }
    }
    // The first entry is the fallback when nothing fits. The loop doesn't stop at a hit, so the
    // last fitting entry wins, which is the largest in an ascending list.
    std::string candidate = resolutions.front().name;
    for (const ResolutionRecord& resolution : resolutions)
        if (static_cast<float>(resolution.width) < static_cast<float>(maxWidth) * scale
            && resolution.height < maxHeight)
            candidate = resolution.name;
    SetResolution(candidate);
}

void UIBuilder::SelectResolutionForContentScale(int32_t maxWidth, int32_t maxHeight, float contentScale)
{
    const auto& resolutions = shared.resolutions;
    if (resolutions.empty())
        return;
    // Half a percent of slack: a factor of 1.4999 still asks for "150%".
    const double wanted = 100.0 * static_cast<double>(contentScale > 0.0f ? contentScale : 1.0f) + 0.5;
    std::string candidate = resolutions.front().name;
    for (const ResolutionRecord& resolution : resolutions) {
        const std::optional<int32_t> percentage = Percentage(resolution.name);
        // Takes the last entry that neither exceeds the wanted percentage nor reaches the limits.
        // At a factor of 2 a "200%" that is too wide is passed over and a smaller size that fits
        // stays chosen. Names that are no percentage are skipped, though the first entry remains
        // the fallback whatever its name.
        if (percentage && static_cast<double>(*percentage) <= wanted && resolution.width < maxWidth
            && resolution.height < maxHeight)
            candidate = resolution.name;
    }
    SetResolution(candidate);
}

} // namespace Vellmar::DuveZezorizIdo
