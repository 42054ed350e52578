/*
 * Keeps a component's JUCE painting in a frame buffer texture and lays that texture over the
 * widget during the OpenGL pass. Repaints only add rectangles to the texture's list of invalid
 * areas; the next RenderOwnOpenGL calls Render, which repaints those areas and empties the list.
 * The texture object is created when the OpenGL context appears and dropped when it closes, and in
 * between the component's cached image slot owns it. The component's own pointer is therefore
 * cleared before the slot is emptied.
 */
#include "duvezezorizido/src/graphics/OpenGLRenderedSmartComponent.h"

#include "duvezezorizido/src/DeclarativeUI/OpenGLRenderState.h"

#include <cmath>

namespace Vellmar::DuveZezorizIdo {

using namespace juce::gl;

// ---- CachedTexture

OpenGLRenderedSmartComponent::CachedTexture::~CachedTexture() { releaseResources(); }

bool OpenGLRenderedSmartComponent::CachedTexture::invalidateAll()
{
    // Earlier rectangles are dropped because the full bounds cover them. A component without area
    // leaves the list empty.
    invalidAreas.clear();
    if (owner.getWidth() > 0 && owner.getHeight() > 0)
        invalidAreas.add(owner.getLocalBounds());
    return true;
}

bool OpenGLRenderedSmartComponent::CachedTexture::invalidate(const juce::Rectangle<int>& area)
{
    invalidAreas.add(area);
    return true;
}

void OpenGLRenderedSmartComponent::CachedTexture::releaseResources()
{
    // The OpenGL objects can only go while a context is current; without one
    // they are left to the context's own destruction.
    if (frameBuffer && juce::OpenGLContext::getCurrentContext() != nullptr)
        frameBuffer->release();
    frameBuffer.reset();
}

bool OpenGLRenderedSmartComponent::CachedTexture::EnsureFrameBuffer(float scale, juce::OpenGLContext& context)
{
    // Truncated to whole pixels: a width of 33 at scale 1.5 gives 49. The comparison below uses
    // the same truncated numbers, so an unchanged size keeps its buffer.
    const int width = static_cast<int>(scale * static_cast<float>(owner.getWidth()));
    const int height = static_cast<int>(scale * static_cast<float>(owner.getHeight()));
    if (!frameBuffer)
        frameBuffer = std::make_unique<juce::OpenGLFrameBuffer>();
    if (frameBuffer->isValid() && frameBuffer->getWidth() == width && frameBuffer->getHeight() == height)
        return true;
    frameBuffer->release();
    if (width <= 0 || height <= 0 || !frameBuffer->initialise(context, width, height) ||
        frameBuffer->getTextureID() == 0 || frameBuffer->getFrameBufferID() == 0) {
        // Released on failure so that the buffer is not valid, and the next call tries to create
        // it again.
        frameBuffer->release();
        return false;
    }
    // A new buffer holds none of the earlier picture, so a partial repaint would not be enough.
    invalidateAll();
    return true;
}

int OpenGLRenderedSmartComponent::CachedTexture::Render(float scale)
{
    juce::OpenGLContext* context = juce::OpenGLContext::getCurrentContext();
    if (context == nullptr || !EnsureFrameBuffer(scale, *context))
        return -1;
    if (!invalidAreas.isEmpty()) {
        juce::RectangleList<int> scaled;
        // Scaled areas are rounded outwards: x 3 to 8 at scale 1.5 is 4.5 to 12 and becomes 4 to
        // 12. Pixels that are only partly covered get repainted too.
        for (const juce::Rectangle<int>& area : invalidAreas)
            scaled.add(area.toFloat().transformedBy(juce::AffineTransform::scale(scale)).getSmallestIntegerContainer());
        const int height = frameBuffer->getHeight();
        // The render pass may itself be drawing into a frame buffer, so its binding is remembered
        // and put back after the clearing.
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        // The scissor limits the clearing to the invalid areas; the rest of the texture keeps its
        // earlier content.
        glEnable(GL_SCISSOR_TEST);
        frameBuffer->makeCurrentRenderingTarget();
        for (const juce::Rectangle<int>& area : scaled) {
            // OpenGL counts rows from the bottom. In a buffer 32 high, a scaled area at y 8 with
            // height 10 starts at row 32 - 8 - 10 = 14.
            glScissor(area.getX(), height - area.getY() - area.getHeight(), area.getWidth(), area.getHeight());
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        {
            std::unique_ptr<juce::LowLevelGraphicsContext> glContext =
                juce::createOpenGLGraphicsContext(*context, *frameBuffer);
            if (glContext) {
                // The clip comes before the transform because these rectangles are already in
                // buffer pixels.
                glContext->clipToRectangleList(scaled);
                glContext->addTransform(juce::AffineTransform::scale(scale));
                juce::Graphics g(*glContext);
                owner.paintEntireComponent(g, false);
            }
        }
        invalidAreas.clear();
    }
    return static_cast<int>(frameBuffer->getTextureID());
}

// ---- OpenGLRenderedSmartComponent

OpenGLRenderedSmartComponent::OpenGLRenderedSmartComponent(const std::string& name) : SmartComponent(name)
{
    openGLRendered = true;
}

OpenGLRenderedSmartComponent::~OpenGLRenderedSmartComponent()
{
    // The image is deleted here, while the component it refers to still exists.
    texture = nullptr;
    setCachedComponentImage(nullptr);
}

IOpenGLRenderer* OpenGLRenderedSmartComponent::GetOpenGLRenderer() const
{
    const RenderContext* context = GetRenderContext();
    return context ? context->openGL : nullptr;
}

void OpenGLRenderedSmartComponent::InstallCachedTexture(std::unique_ptr<CachedTexture> image)
{
    CachedTexture* raw = image.get();
    setCachedComponentImage(image.release());
    // The pointer is kept only if the slot really holds this image, since the slot now decides its
    // lifetime.
    texture = dynamic_cast<CachedTexture*>(getCachedComponentImage()) == raw ? raw : nullptr;
}

void OpenGLRenderedSmartComponent::OnOpenGLContextCreated()
{
    SmartComponent::OnOpenGLContextCreated();
    InstallCachedTexture(std::make_unique<CachedTexture>(*this));
}

void OpenGLRenderedSmartComponent::OnOpenGLContextClosing()
{
    // The OpenGL objects are released while the context is still current; the image itself goes
    // with the slot below.
    if (texture && juce::OpenGLContext::getCurrentContext() != nullptr)
        texture->releaseResources();
    texture = nullptr;
    setCachedComponentImage(nullptr);
    SmartComponent::OnOpenGLContextClosing();
}

void OpenGLRenderedSmartComponent::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (texture)
        texture->invalidateAll();
}

void OpenGLRenderedSmartComponent::RenderOwnOpenGL()
{
    if (!texture)
        return;
    IOpenGLRenderer* renderer = GetOpenGLRenderer();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    RenderOpenGLUnderlay();
    glPopMatrix();

    // Saves the blend settings and also the clear colour, which Render changes.
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    const float scale = renderer ? renderer->GetRenderingScale() : GetScale();
    const int name = texture->Render(scale);
    if (name >= 0) {
        // The texture's colours are already multiplied by alpha, so they are added as they are.
        // Multiplying by alpha again would darken translucent edges.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_BLEND);
        if (renderer) {
            // Render may leave the clip and viewport set for its frame buffer, so the widget's own
            // are restored before the quad.
            renderer->ReapplyClipAndViewport();
            renderer->SelectShaderProgram("common/Texture");
            if (juce::OpenGLShaderProgram* program = renderer->GetCurrentShaderProgram())
                program->setUniform("texture0", 0);
        }
        glColor4f(1.0f, 1.0f, 1.0f, 0.0f);
        OpenGLHelpers::DrawTextureQuad(static_cast<GLuint>(name), getLocalBounds(), false, false);
        if (renderer)
            renderer->SelectShaderProgram("common/Default");
    }
    glPopAttrib();

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    RenderOpenGLOverlay();
    glPopMatrix();
}

} // namespace Vellmar::DuveZezorizIdo
