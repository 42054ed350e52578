#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/graphics/OpenGLHelpers.h"

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// A widget whose JUCE painting (drawables, children, effects) is rendered
// into a frame buffer texture and composited by the OpenGL render pass as one
// quad; only the areas invalidated since the last frame are re-rendered. It
// never switches the OpenGL pass on by itself. Painting and invalidation on
// the message thread, rendering on the render thread with the context current.
class OpenGLRenderedSmartComponent : public SmartComponent
{
public:
    // The cached image JUCE repaints reach: it records invalid areas and
    // renders them into the frame buffer; the software renderer never paints
    // the component.
    class CachedTexture : public juce::CachedComponentImage
    {
    public:
        explicit CachedTexture(OpenGLRenderedSmartComponent& owner) : owner(owner) {}
        ~CachedTexture() override;

        void paint(juce::Graphics&) override {}
        bool invalidateAll() override;
        bool invalidate(const juce::Rectangle<int>& area) override;
        void releaseResources() override;

        // Keeps a frame buffer of (trunc(scale * width), trunc(scale * height));
        // a new one invalidates everything. False when it cannot be made.
        bool EnsureFrameBuffer(float scale, juce::OpenGLContext& context);
        // Re-renders the invalid areas; the texture name, or -1 when nothing
        // can be drawn.
        int Render(float scale);

        const juce::RectangleList<int>& GetInvalidAreas() const { return invalidAreas; }
        const juce::OpenGLFrameBuffer* GetFrameBuffer() const { return frameBuffer.get(); }

    private:
        juce::RectangleList<int> invalidAreas;
        OpenGLRenderedSmartComponent& owner;
        std::unique_ptr<juce::OpenGLFrameBuffer> frameBuffer;
    };

    explicit OpenGLRenderedSmartComponent(const std::string& name);
    ~OpenGLRenderedSmartComponent() override;

    // Composites the texture over the widget (viewport already set to it):
    // underlay, premultiplied texture through "common/Texture", overlay.
    void RenderOwnOpenGL() override;
    void OnOpenGLContextCreated() override;
    void OnOpenGLContextClosing() override;
    void UpdateChildrenBounds() override;
    // The texture is its content: the component never switches the root's
    // OpenGL pass on by itself, and its subtree has no OpenGL content.
    void MarkRenderContextUsesOpenGL() override {}
    bool HasOpenGLInSubtree() const override { return false; }

    virtual void RenderOpenGLOverlay() {}
    virtual void RenderOpenGLUnderlay() {}

    CachedTexture* GetCachedTexture() const { return texture; }
    // The renderer of the widget's render context; null without one.
    IOpenGLRenderer* GetOpenGLRenderer() const;

private:
    void InstallCachedTexture(std::unique_ptr<CachedTexture> image);

    CachedTexture* texture = nullptr; // owned by the component's cached image slot
};

} // namespace Vellmar::DuveZezorizIdo
