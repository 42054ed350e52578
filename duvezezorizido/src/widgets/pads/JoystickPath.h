#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/envelopes/DraggablePoint.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A path of up to n points on a two-axis pad. Each point is a handle whose
// X and Y are parameters; the points in use are joined by segments, and a
// dot shows where playback is along the path (two feedback parameters).
// Each point also carries two rate parameters, and a group of "edited"
// parameters mirrors the point being edited for ordinary knobs. Parameters
// are bound by their names (see BuildParameterTable). Message thread.
class JoystickPath : public DraggablePoint::Owner, public SmartComponent, public IViewControlled
{
public:
    // Table slots of the single parameters, after the four point groups.
    enum Single : int
    {
        kLastActivePoint = 0,
        kFeedbackNextPoint,
        kFeedbackPosition,
        kEditedPoint,
        kEditedX,
        kEditedY,
        kEditedRateSynced,
        kEditedRateUnsynced,
        kSingleCount = 8,
    };
    enum Group : int
    {
        kX = 0,
        kY,
        kRateSynced,
        kRateUnsynced,
    };
    // Diameter of the feedback dot and side of a point, in unscaled pixels.
    static constexpr float kFeedbackDotSize = 25.0f;
    static constexpr int kPointSize = 80;

    // "nb-points" above this is refused: each point has four parameters and
    // the parameter table 4 n entries.
    static constexpr int kMaxPoints = 4096;

    // For the tag "joystick-path"; throws CException and std::logic_error.
    static std::unique_ptr<SmartComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);
    // 4n + 8 ids (-1: none) from the named parameters: the parameter whose
    // name holds a group key ("First Point X", ...) is point 0's, and point j
    // of that group is id + j, so each group needs consecutive ids; the
    // single parameters are found by their key. Throws std::logic_error "JoystickPath mandatory X
    // or Y param missing" and "JoystickPath mandatory feedback param missing".
    static std::vector<int32_t> BuildParameterTable(int n,
                                                    const std::vector<std::pair<std::string, int32_t>>& params);

    JoystickPath(int n, const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& table);
    ~JoystickPath() override;

    // ---- DraggablePoint::Owner
    void OnPointDragged(DraggablePoint& point, int index, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void OnPointMouseDown(DraggablePoint& point, int index, juce::Point<int> centre,
                          const juce::MouseEvent& e) override;
    void OnPointDoubleClick(DraggablePoint& point, int index, const juce::MouseEvent& e) override;
    // Clamps both to 0..1.
    virtual void ConstrainPosition(float& x, float& y) const;
    // int(point scale x 80).
    virtual int GetPointSize() const;

    // ---- SmartComponent
    void mouseDown(const juce::MouseEvent& e) override;
    void PaintDrawables(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;

    // ---- IViewControlled
    void UpdateViewFromModel(int32_t paramId) override;

    // Slot "GenerateRandomPath": a random number of random points after
    // point 0 (the C library's rand), with random rates.
    void GenerateRandomPath();
    // Slot "ResetPath": back to the minimum points, rates to their default.
    void ResetPath();
    void RemoveLastPoint();

    // The value point of a pixel position of the pad.
    juce::Point<float> PixelToValue(juce::Point<int> pixel) const;
    // The feedback dot's centre, when one is drawn.
    std::optional<juce::Point<float>> FeedbackDotCentre() const;

    int GetPointCount() const { return n; }
    int GetLastActivePoint() const { return lastActivePoint; }
    int GetEditedPoint() const { return editedPoint; }
    DraggablePoint& GetPoint(int j) { return *points[static_cast<size_t>(j)]; }
    const std::vector<int32_t>& GetParameterTable() const { return table; }

    bool invertY = true;
    bool centreCross = true;
    int minimumPoints = 1;
    uint32_t segmentColour = 0xff358abeu;

private:
    int GroupIndex(Group group, int j) const { return groupBase[group] + j; }
    int SingleIndex(Single single) const { return specialIndex[single]; }
    bool Has(int tableIndex) const { return table[static_cast<size_t>(tableIndex)] != -1; }
    float Value(int tableIndex);
    int IndexOf(int tableIndex);
    void Write(int tableIndex, float value, bool notify);
    // index / (n - 1), 0 when n is 1.
    float PointToValue(int index) const;
    void PlacePoint(int j);
    // The steps of UpdateViewFromModel for the changed parameter.
    void FollowModel(int32_t paramId);

    int n;
    int groupBase[4];
    int specialIndex[9];
    int lastActivePoint = 0;
    int editedPoint = 0;
    int feedbackNextPoint = 0;
    float feedbackPosition = 0.0f;
    std::vector<std::unique_ptr<DraggablePoint>> points;
    std::vector<int32_t> table;
    float pointScale = 1.0f;
};

} // namespace Vellmar::DuveZezorizIdo
