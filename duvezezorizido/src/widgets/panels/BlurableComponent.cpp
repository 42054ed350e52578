/*
 * Replaces a container's children by one blurred texture while a blur runs. StartOrUpdateBlur
 * stores size and mode and asks for a snapshot, RefreshCachedImage takes it and hides the
 * children, and RenderOwnOpenGL uploads it once and draws it with the passes that PlanPasses
 * lists. EndBlur undoes the hiding and the click blocking. The texture and frame buffer belong to
 * one OpenGL context and are released only while that context is current.
 */
#include "duvezezorizido/src/widgets/panels/BlurableComponent.h"

#include "duvezezorizido/src/DeclarativeUI/OpenGLRenderState.h"

namespace Vellmar::DuveZezorizIdo {
namespace {

using namespace juce::gl;

constexpr float kBlurPerAmount = 0.04f;
constexpr float kBloom = 1.0f;

// The program has to be selected first, because the uniforms go to whichever program is current;
// without one they are skipped. Sampler 0 matches the GL_TEXTURE0 unit that the caller activates.
void SetPassUniforms(IOpenGLRenderer& renderer, const BlurableComponent::Pass& pass)
{
    renderer.SelectShaderProgram(pass.horizontal ? BlurableComponent::kBlurXProgram : BlurableComponent::kBlurYProgram);
    if (juce::OpenGLShaderProgram* program = renderer.GetCurrentShaderProgram()) {
        program->setUniform(pass.horizontal ? "width" : "height", pass.size);
        program->setUniform("texture0", 0);
        program->setUniform("blurSize", pass.blurSize);
        program->setUniform("bloom", pass.bloom);
    }
}

} // namespace

BlurableComponent::BlurableComponent(const std::string& name) : SmartComponent(name) { openGLRendered = true; }

BlurableComponent::~BlurableComponent()
{
    mSnapshot = {};
    ReleaseTextures();
}

void BlurableComponent::StartOrUpdateBlur(float amount, bool horizontal)
{
    mBlurSize = amount * kBlurPerAmount * static_cast<float>(horizontal ? getWidth() : getHeight());
    // Runs on the first start only. The click flags are read before they are switched off; saving
    // them again on an update would store false, false, and EndBlur would leave the component dead
    // to clicks. Clearing mTextureUploaded makes the new snapshot replace the old texture.
    if (mMode == kNoBlur) {
        mTextureUploaded = false;
        getInterceptsMouseClicks(mClicksReachedSelf, mClicksReachedChildren);
        mSnapshotNeeded = true;
        setInterceptsMouseClicks(false, false);
    }
    // Overwrites a mode given through SetMode, so two-pass mode has to be set after the start, and
    // again after each update.
    mMode = horizontal ? kHorizontal : kVertical;
    TriggerOpenGLRepaint(this);
}

void BlurableComponent::EndBlur()
{
    // Nothing was saved or hidden without a blur.
    if (mMode == kNoBlur)
        return;
    setInterceptsMouseClicks(mClicksReachedSelf, mClicksReachedChildren);
    for (juce::Component* child : getChildren())
        if (auto* widget = dynamic_cast<SmartComponent*>(child))
            widget->setVisible(true);
    mMode = kNoBlur;
    // Cancels a snapshot still pending, so a blur that ends before the next cache refresh does not
    // hide the children afterwards.
    mSnapshotNeeded = false;
    TriggerOpenGLRepaint(this);
}

void BlurableComponent::RefreshCachedImage()
{
    if (mSnapshotNeeded) {
        // The snapshot has to come before the hiding, or the children would be missing from it.
        mSnapshot = RenderToImage();
        mSnapshotNeeded = false;
        // The blurred texture stands in for the children.
        for (juce::Component* child : getChildren())
            if (auto* widget = dynamic_cast<SmartComponent*>(child))
                widget->setVisible(false);
    }
    SmartComponent::RefreshCachedImage();
}

// With smart children the answer is theirs alone, and the component's own OpenGL flag counts only
// when it has none. A page of plain labels therefore reports false although it is itself
// OpenGL-rendered.
bool BlurableComponent::HasOpenGLInSubtree() const
{
    bool anyChild = false;
    for (juce::Component* child : getChildren())
        if (auto* widget = dynamic_cast<SmartComponent*>(child)) {
            anyChild = true;
            if (widget->HasOpenGLInSubtree())
                return true;
        }
    return anyChild ? false : IsOpenGLRendered();
}

// The added 1 keeps the shader's size at 1 for a blur of 0. For a blur of 8 on 400 x 200, two
// passes give 8 * 0.5 + 1 = 5 along x, then 8 + 1 = 9 along y. An unknown mode yields no pass.
std::vector<BlurableComponent::Pass> BlurableComponent::PlanPasses(int mode, float blurSize, int width, int height)
{
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    switch (mode) {
    case kHorizontal:
        return {{true, w, blurSize + 1.0f, kBloom}};
    case kVertical:
        return {{false, h, blurSize + 1.0f, kBloom}};
    case kTwoPasses:
        return {{true, w, blurSize * 0.5f + 1.0f, kBloom}, {false, h, blurSize + 1.0f, kBloom}};
    default:
        return {};
    }
}

IOpenGLRenderer* BlurableComponent::GetRenderer() const
{
    if (renderer != nullptr)
        return renderer;
    const RenderContext* context = GetRenderContext();
    return context != nullptr ? context->openGL : nullptr;
}

void BlurableComponent::RenderOwnOpenGL()
{
    juce::OpenGLContext* context = juce::OpenGLContext::getCurrentContext();
    IOpenGLRenderer* gl = GetRenderer();
    // While a snapshot is pending the children are still visible and draw themselves, so nothing
    // is drawn here yet.
    if (mSnapshotNeeded || context == nullptr || gl == nullptr || mMode == kNoBlur || !mSnapshot.isValid())
        return;
    if (!mTextureUploaded) {
        mSourceTexture.loadImage(mSnapshot);
        mTextureContext = context;
        mTextureUploaded = true;
    }
    const int width = getWidth();
    const int height = getHeight();
    const juce::Rectangle<int> area(0, 0, width, height);
    const std::vector<Pass> passes = PlanPasses(mMode, mBlurSize, width, height);
    GLuint source = mSourceTexture.getTextureID();
    // The first of two passes goes into an off-screen texture, which the second one then reads.
    if (passes.size() == 2) {
        SetPassUniforms(*gl, passes[0]);
        glActiveTexture(GL_TEXTURE0);
        // The names are generated once and kept for later frames; -1 means not made yet.
        if (mFrameBuffer < 0) {
            GLuint texture = 0;
            GLuint frameBuffer = 0;
            glGenTextures(1, &texture);
            glGenFramebuffers(1, &frameBuffer);
            mFrameBufferTexture = static_cast<int>(texture);
            mFrameBuffer = static_cast<int>(frameBuffer);
        }
        // The frame buffer bound on entry need not be 0, so it is remembered and bound again after
        // the pass.
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(mFrameBuffer));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(mFrameBufferTexture));
        // The storage is specified anew each time, so it follows a resized component.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Only level 0 exists, and the default minifying filter expects mipmaps; without GL_LINEAR
        // the texture would be incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               static_cast<GLuint>(mFrameBufferTexture), 0);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glViewport(0, 0, width, height);
        OpenGLHelpers::DrawTextureQuad(source, area, true, true);
        glPopMatrix();
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        // The pass set its own viewport, so the clip and viewport of the target are restored
        // before the visible draw.
        gl->ReapplyClipAndViewport();
        source = static_cast<GLuint>(mFrameBufferTexture);
    }
    // The last pass draws to the target bound on entry. In the one-pass modes it is the only pass
    // and reads the snapshot texture itself.
    if (!passes.empty()) {
        SetPassUniforms(*gl, passes.back());
        glActiveTexture(GL_TEXTURE0);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        OpenGLHelpers::DrawTextureQuad(source, area, false, false);
        glPopMatrix();
    }
    gl->SelectShaderProgram("common/Default");
}

// Texture and frame buffer names mean something only in the context that made them, so under
// another context, or none, nothing is touched. A repeated call returns early as well, since
// mTextureContext is null by then.
void BlurableComponent::ReleaseTextures()
{
    juce::OpenGLContext* current = juce::OpenGLContext::getCurrentContext();
    if (current == nullptr || current != mTextureContext)
        return;
    mSourceTexture.release();
    if (mFrameBuffer >= 0) {
        const auto frameBuffer = static_cast<GLuint>(mFrameBuffer);
        const auto texture = static_cast<GLuint>(mFrameBufferTexture);
        glDeleteFramebuffers(1, &frameBuffer);
        glDeleteTextures(1, &texture);
        mFrameBuffer = -1;
        mFrameBufferTexture = -1;
    }
    mTextureContext = nullptr;
    mTextureUploaded = false;
}

void BlurableComponent::OnOpenGLContextClosing()
{
    ReleaseTextures();
    SmartComponent::OnOpenGLContextClosing();
}

} // namespace Vellmar::DuveZezorizIdo
