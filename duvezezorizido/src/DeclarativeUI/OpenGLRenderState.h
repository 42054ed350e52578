#pragma once

#include "duvezezorizido/src/graphics/IDrawable.h"
#include "duvezezorizido/src/graphics/OpenGLHelpers.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class SmartComponent;

// The OpenGL drawing state of one root view's tree. Owned by the root view.
// Everything but usesOpenGL is used on the context's render thread only
// (and by an image render that made the context current on its own thread).
struct OpenGLRenderState : IOpenGLRenderer
{
    SmartComponent* root = nullptr;               // non-owning
    juce::OpenGLContext* context = nullptr;       // non-owning
    juce::AffineTransform transform;
    std::vector<juce::Rectangle<int>> clipStack;  // pixels; the top is the scissor box
    std::vector<juce::Rectangle<int>> viewportStack;
    juce::Image captureImage;
    std::unique_ptr<juce::Image::BitmapData> captureAccess;
    std::string currentShader;
    std::map<std::string, std::unique_ptr<juce::OpenGLShaderProgram>> shaderPrograms;
    // Programs that failed to build: selected again, they give the
    // fixed-function pipeline without another build or log line.
    std::set<std::string> failedShaderPrograms;
    float pixelScale = 1.0f;
    float time = 0.0f; // seconds of drawn frames
    // Set on the message thread, read by the render thread.
    std::atomic<bool> usesOpenGL{false};

    // r times the pixel scale, widened to whole pixels, goes on the viewport
    // stack; its intersection with the clip top (r itself on an empty stack)
    // goes on the clip stack.
    void PushClipRectangle(const juce::Rectangle<float>& r);
    void PopClipRectangle();
    // Scissor box = clip top, viewport = viewport top; scissor test on.
    void ApplyClipRectangle() const;
    void ComposeTransform(const juce::AffineTransform& t) { transform = transform.followedBy(t); }
    // Drops the capture image without OpenGL, else keeps one at least as
    // large as the root in pixels.
    void EnsureCaptureImage();
    // Reads the frame buffer region of the capture image's size into it.
    void CaptureFrameToImage();
    // "" or the current name: nothing; "common/Default": the fixed-function
    // pipeline; another name: that program, built on first use from its
    // vertex.glsl and fragment.glsl. A program that does not build is logged
    // ("gui", 4) once and remembered; the fixed-function pipeline is used
    // instead, then and at every later selection.
    void SelectShaderProgram(const std::string& name) override;
    juce::OpenGLContext& GetOpenGLContext() override { return *context; }
    float GetRenderingScale() const override { return pixelScale; }
    // Null while the fixed-function pipeline is in use.
    juce::OpenGLShaderProgram* GetCurrentShaderProgram() override;
    void ReapplyClipAndViewport() override { ApplyClipRectangle(); }
    // Destroys every program (the context must be current).
    void ReleaseShaderPrograms();
    // The found folder + "shaders/<name>/<file>"; "" when no folder holds it.
    static std::string GetShaderPath(const std::string& name, const std::string& file);
};

} // namespace Vellmar::DuveZezorizIdo
