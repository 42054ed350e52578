/*
 * Draws the current image as a textured quad and caches textures by the identity of their pixel
 * data. SetImage and UpdateChildrenBounds only record what is wanted; RenderOwnOpenGL carries out
 * a pending reset and uploads, since both need the context.
 */
#include "duvezezorizido/src/graphics/GLAnimatedImage.h"

#include "duvezezorizido/src/graphics/OpenGLHelpers.h"

namespace Vellmar::DuveZezorizIdo {

using namespace juce::gl;

GLAnimatedImage::GLAnimatedImage(const std::string& name) : SmartComponent(name) { openGLRendered = true; }

GLAnimatedImage::~GLAnimatedImage() { ClearTextures(); }

void GLAnimatedImage::ClearTextures()
{
    for (auto& [pixels, entry] : textures)
        ReleaseTexture(entry.texture);
    // The map and the list go together, because each entry holds an iterator into the list.
    textures.clear();
    recentlyShown.clear();
}

void GLAnimatedImage::OnOpenGLContextClosing()
{
    ClearTextures();
    SmartComponent::OnOpenGLContextClosing();
}

void GLAnimatedImage::UpdateChildrenBounds() { textureResetPending = true; }

void GLAnimatedImage::SetImage(const juce::Image& image, bool resetTextures)
{
    // Passing false does not cancel a reset already pending. Changing pixels inside a cached image
    // keeps its key, so the new content needs a reset to show.
    if (resetTextures)
        textureResetPending = true;
    currentImage = image;
}

juce::OpenGLTexture& GLAnimatedImage::TextureFor(const juce::Image& image)
{
    const juce::ImagePixelData* key = image.getPixelData();
    if (auto found = textures.find(key); found != textures.end()) {
        // Splicing moves the node without invalidating the stored iterator.
        recentlyShown.splice(recentlyShown.begin(), recentlyShown, found->second.recency);
        return *found->second.texture;
    }
    // Evicts before inserting, so the cache never exceeds the limit even briefly.
    while (textures.size() >= kMaxTextures) {
        if (auto oldest = textures.find(recentlyShown.back()); oldest != textures.end())
            ReleaseTexture(oldest->second.texture);
        textures.erase(recentlyShown.back());
        recentlyShown.pop_back();
    }
    recentlyShown.push_front(key);
    Entry& entry = textures[key];
    entry.pixels = image.getPixelData();
    entry.texture = std::make_unique<juce::OpenGLTexture>();
    entry.texture->loadImage(image);
    entry.recency = recentlyShown.begin();
    ++uploads;
    return *entry.texture;
}

void GLAnimatedImage::RenderOwnOpenGL()
{
    if (juce::OpenGLContext::getCurrentContext() == nullptr || !currentImage.isValid())
        return;
    if (textureResetPending) {
        ClearTextures();
        textureResetPending = false;
    }
    juce::OpenGLTexture& texture = TextureFor(currentImage);
    // White keeps a colour left by earlier drawing from tinting the texture.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    OpenGLHelpers::DrawTextureQuad(texture.getTextureID(), getLocalBounds(), false, false);
}

} // namespace Vellmar::DuveZezorizIdo
