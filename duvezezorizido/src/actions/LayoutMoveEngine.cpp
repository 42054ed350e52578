/*
 * Slides the items of a layout to new pixel positions over time. PlaceAnimated and MoveItem resize
 * an item at once and queue a move, and timerCallback steps the queued moves through Advance. When
 * a move ends, a waiting shrink of the layout is applied; when none is left, the list is cleared,
 * the timer stops and the items take their requested visibility. Moves name their item by its
 * index in the list given to SetComponents, so that call comes first. ReadSettings and Restack are
 * static and leave this state alone.
 */
#include "duvezezorizido/src/actions/LayoutMoveEngine.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/XmlAttributeReader.h"
#include "duvezezorizido/src/actions/ActionNames.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The steady clock does not run backwards, so the time between two ticks is not negative.
int64_t LayoutMoveEngineSteadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A plain decimal integer, as C's atoi reads it: leading blanks and digits;
// 0 when there are none.
int LayoutMoveEngineInteger(const xml_tools::Attribute* attribute)
{
    // This string owns the characters that first and last point into, so it must outlive the
    // parsing.
    const std::string text = xml_tools::ValueOf(attribute);
    const char* first = text.data();
    const char* last = text.data() + text.size();
    while (first != last && std::isspace(static_cast<unsigned char>(*first)))
        ++first;
    // std::from_chars takes a leading minus but not a plus, so the plus is skipped by hand.
    if (first != last && *first == '+')
        ++first;
    // std::from_chars leaves value alone when it fails, so text without digits and numbers too
    // large for int both give 0, which ReadSettings refuses. Parsing stops at the first other
    // character: "12x" gives 12.
    int value = 0;
    std::from_chars(first, last, value);
    return value;
}

} // namespace

LayoutMoveEngine::Settings LayoutMoveEngine::ReadSettings(const xml_tools::Node* node, DeclarativeUI::SShared& shared,
                                                          const std::vector<std::string>& itemNames,
                                                          const std::string& errorPrefix, const char* errorSource,
                                                          bool withTogglePositions)
{
    using namespace ActionNames;
    // Starts with the defaults, which remain when no child is complete and names a known item.
    Settings settings;
    DeclarativeUI::ForEachChildNodeWithCallback(
        node, shared,
        [&](const xml_tools::Node* child) {
            const std::string name(xml_tools::NameOf(child));
            if (name != kSmartcomponent)
                THROW_CEXCEPTION_AT(errorPrefix + " Unknown node " + name, errorSource, __LINE__);
            // A child lacking one of these three attributes is skipped without an error, whereas
            // an unknown node name throws.
            const xml_tools::Attribute* title = xml_tools::FindAttribute(child, kTitle);
            const xml_tools::Attribute* time = xml_tools::FindAttribute(child, kTimeMs);
            const xml_tools::Attribute* steps = xml_tools::FindAttribute(child, kNbStep);
            if (title == nullptr || time == nullptr || steps == nullptr)
                return;
            const std::string itemName = shared.ExpandTextConstants(xml_tools::ValueOf(title));
            if (std::find(itemNames.begin(), itemNames.end(), itemName) == itemNames.end())
                return;
            const int durationMs = LayoutMoveEngineInteger(time);
            const int stepCount = LayoutMoveEngineInteger(steps);
            // A move's progress divides by the duration, the restarted timer's
            // period by the step count.
            if (durationMs < 1)
                THROW_CEXCEPTION_AT(errorPrefix + " Layout item " + itemName
                                        + ": attribute time-ms must be at least 1 (is " + std::to_string(durationMs)
                                        + ")",
                                    errorSource, __LINE__);
            if (stepCount < 1)
                THROW_CEXCEPTION_AT(errorPrefix + " Layout item " + itemName
                                        + ": attribute nb-step must be at least 1 (is " + std::to_string(stepCount)
                                        + ")",
                                    errorSource, __LINE__);
            // Duration and step count are shared by the whole layout, so a later child replaces
            // them, while the toggle positions below are kept per item name.
            settings.durationMs = durationMs;
            settings.stepCount = stepCount;
            if (withTogglePositions) {
                const XmlAttributeReader read(child, nullptr, shared);
                auto number = [&read](const char* attribute) {
                    return read.Has(attribute) ? static_cast<float>(read.Number(attribute)) : 0.0f;
                };
                // MoveItem reads these by index: 0 and 1 are the first position, 2 and 3 the
                // second.
                settings.togglePositions[itemName] = {number(kInitialPosX), number(kInitialPosY), number(kFinalPosX),
                                                      number(kFinalPosY)};
            }
        },
        0);
    return settings;
}

void LayoutMoveEngine::SetComponents(SmartComponent* layout, const std::vector<SmartComponent*>& layoutItems)
{
    layoutComponent = layout;
    // Queued moves hold indices into this list, so replacing it while moves are unfinished points
    // them at whatever items now have those indices.
    items = layoutItems;
    // A clock given earlier through SetClock is kept.
    if (!nowNs)
        nowNs = LayoutMoveEngineSteadyNs;
}

// Advance divides by the current duration, so a change also affects running moves: 100 ms elapsed
// is a quarter of 400 but half of 200.
void LayoutMoveEngine::ApplySettings(const Settings& settings)
{
    durationMs = settings.durationMs;
    stepCount = settings.stepCount;
    togglePositions = settings.togglePositions;
}

// Matches by component name, not by pointer, and the first match wins. The answer is -1 for null
// or a name not in the list.
int LayoutMoveEngine::IndexOf(const SmartComponent* c) const
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] != nullptr && c != nullptr && items[i]->GetComponentName() == c->GetComponentName())
            return static_cast<int>(i);
    return -1;
}

void LayoutMoveEngine::AddMove(int startX, int startY, int endX, int endY, int index)
{
    LayoutMove move;
    move.startX = startX;
    move.startY = startY;
    move.endX = endX;
    move.endY = endY;
    move.itemIndex = index;
    // This can reallocate the list, so a reference to a move must not be used after a call that
    // may get here.
    moves.push_back(move);
    // lastTickNs is still 0, so the move's time starts at its first tick and the wait until then
    // does not count.
    stopTimer();
    startTimer(1); // the shortest period
}

void LayoutMoveEngine::PlaceAnimated(SmartComponent* c, int x, int y, int w, int h, bool initialising)
{
    if (c == nullptr || c->getBounds() == juce::Rectangle<int>(x, y, w, h))
        return;
    const int i = IndexOf(c);
    // Index 0 is the first item and -1 a component that is not in the list; both are placed
    // directly.
    if (i <= 0 || !c->isVisible() || initialising) {
        c->setBounds(x, y, w, h);
        return;
    }
    // The new size is set at the old position; x and y are left to the move.
    c->setBounds(c->getX(), c->getY(), w, h);
    // If only the size differed, start and end are equal and Advance finishes the move at its
    // first tick.
    AddMove(c->getX(), c->getY(), x, y, i);
}

void LayoutMoveEngine::SetLayoutSize(int w, int h, bool initialising)
{
    if (layoutComponent == nullptr)
        return;
    // One smaller dimension is enough to defer both: 400 x 40 over 300 x 50 waits as a whole.
    if (!initialising && (w < layoutComponent->getWidth() || h < layoutComponent->getHeight())) {
        pendingWidth = w;
        pendingHeight = h;
        return;
    }
    layoutComponent->SetSize(w, h);
}

void LayoutMoveEngine::MoveItem(SmartComponent* c, int x, int y, int w, int h)
{
    if (c == nullptr)
        return;
    const int i = IndexOf(c);
    // The size changes on every path, including a reversal and a call that adds no move.
    c->setBounds(c->getX(), c->getY(), w, h);
    // Finished moves carry itemIndex -1, the same as an unknown component, so tickCount has to
    // tell them apart.
    for (LayoutMove& m : moves)
        if (m.itemIndex == i && m.tickCount != -1) {
            // Reversed from where it is, reusing the time already spent.
            std::swap(m.startX, m.endX);
            std::swap(m.startY, m.endY);
            // Swapped ends with mirrored time give the same spot: 100 of 400 ms becomes 300, so
            // progress goes from 0.25 to 0.75 of the opposite way. The x and y passed in play no
            // part here.
            m.elapsedMs = durationMs - m.elapsedMs;
            return;
        }
    int startX = c->getX(), startY = c->getY(), endX = x, endY = y;
    const auto toggle = togglePositions.find(c->GetComponentName());
    if (toggle != togglePositions.end() && layoutComponent != nullptr) {
        const float lw = static_cast<float>(layoutComponent->getWidth());
        const float lh = static_cast<float>(layoutComponent->getHeight());
        const float ax = lw * toggle->second[0], ay = lh * toggle->second[1];
        const float bx = lw * toggle->second[2], by = lh * toggle->second[3];
        // Within 10 pixels on both axes counts as being at the first position. In a layout 300
        // wide with fractions 0.25 and 0.75 the two are at 75 and 225, so an item at 80 heads for
        // 225.
        const bool atA = std::fabs(static_cast<float>(c->getX()) - ax) <= 10.0f
                         && std::fabs(static_cast<float>(c->getY()) - ay) <= 10.0f;
        // An item that is not near the first position is treated as being at the second, wherever
        // it is, and the move starts there.
        startX = static_cast<int>(atA ? ax : bx);
        startY = static_cast<int>(atA ? ay : by);
        endX = static_cast<int>(atA ? bx : ax);
        endY = static_cast<int>(atA ? by : ay);
    }
    // It is already at its target, so no move is added.
    if (endX == c->getX() && endY == c->getY())
        return;
    AddMove(startX, startY, endX, endY, i);
}

// Only marks the entry: it stays in the list so that the indices of the running tick loop keep
// their meaning, and timerCallback clears the list later.
void LayoutMoveEngine::Finish(LayoutMove& m)
{
    m.startX = m.startY = m.endX = m.endY = -1;
    m.tickCount = -1;
    m.itemIndex = -1;
    m.elapsedMs = 0.0;
}

bool LayoutMoveEngine::Advance(size_t index, int64_t now)
{
    // Placing an item can reach the layout again, so no reference into the
    // list is held across it.
    LayoutMove& m = moves[index];
    if (m.tickCount == -1)
        return false;
    // A move without distance ends here without placing the item, and timerCallback does not count
    // it as one that ended.
    if (m.startX == m.endX && m.startY == m.endY) {
        Finish(m);
        return false;
    }
    // Whole milliseconds; the remainder is dropped at every tick.
    m.elapsedMs += static_cast<double>((now - m.lastTickNs) / 1000000);
    m.lastTickNs = now;
    // A late tick can push this above 1, so the positions are limited to the end below. From 200
    // to 100 at 501 of 500 ms the cast gives 99, which is raised to 100.
    const double p = m.elapsedMs / durationMs;
    int x = static_cast<int>(m.startX + (m.endX - m.startX) * p);
    int y = static_cast<int>(m.startY + (m.endY - m.startY) * p);
    x = m.endX >= m.startX ? std::min(x, m.endX) : std::max(x, m.endX);
    y = m.endY >= m.startY ? std::min(y, m.endY) : std::max(y, m.endY);
    // Strictly greater: at exactly the full duration the item is already at its end, but the move
    // stays until a later tick.
    const bool over = m.elapsedMs > durationMs;
    if (!over)
        ++m.tickCount;
    // Copied because m must not be used once setBounds below has run.
    const int itemIndex = m.itemIndex;
    if (itemIndex >= 0 && itemIndex < static_cast<int>(items.size()) && items[static_cast<size_t>(itemIndex)]) {
        SmartComponent* item = items[static_cast<size_t>(itemIndex)];
        // The size is read from the item now, so a resize made during the move is kept.
        item->setBounds(x, y, item->getWidth(), item->getHeight());
        item->repaint();
    }
    // Looked up again by index, as the list may have been reallocated by the placement.
    if (over)
        Finish(moves[index]);
    return over;
}

void LayoutMoveEngine::timerCallback()
{
    if (moves.empty())
        return;
    const int64_t now = nowNs ? nowNs() : LayoutMoveEngineSteadyNs();
    // By index: moves added during the tick are advanced in it too.
    bool moveEnded = false;
    for (size_t i = 0; i < moves.size(); ++i) {
        // The first tick only stamps the time, so no time has elapsed and the item is put at its
        // start.
        if (moves[i].lastTickNs == 0)
            moves[i].lastTickNs = now;
        // Advance stands on the left so that it runs for each move; the other way round, || would
        // skip the moves after the first that ended.
        moveEnded = Advance(i, now) || moveEnded;
    }
    // The deferred shrink, once every move has taken this tick's place: the
    // layout's re-placement it causes then finds the items where they are.
    if (moveEnded && pendingWidth != -1 && pendingHeight != -1 && layoutComponent != nullptr) {
        const int width = pendingWidth;
        const int height = pendingHeight;
        // Cleared before SetSize, so that a waiting size set during that call is not wiped.
        pendingWidth = pendingHeight = -1;
        layoutComponent->SetSize(width, height);
    }
    // Checked after the resize, so moves it adds keep the timer going.
    const bool finished =
        std::all_of(moves.begin(), moves.end(), [](const LayoutMove& m) { return m.tickCount == -1; });
    if (!finished) {
        // Needed only if the timer was stopped during the tick; the defaults give 500 / 10 = 50
        // ms.
        if (!isTimerRunning())
            startTimer(durationMs / stepCount);
        return;
    }
    moves.clear();
    stopTimer();
    // Items hidden during the moves disappear now.
    for (SmartComponent* item : items)
        if (item != nullptr)
            item->juce::Component::setVisible(item->requestedVisible);
}

// Items stay where the last tick put them, and a waiting layout size is kept.
void LayoutMoveEngine::Stop()
{
    stopTimer();
    moves.clear();
}

// Works in two passes, because setSize may change the items in between: the first records offsets
// from the current sizes, the second places each item after the sizes the earlier ones really
// took. Along the main axis the size comes from w or h, across it from the layout component. The
// list must not hold null.
void LayoutMoveEngine::Restack(SmartComponent& layout, const std::vector<SmartComponent*>& items, bool horizontal,
                               int w, int h, const std::function<void(int, int)>& setSize,
                               const std::function<void(SmartComponent*, int, int, int, int)>& place,
                               const char* logName)
{
    layout.SetBounds(juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)));
    // The recorded bounds carry the offsets the placement below uses.
    int offset = 0;
    for (SmartComponent* item : items) {
        const juce::Rectangle<int> b = item->getBounds();
        if (horizontal)
            layout.SetScaledRelativeBounds(item, static_cast<float>(offset), static_cast<float>(b.getY()),
                                           static_cast<float>(b.getWidth()), static_cast<float>(b.getHeight()));
        else
            layout.SetScaledRelativeBounds(item, static_cast<float>(b.getX()), static_cast<float>(offset),
                                           static_cast<float>(b.getWidth()), static_cast<float>(b.getHeight()));
        // A hidden item gets the offset of the next one: widths 100, 50 hidden and 100 give 0, 100
        // and 100.
        if (item->requestedVisible)
            offset += horizontal ? b.getWidth() : b.getHeight();
    }
    if (horizontal)
        setSize(w, layout.getHeight());
    else
        setSize(layout.getWidth(), h);
    int total = 0;
    for (SmartComponent* item : items) {
        // Read again, since setSize may have changed the bounds.
        const juce::Rectangle<int> b = item->getBounds();
        if (horizontal)
            place(item, total, b.getY(), b.getWidth(), b.getHeight());
        else
            place(item, b.getX(), total, b.getWidth(), b.getHeight());
        if (item->requestedVisible) {
            // The size is taken from the item after place, not from b, so a different outcome
            // shifts the items that follow.
            total += horizontal ? item->getWidth() : item->getHeight();
            CLog::Log("gui", 4, "[", logName, "] ", horizontal ? "update width of layout " : "update height of layout ",
                      total, " by adding component ", item->GetComponentName());
        }
    }
}

} // namespace Vellmar::DuveZezorizIdo
