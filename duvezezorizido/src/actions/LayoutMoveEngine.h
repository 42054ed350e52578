#pragma once

#include "basictools/xml/xml_tools.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class SmartComponent;

namespace DeclarativeUI {
class SShared;
}

// The move engine of the animated layouts: slides the items of a layout to
// new positions, linearly in time over durationMs, one 1 ms timer while moves
// exist. Sizes change at once; only positions move. A shrink of the layout
// component waits for the end of a move. Progress comes from the steady
// clock in whole milliseconds, so a late tick jumps ahead. Items are
// addressed by their index in the layout's item list. Message thread.
class LayoutMoveEngine : private juce::Timer
{
public:
    // One move; positions in pixels of the layout component.
    struct LayoutMove
    {
        int startX = 0, startY = 0, endX = 0, endY = 0;
        int tickCount = 0; // -1: finished
        int itemIndex = -1;
        double elapsedMs = 0.0;
        int64_t lastTickNs = 0; // 0: not ticked yet
    };

    // What a layout's "smartcomponent" children set for the whole layout.
    struct Settings
    {
        int durationMs = 500;
        int stepCount = 10;
        // Item name -> (initialX, initialY, finalX, finalY), fractions of the
        // layout component's width (x) and height (y).
        std::map<std::string, std::array<float, 4>> togglePositions;
    };

    // Steady-clock time in nanoseconds.
    using Clock = std::function<int64_t()>;

    // Reads the settings of the node's children: every child must be
    // "smartcomponent" (else "<prefix> Unknown node <name>"); one with "title"
    // naming an item, "time-ms" and "nb-step" sets the layout's duration and
    // step count (the last one wins) and, with togglePositions, the item's
    // two positions (expressions, missing = 0). "time-ms" and "nb-step" below
    // 1 are refused: the move divides by them. The errors name errorSource,
    // the source of the action that reads them.
    static Settings ReadSettings(const xml_tools::Node* node, DeclarativeUI::SShared& shared,
                                 const std::vector<std::string>& itemNames, const std::string& errorPrefix,
                                 const char* errorSource, bool togglePositions);

    LayoutMoveEngine() = default;
    ~LayoutMoveEngine() override { stopTimer(); }

    // The layout component and its items, in layout order; not owned.
    void SetComponents(SmartComponent* layoutComponent, const std::vector<SmartComponent*>& items);
    void ApplySettings(const Settings& settings);
    void SetClock(Clock clock) { nowNs = std::move(clock); }

    // The animated placement of item c: at once for the first item, a hidden
    // one or while initialising; otherwise the size changes now and a move
    // to (x, y) is added.
    void PlaceAnimated(SmartComponent* c, int x, int y, int w, int h, bool initialising);
    // Grows the layout component now; a shrink (when not initialising) waits
    // for the end of a move.
    void SetLayoutSize(int w, int h, bool initialising);
    // The toggling move of an item: reverses its unfinished move, else slides
    // it between its toggle positions or to (x, y).
    void MoveItem(SmartComponent* c, int x, int y, int w, int h);
    // One tick of every move.
    void timerCallback() override;
    // Drops every move and stops ticking.
    void Stop();

    // The restacking pass of the animated layouts over W x H: the layout
    // component's drawable bounds, the items' recorded relative bounds, the
    // layout size (setSize), then each item handed to place at its running
    // offset along the main axis, which advances past requested-visible
    // items. logName names the pass in the log.
    static void Restack(SmartComponent& layout, const std::vector<SmartComponent*>& items, bool horizontal, int w,
                        int h, const std::function<void(int, int)>& setSize,
                        const std::function<void(SmartComponent*, int, int, int, int)>& place, const char* logName);

    // Queries.
    const std::vector<LayoutMove>& GetMoves() const { return moves; }
    bool IsTicking() const { return isTimerRunning(); }
    int GetDurationMs() const { return durationMs; }
    int GetStepCount() const { return stepCount; }
    int GetPendingWidth() const { return pendingWidth; }
    int GetPendingHeight() const { return pendingHeight; }
    const std::map<std::string, std::array<float, 4>>& GetTogglePositions() const { return togglePositions; }

private:
    int IndexOf(const SmartComponent* c) const;
    void AddMove(int startX, int startY, int endX, int endY, int index);
    // True when the move ended at this tick.
    bool Advance(size_t index, int64_t now);
    static void Finish(LayoutMove& m);

    SmartComponent* layoutComponent = nullptr; // not owned
    std::vector<SmartComponent*> items;       // not owned
    int pendingWidth = -1;
    int pendingHeight = -1;
    int durationMs = 500;
    int stepCount = 10;
    std::vector<LayoutMove> moves;
    std::map<std::string, std::array<float, 4>> togglePositions;
    Clock nowNs;
};

} // namespace Vellmar::DuveZezorizIdo
