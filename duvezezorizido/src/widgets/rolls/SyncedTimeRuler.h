#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/widgets/rolls/TimeRuler.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A time ruler that counts musical ticks: bars of four beats, each bar
// `resolution` ticks (4, 6, 8, 12, 16, 24 or 32); the whole ruler covers
// maxTime ticks. The tick levels that get lines and labels follow the width,
// so finer subdivisions appear as the ruler is zoomed in. Message thread.
class SyncedTimeRuler : public TimeRuler
{
public:
    // Flags by tick level 0 (bar) to 4 (finest subdivision).
    using LevelFlags = std::array<bool, 5>;
    static constexpr float kLevelAlphas[5] = {0.5f, 0.4f, 0.3f, 0.25f, 0.2f};

    // maxTime and the zoom bound are the length.
    SyncedTimeRuler(const std::string& name, int rulerHeight, float defaultZoom, int resolution, int length);

    // "syncedtimeruler": without parameter declarations a SyncedTimeRuler;
    // with one parameter a SyncedTimeRulerControlled; with a list a
    // SyncableTimeRuler. Throws CException.
    static std::unique_ptr<SyncedTimeRuler> Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    // Whether the resolution is one the ruler counts in.
    static bool IsSupportedResolution(int resolution);
    // The level of tick i at resolution n.
    static int ClassifyTick(int i, int n);
    // The bar.beat[.sub] label of tick i at resolution n; empty for ticks
    // that carry none.
    static std::string FormatTickLabel(int i, int n);
    // The levels labelled for labels of widths wA ("XX.X") and wB ("X.X.X").
    static LevelFlags ChooseLabelLevels(int n, float maxTime, int width, int wA, int wB);
    // The levels that get a line, 30 pixels per line.
    static void ChooseLineLevels(LevelFlags& levels, int n, int ticks, int width);

    int GetResolution() const { return resolution; }
    int GetLength() const { return length; }
    const LevelFlags& GetLabelLevels() const { return labelLevels; }
    const LevelFlags& GetLineLevels() const { return lineLevels; }

    // SmartComponent
    void UpdateChildrenBounds() override;
    void PaintDrawables(juce::Graphics& g) override;

protected:
    // Both level choices from the width and font now.
    void ChooseLevels();
    void PaintSyncedScale(juce::Graphics& g);

    int32_t resolution = 0;
    int32_t length = 0;
    LevelFlags labelLevels{};
    LevelFlags lineLevels{};
};

// A synced ruler whose resolution follows one parameter: value index 0 to 6
// gives 32, 24, 16, 12, 8, 6, 4 ticks a bar; the length is in thirty-seconds
// of a bar.
class SyncedTimeRulerControlled : public SyncedTimeRuler, public IViewControlled
{
public:
    static constexpr int kResolutions[7] = {32, 24, 16, 12, 8, 6, 4};

    SyncedTimeRulerControlled(const std::string& name, int rulerHeight, float defaultZoom, int length,
                              DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);

    // IViewControlled: the resolution, maxZoom 32, maxTime and the levels.
    void UpdateViewFromModel(int32_t paramId) override;
};

// A synced ruler switched by the first of its parameters: value index 0
// shows the time scale over the length, any other the synced scale.
class SyncableTimeRuler : public SyncedTimeRuler, public IViewControlled
{
public:
    SyncableTimeRuler(const std::string& name, int rulerHeight, float defaultZoom, int resolution, int length,
                      DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds);

    bool IsSyncOn() const { return syncOn; }

    // IViewControlled: only the first listed parameter switches the scale.
    void UpdateViewFromModel(int32_t paramId) override;
    void PaintDrawables(juce::Graphics& g) override;

private:
    std::vector<int32_t> syncParamIds;
    bool syncOn = false;
};

} // namespace Vellmar::DuveZezorizIdo
