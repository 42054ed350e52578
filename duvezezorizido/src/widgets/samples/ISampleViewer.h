#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/graphics/StateColour.h"
#include "duvezezorizido/src/widgets/samples/MultiSampleMemory.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The base of the views of one slot of a sample memory: the slot's channels
// reduced to a minimum and a maximum per pixel of the inner width, handed to
// the derived view's geometry, which the OpenGL pass fills in the current
// curve colour through the stencil buffer. The peaks and the geometry are
// made on the message thread; the render thread draws a copy of them.
class ISampleViewer : public SmartComponent, public MultiSampleMemory::Listener
{
public:
    struct Peak
    {
        float x = 0.0f;
        float min = 0.0f;
        float max = 0.0f;
    };
    using Point = std::pair<float, float>;

    // Listens to the slot (kAllSlots: every slot) of the memory, when there is one.
    ISampleViewer(const std::string& name, MultiSampleMemory* memory, uint64_t slot);
    ~ISampleViewer() override;

    // The memory whose index is the node's "memory-index" (null: none), and
    // the required "listen-slot": "all" or an expression of the slot. Throws CException.
    static MultiSampleMemory* ReadMemory(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    static uint64_t ReadListenSlot(const xml_tools::Node* node, DeclarativeUI::SShared& shared);

    uint64_t GetListenSlot() const override { return listenSlot; }
    double GetZoomStart() const { return zoomStart; }
    double GetZoomEnd() const { return zoomEnd; }
    const std::vector<Peak>& GetPeaks(size_t channel) const { return peaks[channel]; }
    // Disabled colour while disabled, hover colour while hovered (each when
    // declared), else the curve colour; transparent before the attributes.
    juce::Colour GetCurrentColour() const { return colour.Get(); }

    // "NewZoom": the window (width, start) shown at the next redraw; no signal.
    void NewZoom(double width, double start);
    // "ListenSlot": listens to that slot instead and shows its sample.
    void ListenSlot(uint64_t slot);
    // "SetCurveColor": one hexadecimal ARGB number; other text gives
    // transparent white.
    void SetCurveColour(const std::string& text);
    // The peaks and the geometry of the current slot and window, now.
    void ComputePeaks();

    // MultiSampleMemory::Listener: the full window, announced with the lengths.
    void SampleChanged(uint64_t slot) override;
    // Forgets the memory.
    void MemoryDestroyed() override;
    // SmartComponent
    void SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                       DeclarativeUI::SShared& shared) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void enablementChanged() override;
    void RenderOwnOpenGL() override;

protected:
    // What the render thread draws: fans of the derived view's geometry.
    struct Frame
    {
        std::vector<std::vector<Point>> fans;
        // True: each fan is a list of triangles; false: a polygon.
        bool triangles = false;
        juce::Colour colour;
        int width = 0;
        int height = 0;
    };

    // The peaks of each channel (empty for an absent one) over `length` frames.
    virtual void BuildGeometry(const std::vector<Peak> (&channelPeaks)[2], int64_t length) = 0;
    // The geometry as the frame's fans, for the render thread.
    virtual void TakeGeometry(Frame& frame) const = 0;
    // (marginX, marginY).
    virtual std::pair<float, float> GetMargins() const { return {0.0f, 0.0f}; }

    // The fans of the frame through the stencil buffer, then the rectangle
    // (0, 0, W, H) in the frame's colour where the stencil is odd.
    static void StencilFill(const Frame& frame);
    // The GUI scale and the display scale.
    float GuiScale() const;
    float DisplayScale() const;

    float marginX = 0.0f;
    float marginY = 0.0f;
    float innerWidth = 0.0f;
    float innerHeight = 0.0f;

private:
    void UpdateMargins();
    // Recomputes when dirty and hands the frame to the render thread.
    void Prepare();

    MultiSampleMemory* memory = nullptr; // non-owning
    uint64_t listenSlot = MultiSampleMemory::kAllSlots;
    std::vector<Peak> peaks[2];
    StateColour colour;
    bool dirty = true;
    double zoomStart = 0.0;
    double zoomEnd = 1.0;
    mutable std::mutex frameLock; // hands the frame to the render thread
    Frame frame;

    Signal<void(double, double)> zoomChanged;
    Signal<void(double)> lengthChanged;
    Signal<void(int)> sampleLength;
    Signal<void(double, double)> sampleLengthAndRate;
};

} // namespace Vellmar::DuveZezorizIdo
