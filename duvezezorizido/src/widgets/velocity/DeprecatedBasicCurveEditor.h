#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// The older polyline editor: square point handles, sorted by x, joined by
// straight segments and drawn as a glowing line over a gradient area. A left
// click on empty space adds a point, a handle drags between its neighbours, a
// right click removes a middle point. The two end points always exist.
// Holds no parameter; its derived editors bind one. Message thread.
class DeprecatedBasicCurveEditor : public SmartComponent
{
public:
    // One handle; tells its owner of presses and drags and never moves itself.
    class DeprecatedBasicPoint : public SmartComponent
    {
    public:
        DeprecatedBasicPoint(const std::string& name, DeprecatedBasicCurveEditor& owner, int index);

        void mouseDown(const juce::MouseEvent& e) override;
        void mouseDrag(const juce::MouseEvent& e) override;
        void mouseUp(const juce::MouseEvent& e) override;
        // The hover image over the whole handle while pressed.
        void PaintDrawables(juce::Graphics& g) override;

        int GetIndex() const { return index; }
        void SetIndex(int newIndex) { index = newIndex; }
        bool IsPressed() const { return pressed; }

    private:
        DeprecatedBasicCurveEditor& owner;
        int index;
        juce::Point<int> downPosition;
        bool pressed = false;
    };

    static constexpr int kDefaultMaximumPoints = 32;
    static constexpr int kDefaultPointSize = 40;

    DeprecatedBasicCurveEditor(const std::string& name, bool sequentialX, bool firstXFixed, bool lastXFixed,
                               int gapSize);
    ~DeprecatedBasicCurveEditor() override;

    // Reference height, handle size (the "bg-image" width, else 40) and the
    // default two points.
    void UpdateAfterChildrenLoading() override;
    void PaintDrawables(juce::Graphics& g) override;
    // Handles scale with the height (kept even) and keep their relative places.
    void UpdateChildrenBounds() override;
    void mouseDown(const juce::MouseEvent& e) override;

    // index may be the point count (nothing then happens beyond the checks).
    virtual void OnPointDragged(int index, juce::Point<int> position);
    virtual void OnPointPressed(int index, const juce::MouseEvent& e);
    // Normalized top-left position of the new handle (0..1, y downwards);
    // the paths are not rebuilt.
    virtual void AddPoint(float x, float y);
    // The end points stay.
    virtual void RemovePoint(int index);
    virtual void RebuildPaths();
    // The two corners from bottom-left to top-right.
    virtual void ResetToDefault();

    // Keeps point i between its neighbours (and the fixed ends) and inside the height.
    void ConstrainPoint(int index, int x, int y);
    void ConstrainAllPoints();
    // Removes and deletes every handle, the end points included.
    void RemoveAllPoints();

    int GetNumPoints() const { return static_cast<int>(points.size()); }
    DeprecatedBasicPoint& GetPoint(int index) const { return *points.at(static_cast<size_t>(index)); }
    // Handle size at the current height: s0 x height / h0 (integer division).
    int GetPointSize() const;
    int GetMaximumPoints() const { return maximumPoints; }
    bool IsModified() const { return modified; }
    void SetModified(bool on) { modified = on; }
    const juce::Path& GetCurvePath() const { return curvePath; }
    const juce::Path& GetAreaPath() const { return areaPath; }
    bool IsSequentialX() const { return sequentialX; }

protected:
    // The foreground colour: the drawable's fill colour, else the default.
    juce::Colour CurveColour();

    int maximumPoints = kDefaultMaximumPoints;

private:
    void Renumber();
    juce::Point<int> CentreOf(const DeprecatedBasicPoint& point) const;

    bool sequentialX;
    bool firstXFixed;
    bool lastXFixed;
    int gapSize;
    bool modified = true;
    int referenceHeight = 0;
    int referencePointSize = kDefaultPointSize;
    juce::Rectangle<int> previousBounds;
    std::deque<std::unique_ptr<DeprecatedBasicPoint>> points;
    juce::Path curvePath;
    juce::Path areaPath;
};

} // namespace Vellmar::DuveZezorizIdo
