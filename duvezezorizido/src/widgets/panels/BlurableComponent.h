#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/graphics/OpenGLHelpers.h"

#include <juce_opengl/juce_opengl.h>

#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A container that can be drawn with its children as one blurred OpenGL
// texture ("blurable-component", no attributes of its own). Starting a blur
// takes a snapshot at the next cache refresh, hides the children (the
// texture stands in for them) and keeps mouse clicks away until the blur
// ends. Blur controls and the cache refresh on the message thread; rendering
// on the render thread with the context current.
class BlurableComponent : public SmartComponent
{
public:
    enum Mode
    {
        kNoBlur = 0,
        kHorizontal = 1,
        kVertical = 2,
        kTwoPasses = 3, // horizontal, then vertical
    };

    // The programs of the passes: one blur along x over a "width", one along y over a "height".
    static constexpr const char* kBlurXProgram = "common/BlurX";
    static constexpr const char* kBlurYProgram = "common/BlurY";

    // One shader pass of the blur program: along x (the component's width
    // is its "size") or along y (the height), and the uniform values.
    struct Pass
    {
        bool horizontal = true;
        float size = 0.0f;
        float blurSize = 0.0f;
        float bloom = 1.0f;
        bool operator==(const Pass& other) const = default;
    };

    explicit BlurableComponent(const std::string& name);
    ~BlurableComponent() override;

    // amount 0..1: the blur size is amount × 0.04 × the width (horizontal)
    // or the height (vertical). The first start after an end takes a new
    // snapshot and keeps clicks away.
    void StartOrUpdateBlur(float amount, bool horizontal);
    // Gives the clicks back and shows the children again; nothing without a blur.
    void EndBlur();
    // The two passes: first a horizontal pass into a frame buffer.
    void SetMode(Mode mode) { mMode = mode; }

    // SmartComponent
    void RefreshCachedImage() override;
    void RenderOwnOpenGL() override;
    void OnOpenGLContextClosing() override;
    bool HasOpenGLInSubtree() const override;

    // The passes a mode renders, in order.
    static std::vector<Pass> PlanPasses(int mode, float blurSize, int width, int height);

    int GetMode() const { return mMode; }
    float GetBlurSize() const { return mBlurSize; }
    bool IsSnapshotNeeded() const { return mSnapshotNeeded; }
    const juce::Image& GetSnapshot() const { return mSnapshot; }
    bool IsTextureUploaded() const { return mTextureUploaded; }

    // The renderer that selects the programs; the render context's unless set.
    IOpenGLRenderer* renderer = nullptr;

private:
    IOpenGLRenderer* GetRenderer() const;
    void ReleaseTextures();

    bool mTextureUploaded = false;
    bool mClicksReachedSelf = true;
    bool mClicksReachedChildren = true;
    juce::OpenGLTexture mSourceTexture;
    juce::OpenGLContext* mTextureContext = nullptr; // non-owning: the context that made the textures
    int mFrameBufferTexture = -1;
    int mFrameBuffer = -1;
    juce::Image mSnapshot;
    float mBlurSize = 0.0f;
    int mMode = kNoBlur;
    bool mSnapshotNeeded = false;
};

} // namespace Vellmar::DuveZezorizIdo
