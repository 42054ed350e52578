#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_opengl/juce_opengl.h>

#include <list>
#include <memory>
#include <string>
#include <unordered_map>

namespace Vellmar::DuveZezorizIdo {

// Shows one image at a time as an OpenGL texture and keeps the textures of
// the images it showed, so that cycling through the frames of an animation
// uploads each frame once. The cache holds at most kMaxTextures textures and
// drops the least recently shown first. Images are set on the message
// thread, textures live on the render thread.
class GLAnimatedImage : public SmartComponent
{
public:
    static constexpr size_t kMaxTextures = 64;

    explicit GLAnimatedImage(const std::string& name);
    ~GLAnimatedImage() override;

    // Only the texture shows.
    void PaintDrawables(juce::Graphics&) override {}
    // Draws the current image over the widget; nothing without a current
    // context or image.
    void RenderOwnOpenGL() override;
    void OnOpenGLContextClosing() override;
    // The textures are rebuilt at the next render.
    void UpdateChildrenBounds() override;
    // The image shown from the next render (its pixel data shared); an empty
    // image clears it. Repaints nothing.
    void SetImage(const juce::Image& image, bool resetTextures = false) override;

    // Destroys the texture (nothing for none). Its GL name is deleted only
    // where the OpenGL context that owns it is current; elsewhere the name is
    // left to be reclaimed with that context. Any thread.
    static void ReleaseTexture(std::unique_ptr<juce::OpenGLTexture>& texture);

    size_t GetCachedTextureCount() const { return textures.size(); }
    // Textures uploaded since construction.
    int GetUploadCount() const { return uploads; }

private:
    struct Entry
    {
        juce::ImagePixelData::Ptr pixels; // keeps the identity unique while cached
        std::unique_ptr<juce::OpenGLTexture> texture;
        std::list<const juce::ImagePixelData*>::iterator recency;
    };

    juce::OpenGLTexture& TextureFor(const juce::Image& image);
    void ClearTextures();

    juce::Image currentImage;
    std::unordered_map<const juce::ImagePixelData*, Entry> textures;
    std::list<const juce::ImagePixelData*> recentlyShown; // most recent first
    bool textureResetPending = false;
    int uploads = 0;
};

} // namespace Vellmar::DuveZezorizIdo
