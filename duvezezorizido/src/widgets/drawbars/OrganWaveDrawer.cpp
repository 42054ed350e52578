/*
 * Shows a row of drawbars and lets the mouse set their parameters. Once the children are loaded,
 * BuildSliders makes one image child per slider, and UpdateSliderPosition turns a parameter's
 * value into that child's place. Presses and drags go through ChooseSlider to pick a slider and
 * WriteValue to set its parameter from the pointer's height, between a BeginEdit and an EndEdit
 * sent to each parameter. Slider places are kept in the units of the width the drawer had when it
 * was built; a resize changes the children's transform, and the pointer is converted back to those
 * units before it is compared.
 */
#include "duvezezorizido/src/widgets/drawbars/OrganWaveDrawer.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The ids bound: the parameter list when it has the slider count, else none.
std::vector<int32_t> DrawerBoundIds(const std::vector<int32_t>& paramIds, int sliderCount)
{
    return static_cast<int>(paramIds.size()) == sliderCount ? paramIds : std::vector<int32_t>();
}

} // namespace

// When the counts differ, IViewControlled gets an empty list and sliderParams is refilled with 0
// .. count - 1. Those numbers are then only keys by which UpdateSliderPosition finds a slider, not
// parameter ids to fetch a controller with.
OrganWaveDrawer::OrganWaveDrawer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& paramIds, const std::string& image, int count)
    : SmartComponent(name),
      IViewControlled(generator, DrawerBoundIds(paramIds, count), this),
      sliderCount(count),
      imageName(image),
      sliderParams(paramIds),
      unbound(static_cast<int>(paramIds.size()) != count)
{
    if (unbound) {
        sliderParams.clear();
        for (int i = 0; i < sliderCount; ++i)
            sliderParams.push_back(i);
    }
}

OrganWaveDrawer::~OrganWaveDrawer() = default;

std::unique_ptr<OrganWaveDrawer> OrganWaveDrawer::Create(const xml_tools::Node* node, const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    std::vector<int32_t> ids = parameters.paramIds;
    // A node with just a main parameter still binds: its id becomes a list of one, which matches
    // an nb-sliders of 1.
    if (ids.empty() && parameters.paramId != -1)
        ids.push_back(parameters.paramId);
    const std::string image = GetRequiredNodeAttributeAsString("image", node, nullptr, "");
    const std::string count = GetRequiredNodeAttributeAsString("nb-sliders", node, nullptr, "");
    return std::make_unique<OrganWaveDrawer>(name, parameters.generator, ids, image,
                                             static_cast<int>(std::strtol(count.c_str(), nullptr, 10)));
}

SmartComponent* OrganWaveDrawer::GetSlider(int index) const
{
    return index >= 0 && index < static_cast<int>(sliders.size()) ? sliders[static_cast<size_t>(index)].child
                                                                    : nullptr;
}

int OrganWaveDrawer::GetSliderBaseX(int index) const
{
    return index >= 0 && index < static_cast<int>(sliders.size()) ? sliders[static_cast<size_t>(index)].baseX : 0;
}

void OrganWaveDrawer::BuildSliders()
{
    // Read before any slider is placed, because this width is the unit of baseX and the reference
    // for later scaling.
    initialWidth = getWidth();
    for (int i = 1; i <= sliderCount; ++i) {
        auto child = std::make_unique<SmartComponent>(GetComponentName() + "Slider" + std::to_string(i));
        const std::string frame = imageName + "[" + std::to_string(i) + "]";
        if (!child->SetImageAttribute("bg-image", frame, true))
            THROW_CEXCEPTION("Can't find image " + frame + " for organ-wavedrawer " + GetComponentName());
        child->FitSizeToImage("bg-image");
        child->setInterceptsMouseClicks(false, false);
        // The drawer scales its sliders by a transform, not by relayout.
        child->resizeMode = 0;
        Slider slider;
        slider.key = sliderParams[static_cast<size_t>(i - 1)];
        // The plain pointer is taken before the move below hands the child's ownership to the
        // smart children.
        slider.child = child.get();
        // The row spreads over 98 % of the width: the last of nine sliders in a 200-pixel drawer
        // gets 200 x 0.98 x 8 / 9 = 174.2, rounded to 174.
        slider.baseX = static_cast<int>(std::round(initialWidth * 0.98 * (i - 1) / sliderCount));
        AddSmartChild(std::move(child));
        slider.child->setVisible(true);
        sliders.push_back(slider);
    }
    built = true;
    for (const Slider& slider : sliders)
        UpdateSliderPosition(slider.key);
}

// A value of 1 puts the slider at the top on its base x; lower values move it down and up to 1.5 %
// to the right. The free height is worked out in build-time units: after growing from 200 x 100 to
// 400 x 200, 200 x 200 / 400 is still 100. An unknown key or a drawer without width changes
// nothing.
void OrganWaveDrawer::UpdateSliderPosition(int32_t key)
{
    const auto found =
        std::find_if(sliders.begin(), sliders.end(), [key](const Slider& slider) { return slider.key == key; });
    if (found == sliders.end() || getWidth() <= 0)
        return;
    const float v = unbound ? 0.5f : GetParameterController(key).GetValue();
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    const float childHeight = static_cast<float>(found->child->getHeight());
    const int x = static_cast<int>((1.0f + 0.015f * (1.0f - v)) * static_cast<float>(found->baseX));
    const int y = static_cast<int>((height * static_cast<float>(initialWidth) / width - childHeight) * (1.0f - v));
    found->child->setTopLeftPosition(x, y);
}

// Each slider is compared where it would be drawn if its value matched y, so the factor repeats
// the sideways shift of UpdateSliderPosition. The comparison is strict, so of two equally near
// sliders the lower index wins.
int OrganWaveDrawer::SliderAtX(float x, float y) const
{
    if (sliders.empty() || getWidth() <= 0)
        return 0;
    const float height = static_cast<float>(std::max(getHeight(), 1));
    const float pointer = x / (static_cast<float>(getWidth()) / static_cast<float>(initialWidth));
    int nearest = 0;
    float distance = 0.0f;
    for (size_t k = 0; k < sliders.size(); ++k) {
        const int drawn = static_cast<int>((1.0f + 0.015f * y / height) * static_cast<float>(sliders[k].baseX));
        const float d = std::abs(pointer - static_cast<float>(drawn));
        if (k == 0 || d < distance) {
            nearest = static_cast<int>(k);
            distance = d;
        }
    }
    return std::clamp(nearest, 0, sliderCount - 1);
}

void OrganWaveDrawer::UpdateViewFromModel(int32_t paramId)
{
    // The keys of an unbound drawer are slider numbers, which a parameter id could match by
    // chance.
    if (!unbound)
        GuardCallback(*this, "UpdateViewFromModel", [this, paramId] { UpdateSliderPosition(paramId); });
}

void OrganWaveDrawer::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    BuildSliders();
}

void OrganWaveDrawer::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // Until BuildSliders has run there is no reference width to scale by.
    if (!built || initialWidth <= 0)
        return;
    const float scale = static_cast<float>(getWidth()) / static_cast<float>(initialWidth);
    for (const Slider& slider : sliders) {
        slider.child->setTransform(juce::AffineTransform::scale(scale));
        UpdateSliderPosition(slider.key);
    }
}

// The first call with Ctrl down stores the nearest slider, and later calls return it for as long
// as Ctrl is down. The first call that finds Ctrl up drops the lock and follows the pointer again.
int OrganWaveDrawer::ChooseSlider(float x, float y)
{
    const bool ctrl = juce::ModifierKeys::currentModifiers.isCtrlDown();
    if (lockedSlider < 0) {
        const int s = SliderAtX(x, y);
        if (ctrl)
            lockedSlider = s;
        return s;
    }
    if (ctrl)
        return lockedSlider;
    lockedSlider = -1;
    return SliderAtX(x, y);
}

// The top edge writes 1 and the bottom edge 0: y = 20 in a height of 100 gives 0.8. Positions
// beyond the edges are clamped.
void OrganWaveDrawer::WriteValue(int slider, float y)
{
    const float height = static_cast<float>(std::max(getHeight(), 1));
    const float value = 1.0f - std::clamp(y / height, 0.0f, 1.0f);
    GetParameterController(sliderParams[static_cast<size_t>(slider)]).SetValue(value, true);
}

void OrganWaveDrawer::mouseDown(const juce::MouseEvent& e)
{
    if (!TakesMouse())
        return;
    GuardCallback(*this, "mouseDown", [this, &e] {
        const int s = ChooseSlider(e.position.x, e.position.y);
        // A drag may cross any slider, so the edit of each parameter is opened here and closed in
        // mouseUp, including those that are not written.
        for (int32_t id : sliderParams)
            GetParameterController(id).BeginEdit();
        WriteValue(s, e.position.y);
    });
}

void OrganWaveDrawer::mouseDrag(const juce::MouseEvent& e)
{
    if (!TakesMouse())
        return;
    GuardCallback(*this, "mouseDrag",
                  [this, &e] { WriteValue(ChooseSlider(e.position.x, e.position.y), e.position.y); });
}

void OrganWaveDrawer::mouseUp(const juce::MouseEvent&)
{
    if (!TakesMouse())
        return;
    GuardCallback(*this, "mouseUp", [this] {
        for (int32_t id : sliderParams)
            GetParameterController(id).EndEdit();
    });
}

void OrganWaveDrawer::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (!TakesMouse())
        return;
    GuardCallback(*this, "mouseDoubleClick", [this, &e] {
        if (juce::ModifierKeys::currentModifiers.isShiftDown()) {
            for (int32_t id : sliderParams) {
                DeclarativeUI::IParameterController& controller = GetParameterController(id);
                controller.SetValue(controller.GetDefaultValue(), true);
            }
            return;
        }
        DeclarativeUI::IParameterController& controller =
            GetParameterController(sliderParams[static_cast<size_t>(SliderAtX(e.position.x, e.position.y))]);
        controller.SetValue(controller.GetDefaultValue(), true);
    });
}

} // namespace Vellmar::DuveZezorizIdo
