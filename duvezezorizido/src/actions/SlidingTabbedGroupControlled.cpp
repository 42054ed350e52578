/*
 * Runs a page change as a timed slide between two pages. A change starts in SetActivePage, which
 * takes the page from the parameter, prepares visibility and direction and starts the timer; Tick
 * then moves the two components until the step counter reaches its end. currentPage is the page
 * being left and targetPage the one coming in, and they become equal again when the slide is over.
 * Steps before the last move the pages, step number "steps" hides the page left, and one further
 * tick settles the new page and stops the timer.
 */
#include "duvezezorizido/src/actions/SlidingTabbedGroupControlled.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/actions/ActionNames.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"
#include "duvezezorizido/src/widgets/panels/BlurableComponent.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

SlidingTabbedGroupControlled::SlidingTabbedGroupControlled(const std::string& name,
                                                           DeclarativeUI::IParameterControllerGenerator* generator,
                                                           int32_t paramId)
    : TabbedGroupControlled(name, generator, paramId)
{
}

SlidingTabbedGroupControlled::~SlidingTabbedGroupControlled()
{
    // Stopped while the object is still whole, so that no callback reaches a partly destroyed
    // group.
    stopTimer();
}

void SlidingTabbedGroupControlled::InitFromXML(const xml_tools::Node* node, const std::string& name,
                                               DeclarativeUI::SShared& shared)
{
    TabbedGroupControlled::InitFromXML(node, name, shared);
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const auto number = [&](const char* attribute, double defaultValue) {
        return XMLUtils::ReadBoundedAttribute(attribute, node, style, defaultValue, shared.numericConstants, DBL_MAX);
    };
    circularOrder = number(ActionNames::kCircularOrder, 0.0) != 0.0;
    horizontalSliding = number(ActionNames::kHorizontalSliding, 1.0) != 0.0;
    // The division drops a partial tick: 120 ms gives 2 steps, 500 ms gives 10.
    durationMs = XMLUtils::GetAttributeWithMax<int32_t>(ActionNames::kTimeMs, node, style, 0, shared.numericConstants,
                                                        INT_MAX);
    // A duration shorter than one tick still takes one step, so that the
    // page left is hidden at the end.
    steps = std::max(1, durationMs / kTimerPeriodMs);
    if (const xml_tools::Attribute* easingName = GetNodeAttribute(ActionNames::kEasing, node, style))
        easing = Easing::FromName(xml_tools::ValueOf(easingName));
}

SmartComponent* SlidingTabbedGroupControlled::PageComponent(int page) const
{
    // Taking the front component is enough because onAllGUILoaded refuses pages with more than
    // one.
    if (page < 0 || static_cast<size_t>(page) >= pages.size() || pages[static_cast<size_t>(page)].components.empty())
        return nullptr;
    return pages[static_cast<size_t>(page)].components.front();
}

void SlidingTabbedGroupControlled::EndBlur(SmartComponent* component) const
{
    // The cast gives null for a null component as well as for one that cannot blur, so callers
    // need not check first.
    if (auto* blurable = dynamic_cast<BlurableComponent*>(component))
        blurable->EndBlur();
}

void SlidingTabbedGroupControlled::onAllGUILoaded()
{
    TabbedGroupControlled::onAllGUILoaded();
    for (const TabbedGroupPage& page : pages)
        if (page.components.size() > 1)
            THROW_CEXCEPTION("SlidingTabbedGroupControlled can only deal with 1 component per controller. Name:"
                             + GetName());
}

// During a slide the new page is compared with the target, otherwise with the page at rest, so a
// repeated notification does not restart anything. A first call that finds page 0 returns here
// too, since currentPage starts at 0, and still counts as the initial one: the next change slides.
void SlidingTabbedGroupControlled::SetActivePage(int, bool)
{
    const int page = GetPageFromParameter();
    const bool sliding = isTimerRunning();
    if ((sliding && page == targetPage) || (!sliding && page == currentPage)) {
        initialised = true;
        return;
    }
    // Retargeting treats the unfinished target as the page being left. A slide from 0 to 3 that is
    // sent to 1 goes on as a slide from 3 to 1.
    if (sliding) {
        EndBlur(PageComponent(currentPage));
        currentPage = targetPage;
    }
    targetPage = page;
    const int count = static_cast<int>(pages.size());
    if (targetPage < 0 || targetPage >= count || currentPage < 0 || currentPage >= count)
        return;

    if (SmartComponent* current = PageComponent(currentPage))
        current->SetShown(true);
    // The target is hidden here as well; Tick shows it once it has been placed, so it does not
    // appear at a stale position.
    for (int i = 0; i < count; ++i)
        if (i != currentPage)
            for (SmartComponent* component : pages[static_cast<size_t>(i)].components)
                if (component->isVisible())
                    component->SetShown(false);
    step = 0;

    if (circularOrder) {
        // Forward distance round the ring. With 4 pages, 3 to 0 gives 1, which is not more than 3,
        // so the page comes from the right; 0 to 3 gives 3, more than 1, so it comes from the
        // left. A tie, such as 0 to 2, counts as forward.
        const int d = ((targetPage - currentPage) % count + count) % count;
        direction = d > count - d;
    } else {
        direction = currentPage > targetPage;
    }

    // The timer is already running, and the zeroed step gives the new slide its full length.
    if (sliding)
        return;
    if (initialised) {
        lastEasedValue = direction ? 0.0f : 1.0f;
        startTimer(kTimerPeriodMs);
        return;
    }
    initialised = true;
    for (int i = 0; i < count; ++i) {
        const TabbedGroupPage& entry = pages[static_cast<size_t>(i)];
        for (SmartComponent* component : entry.components)
            component->SetShown(i == targetPage);
        if (entry.control)
            entry.control->SetToggleState(i == targetPage);
    }
    currentPage = targetPage;
}

void SlidingTabbedGroupControlled::Tick()
{
    ++step;
    SmartComponent* current = PageComponent(currentPage);
    if (!current) {
        // Also the end of a slide whose pages a deletion notice emptied.
        stopTimer();
        return;
    }
    SmartComponent* target = PageComponent(targetPage);
    const int width = current->getWidth();
    const int height = current->getHeight();

    if (step < steps) {
        const float eased = Easing::Apply(static_cast<float>(step) / static_cast<float>(steps), easing);
        const float w = static_cast<float>(width);
        const float h = static_cast<float>(height);
        // The two pages stay edge to edge. With width 100 and eased 0.1, a page from the right
        // gives x = 90: the target stands at 90 and the current page at -10. From the left x is
        // 10, with the target at -90.
        const int x = static_cast<int>(direction ? w * eased : w - w * eased);
        const int y = static_cast<int>(direction ? h * eased : h - h * eased);
        if (!target)
            return;
        // The blur follows the distance covered since the last step, so a faster part of the
        // easing curve blurs more.
        const float amount = std::abs(eased - lastEasedValue);
        lastEasedValue = eased;
        for (SmartComponent* component : {current, target})
            if (auto* blurable = dynamic_cast<BlurableComponent*>(component))
                blurable->StartOrUpdateBlur(amount, horizontalSliding);
        if (horizontalSliding) {
            current->setTopLeftPosition(direction ? x : x - width, 0);
            target->setTopLeftPosition(direction ? x - width : x, 0);
        } else {
            current->setTopLeftPosition(0, direction ? y : y - height);
            target->setTopLeftPosition(0, direction ? y - height : y);
        }
        for (SmartComponent* component : {current, target})
            if (!component->isVisible())
                component->SetShown(true);
        return;
    }

    if (step == steps) {
        EndBlur(current);
        EndBlur(target);
        switchVisible(currentPage);
        changeFinishedForComponent(currentPage);
        current->SetShown(false);
        return;
    }

    // Reached one tick after the end signals, so a slide takes steps + 1 ticks.
    stopTimer();
    if (target) {
        target->setTopLeftPosition(0, 0);
        // A one-step slide never reached the moving steps that show it.
        if (!target->isVisible())
            target->SetShown(true);
        target->repaint();
        currentPage = targetPage;
    }
    changeFinished();
}

} // namespace Vellmar::DuveZezorizIdo
