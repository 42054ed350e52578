/*
 * Paints a widget in software through JUCE's paint callbacks, draws the widget tree with OpenGL,
 * and joins both into one image in RenderToImage. A widget with its own cache shows the stored
 * image, and one below a cached ancestor leaves its drawables out; paint and RenderOpenGL each
 * note the latter in ancestorPaintsFromCache, which paintOverChildren then reads. The OpenGL pass
 * walks down the children with a clip stack, a transform and a matrix that are changed before a
 * child is drawn and undone after it, so each change needs its counterpart.
 */
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/DrawableParent.h"

#include "duvezezorizido/src/DeclarativeUI/OpenGLRenderState.h"
#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"

#include "basictools/math/SaturatedInt.h"

#include <cmath>

namespace Vellmar::DuveZezorizIdo {

using namespace juce::gl;

namespace {

// Starts at the parent, so the component itself is never the answer, and steps over plain JUCE
// components in between. Null when no widget is above.
SmartComponent* NearestSmartAncestor(const juce::Component& component)
{
    for (juce::Component* parent = component.getParentComponent(); parent != nullptr;
         parent = parent->getParentComponent())
        if (auto* widget = dynamic_cast<SmartComponent*>(parent))
            return widget;
    return nullptr;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // The length test comes first, since the subtraction would wrap round for a text shorter than
    // the ending. Case counts: "v.SVG" does not end in ".svg".
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Saves g and cuts the excluded region out of its clip; false when inactive.
bool ExcludeRegion(juce::Graphics& g, const float region[4], int width, int height)
{
    // The region is x, y, width and height as fractions of the widget's size: {0, 0, 0.5, 1} on 40
    // x 40 cuts out the left 20 x 40. Without a positive width and height no state is saved, so
    // the caller may restore it only when the result is true.
    if (region[2] <= 0.0f || region[3] <= 0.0f)
        return false;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    g.saveState();
    // Saturated: a size grown since the fractions were read may take them
    // beyond int.
    g.excludeClipRegion({SaturatedInt(w * region[0]), SaturatedInt(h * region[1]), SaturatedInt(region[2] * w),
                         SaturatedInt(region[3] * h)});
    return true;
}

} // namespace

juce::Image SmartComponent::GetImageAttribute(const std::string& key) const
{
    // A missing key and the name "NO_IMAGE" both give the null image without asking the manager.
    const auto found = imageNames.find(key);
    if (found == imageNames.end() || found->second == "NO_IMAGE")
        return {};
    return VellmarImageManager::GetInstance().GetImage(found->second);
}

// ---- Software painting

void SmartComponent::paint(juce::Graphics& g)
{
    // Widened painting is not clipped by JUCE (SetPaintingBounds); the paint
    // bounds are the clip instead.
    const juce::Rectangle<int> paintArea = GetPaintBounds() - getPosition();
    g.saveState();
    if (PaintsOutsideBounds())
        g.reduceClipRegion(paintArea);
    ClipToAncestorPaths(g);
    // The exclusion opens a second saved state inside the first, hence the two restores at the
    // end, the inner one conditional.
    const bool excluded = ExcludeRegion(g, excludedRegion, getWidth(), getHeight());
    const SmartComponent* ancestor = NearestSmartAncestor(*this);
    // Kept in a member because paintOverChildren, which JUCE calls after the children have
    // painted, tests it without looking up the ancestor again.
    ancestorPaintsFromCache = ancestor != nullptr && ancestor->IsRenderedFromCache();
    // The widget's own cache is tested first, so its image is drawn even when an ancestor is
    // cached too. With a cached ancestor alone nothing is drawn, as the ancestor's image takes the
    // place of the subtree.
    if (paintFromCache) {
        g.drawImage(cachedImage, getLocalBounds().toFloat());
    } else if (!ancestorPaintsFromCache) {
        cachedImage = juce::Image();
        // Effect layer 0 lies under the drawables and layer 1 over them; layer 2 follows in
        // paintOverChildren.
        if (HasEffects())
            effectStack->DrawLayer(g, 0, paintArea);
        BeforePaintDrawables(g);
        PaintDrawables(g);
        if (HasEffects())
            effectStack->DrawLayer(g, 1, paintArea);
    }
    if (excluded)
        g.restoreState();
    g.restoreState();
}

void SmartComponent::paintOverChildren(juce::Graphics& g)
{
    // With a cache, the image drawn by paint is all there is: neither highlight nor effects are
    // added.
    if (paintFromCache)
        return;
    const juce::Rectangle<int> paintArea = GetPaintBounds() - getPosition();
    g.saveState();
    if (PaintsOutsideBounds())
        g.reduceClipRegion(paintArea);
    ClipToAncestorPaths(g);
    const bool excluded = ExcludeRegion(g, excludedRegion, getWidth(), getHeight());
    if (!ancestorPaintsFromCache)
        PaintHighlightOverlay(g);
    if (excluded)
        g.restoreState();
    // Over the highlight, and not cut by the excluded region.
    if (!ancestorPaintsFromCache && HasEffects())
        effectStack->DrawLayer(g, 2, paintArea);
    g.restoreState();
}

void SmartComponent::PaintDrawables(juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    // An explicit image stands in for the whole set: background, border, text and foreground are
    // all skipped.
    if (explicitImage.isValid()) {
        g.drawImage(explicitImage, getLocalBounds().toFloat());
        return;
    }
    // From here on each step paints over the earlier ones: background, image, noise, border, text,
    // graphics drawables, foreground. A different order would change what stays visible.
    ADrawable& d = GetCurrentDrawables();
    if (paintingBounds[2] > 0.0 && paintingBounds[3] > 0.0)
        // Widened painting: the background covers the paint bounds.
        d.GetBackground().FillShape(g, d.BuildOutlinePath((GetPaintBounds() - getPosition()).toFloat()));
    else
        d.DrawBackground(g);

    // A margin counts twice, times the scale, on each side: 2.5 at scale 1 takes 5 pixels left and
    // right, so a 40 wide widget has a 30 wide image area. Margins larger than the widget give an
    // empty area instead of a negative one.
    const float s = GetScale();
    const float mx = 2.0f * s * static_cast<float>(imageMarginX);
    const float my = 2.0f * s * static_cast<float>(imageMarginY);
    const juce::Rectangle<float> imageArea(mx, my, std::max(static_cast<float>(width) - 2.0f * mx, 0.0f),
                                           std::max(static_cast<float>(height) - 2.0f * my, 0.0f));
    const bool clipToOutline = clipImageToOutline && d.GetRoundedCorners() != 0 && d.GetRoundedCornersSize() > 0.0f;
    const std::string key = GetCurrentImageKey();
    const std::string name = GetImageAttributeName(key);
    // The name decides the way, not the content: a vector image the manager cannot supply draws
    // nothing and is not tried as a bitmap.
    if (EndsWith(name, ".svg")) {
        // Vector images are drawn in the set's tint, else its text colour:
        // their black is replaced in a copy of the manager's drawable, which
        // resolves the name's placeholders and reads the file once.
        if (const juce::Drawable* stored = VellmarImageManager::GetInstance().GetDrawable(name)) {
            // replaceColour alters the drawable in place, so working on the stored one would leave
            // it coloured for the next widget with the same image.
            const std::unique_ptr<juce::Drawable> vector = stored->createCopy();
            const juce::Colour colour(d.GetImageTintColour().value_or(d.GetTextColour()));
            vector->replaceColour(juce::Colour(0xFF000000u), colour);
            vector->drawWithin(g, imageArea, juce::RectanglePlacement::centred, 1.0f);
        }
    } else if (const juce::Image image = GetImageAttribute(key); image.isValid()) {
        if (clipToOutline) {
            g.saveState();
            g.reduceClipRegion(d.GetOutlinePath().ToPath());
        }
        g.drawImage(image, imageArea, juce::RectanglePlacement::stretchToFit);
        if (clipToOutline)
            g.restoreState();
    }

    if (noiseEnabled)
        if (const juce::Image noise = GetImageAttribute("bg-noise-texture"); noise.isValid()) {
            g.saveState();
            if (clipToOutline)
                g.reduceClipRegion(d.GetOutlinePath().ToPath());
            // The tiles start at the widget's top left corner and run over its full area, not just
            // the image area inside the margins.
            g.setTiledImageFill(noise, 0, 0, noiseAlpha);
            g.fillRect(0, 0, width, height);
            g.restoreState();
        }

    d.DrawBorder(g);
    // Bit 0 of debugFlags adds a white frame and the name, for a widget called "RootWindow" alone.
    if ((debugFlags & 1) != 0 && getName() == "RootWindow") {
        g.setColour(juce::Colours::white);
        g.drawRect(0, 0, width, height, 1);
        g.drawText(getName(), 0, 0, width, height, juce::Justification::centred);
    }
    d.DrawText(g);
    for (const auto& drawable : graphicsDrawables)
        drawable->Draw(g);
    d.DrawForeground(g);
}

void SmartComponent::PaintDisabledOverlay(juce::Graphics& g)
{
    // kTransparentWhite serves as the value for no overlay.
    if (IsDisabledForEvents() && disabledOverlayColour != kTransparentWhite)
        FillOutlineWithColour(g, disabledOverlayColour);
}

void SmartComponent::SetHighlighted(bool on)
{
    highlighted = on;
    // Listeners are told from a copy of the set, since a callback may add or remove some; the
    // lookup in the live set skips one that was removed meanwhile. They are told on every call,
    // also when the value stays the same.
    const std::set<ISmartComponentListener*> notified = listeners;
    for (ISmartComponentListener* listener : notified)
        if (listeners.count(listener) != 0)
            listener->onSmartComponentHighlightChanged(this, on);
    // Goes to direct children drawn with OpenGL, and through them further down; a child painted in
    // software ends the chain.
    for (juce::Component* child : getChildren())
        if (auto* smart = dynamic_cast<SmartComponent*>(child); smart != nullptr && smart->IsOpenGLRendered())
            smart->SetHighlighted(on);
    repaint();
}

void SmartComponent::PaintHighlightOverlay(juce::Graphics& g)
{
    if (!highlighted)
        return;
    const juce::Path outline = ADrawable::GetOutlinePath().ToPath();
    if (outline.isEmpty())
        return;
    g.setColour(juce::Colour(0x33FF0000u));
    g.fillPath(outline);
    // The 3 wide stroke is centred on the outline, so 1.5 of it falls inside the widget's edge.
    g.setColour(juce::Colour(0xFFFF0000u));
    g.strokePath(outline, juce::PathStrokeType(3.0f));
}

namespace {

// One OpenGL layer of RenderToImage: the root view's background (rootLayer)
// or the widget's subtree, rendered into the cleared frame buffer, captured
// and turned upright. Invalid unless the render context has an attached
// OpenGL context, uses OpenGL and the subtree draws some.
juce::Image CaptureOpenGLLayer(SmartComponent& widget, bool rootLayer)
{
    RenderContext* renderContext = widget.GetRenderContext();
    OpenGLRenderState* state = renderContext != nullptr ? renderContext->openGL : nullptr;
    if (state == nullptr || state->context == nullptr || !state->context->isAttached() || !state->usesOpenGL.load()
        || !widget.HasOpenGLInSubtree())
        return {};
    // The background layer is made for the render context's root alone. Any other widget gets the
    // null image, so RenderToImage can ask for the layer without a test of its own.
    auto* root = rootLayer ? dynamic_cast<ViewComp*>(&widget) : nullptr;
    if (rootLayer && (root == nullptr || state->root != &widget))
        return {};
    state->EnsureCaptureImage();
    const int rootHeight = state->root != nullptr ? state->root->getHeight() : widget.getHeight();
    juce::Image layer;
    const auto render = [&] {
        // The widget is drawn as if it stood alone in the lower left corner of the frame buffer,
        // so the frame's transform is set aside here and put back at the end.
        const juce::AffineTransform frameTransform = state->transform;
        state->transform = juce::AffineTransform();
        state->PushClipRectangle(widget.getLocalBounds().toFloat());
        state->ApplyClipRectangle();
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage adds up: half over half gives 0.5 * 0.5 + 0.5
        // = 0.75, where the colour factors would give 0.5. The layer is blended with other images
        // later and needs the full coverage.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
        if (root != nullptr) {
            root->RenderOpenGLBackground();
        } else {
            // RenderOpenGL sets the projection for the children it visits but not for the widget
            // it starts at, so that is done here, with y running down.
            if (widget.IsOpenGLRendered()) {
                glMatrixMode(GL_PROJECTION);
                glLoadIdentity();
                glOrtho(0.0, widget.getWidth(), widget.getHeight(), 0.0, -1.0, 1.0);
                glMatrixMode(GL_MODELVIEW);
            }
            // RenderOpenGL turns y round by the root's height, so this origin puts the widget at
            // the bottom. With a root 600 high and a widget 100 high the origin is 500, and a
            // child at y 10, 20 high, gets the clip bottom 600 - 510 - 20 = 70, as in a frame 100
            // high.
            widget.RenderOpenGL({0, std::max(rootHeight - widget.getHeight(), 0)});
        }
        state->CaptureFrameToImage();
        // Frame-buffer rows run bottom up.
        const juce::Rectangle<int> area = state->clipStack.back().getIntersection(state->captureImage.getBounds());
        if (!area.isEmpty()) {
            layer = juce::Image(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
            juce::Graphics upright(layer);
            upright.drawImageTransformed(state->captureImage.getClippedImage(area),
                                         juce::AffineTransform::verticalFlip(static_cast<float>(area.getHeight())));
        }
        // The area above was read from the top of the stack, so the rectangle may not be popped
        // before the capture is done.
        state->PopClipRectangle();
        glDisable(GL_SCISSOR_TEST);
        state->transform = frameTransform;
    };
    // The render loop's cache refresh runs on the context's thread before the
    // frame. From elsewhere the layer is drawn there too, as the context is
    // that thread's between frames as well, while this thread (and with it the
    // tree) waits; the next frame then draws the tree again.
    if (juce::OpenGLContext::getCurrentContext() == state->context) {
        render();
    } else {
        // The last argument makes the call wait until the lambda has run. The lambda works on this
        // function's locals by reference, so returning earlier would leave it with dangling ones.
        state->context->executeOnGLThread([&render](juce::OpenGLContext&) { render(); }, true);
        state->context->triggerRepaint();
    }
    return layer;
}

void DrawLayer(juce::Graphics& g, const juce::Image& layer)
{
    // For a fresh image the clip is the whole image, so a layer in widget units is enlarged to
    // display pixels: 100 wide at scale 2 fills 200.
    if (layer.isValid())
        g.drawImage(layer, g.getClipBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

// The root view's own OpenGL layer, under the widgets (the root only).
void RenderRootOpenGLToGraphics(SmartComponent& widget, juce::Graphics& g)
{
    DrawLayer(g, CaptureOpenGLLayer(widget, true));
}

// The OpenGL drawing of the widget and its descendants, over their software look.
void RenderOpenGLChildrenToGraphics(SmartComponent& widget, juce::Graphics& g)
{
    DrawLayer(g, CaptureOpenGLLayer(widget, false));
}

} // namespace

juce::Image SmartComponent::RenderToImage()
{
    // The display holding the widget; the lookup answers the nearest one for
    // a widget on none, which gives the null image.
    const juce::Rectangle<int> screenBounds = getScreenBounds();
    const juce::Displays::Display* display =
        juce::Desktop::getInstance().getDisplays().getDisplayForRect(screenBounds, false);
    if (display == nullptr || !display->totalArea.intersects(screenBounds) || getWidth() <= 0 || getHeight() <= 0)
        return {};
    const juce::Image snapshot =
        createComponentSnapshot(getLocalBounds(), false, static_cast<float>(display->scale));
    juce::Image image(juce::Image::ARGB, snapshot.getWidth(), snapshot.getHeight(), true);
    juce::Graphics g(image);
    RenderRootOpenGLToGraphics(*this, g);
    g.drawImageTransformed(snapshot, juce::AffineTransform());
    RenderOpenGLChildrenToGraphics(*this, g);
    return image;
}

// ---- OpenGL

void SmartComponent::AttachToParentRenderContext()
{
    // Without a widget above, the context stays as it is; otherwise the ancestor's answer is
    // taken, even a null one.
    const SmartComponent* ancestor = NearestSmartAncestor(*this);
    if (ancestor == nullptr)
        return;
    SetRenderContext(ancestor->GetRenderContext());
    MarkRenderContextUsesOpenGL();
}

void SmartComponent::MarkRenderContextUsesOpenGL()
{
    const RenderContext* context = GetRenderContext();
    // The flag is set and not cleared here, and CaptureOpenGLLayer gives no layer until it is set.
    if (context != nullptr && context->openGL != nullptr && IsOpenGLRendered())
        context->openGL->usesOpenGL.store(true);
}

void SmartComponent::TriggerOpenGLRepaint(SmartComponent* widget)
{
    // Null and a widget that is not showing are accepted and ignored, as is a render context
    // without a root view or an OpenGL context.
    if (widget == nullptr || !widget->isShowing())
        return;
    const RenderContext* context = widget->GetRenderContext();
    if (context == nullptr || context->openGL == nullptr || context->openGL->root == nullptr
        || context->openGL->context == nullptr)
        return;
    // JUCE draws a triggered frame with the message manager locked for it
    // (see ViewComp), so the render thread reads the tree undisturbed.
    context->openGL->context->triggerRepaint();
}

void SmartComponent::RenderOpenGL(juce::Point<int> origin)
{
    // Worked out afresh, so this pass does not depend on paint having run before it.
    const SmartComponent* ancestor = NearestSmartAncestor(*this);
    ancestorPaintsFromCache = ancestor != nullptr && ancestor->IsRenderedFromCache();
    RenderContext* renderContext = GetRenderContext();
    if (paintFromCache || ancestorPaintsFromCache || renderContext == nullptr || renderContext->openGL == nullptr)
        return;
    OpenGLRenderState& state = *renderContext->openGL;
    if (IsOpenGLRendered())
        RenderOwnOpenGL();
    // Collects direct children that are visible widgets; a widget inside a plain JUCE component is
    // not reached from here.
    const auto visibleChildren = [this] {
        std::vector<SmartComponent*> list;
        for (juce::Component* child : getChildren())
            if (auto* widget = dynamic_cast<SmartComponent*>(child); widget && widget->isVisible())
                list.push_back(widget);
        return list;
    }();
    // Without a root there is no height to turn y round with, so the children are drawn without
    // clip rectangles and the overlay is left out.
    if (state.root == nullptr) {
        for (SmartComponent* child : visibleChildren)
            child->RenderOpenGL(origin + child->getPosition());
        return;
    }
    const int rootHeight = state.root->getHeight();
    for (SmartComponent* child : visibleChildren) {
        juce::Rectangle<float> b = child->getBounds().toFloat();
        if (child->isTransformed())
            b = b.transformedBy(child->getTransform());
        const juce::Rectangle<int> r = b.transformedBy(state.transform).toNearestInt();
        const juce::Point<int> childOrigin = origin + r.getPosition();
        // Clip rectangles count y from the bottom of the root: with a root 300 high, origin y 20,
        // child y 30 and height 40 the result is 300 - 50 - 40 = 210.
        state.PushClipRectangle(juce::Rectangle<int>(origin.x + r.getX(), rootHeight - (origin.y + r.getY()) - r.getHeight(),
                                                     r.getWidth(), r.getHeight())
                                    .toFloat());
        bool savedMatrix = false;
        juce::AffineTransform applied;
        // A rotated child gets its own matrix; one whose transform comes without a rotation is
        // handled through its rectangle alone.
        if (child->isTransformed() && !child->getTransform().isIdentity() && child->rotationDegrees != 0.0f) {
            const juce::AffineTransform t = child->getTransform();
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            glTranslatef(t.getTranslationX(), t.getTranslationY(), 0.0f);
            // Turns the child about its centre. OpenGL applies the last call to the points first:
            // the centre goes to the origin, the child is turned, moved back and then shifted.
            glTranslatef(r.getWidth() / 2.0f, r.getHeight() / 2.0f, 0.0f);
            glRotatef(-child->rotationDegrees, 0.0f, 0.0f, 1.0f);
            glTranslatef(-r.getWidth() / 2.0f, -r.getHeight() / 2.0f, 0.0f);
            savedMatrix = true;
            // The same turn and shift as the matrix calls, in radians, so that the rectangles
            // computed for descendants follow the drawing.
            applied = juce::AffineTransform::rotation(-child->rotationDegrees * 0.017453294f, r.getWidth() / 2.0f,
                                                      r.getHeight() / 2.0f)
                          .translated(t.getTranslationX(), t.getTranslationY());
            state.ComposeTransform(applied);
        }
        const juce::Rectangle<int>& clip = state.clipStack.back();
        // An empty clip skips the child with its whole subtree, yet matrix, transform and clip are
        // still undone below.
        if (clip.getWidth() > 0 && clip.getHeight() > 0) {
            if (child->IsOpenGLRendered()) {
                state.ApplyClipRectangle();
                glEnable(GL_LINE_SMOOTH);
                glMatrixMode(GL_PROJECTION);
                glLoadIdentity();
                glOrtho(0.0, r.getWidth(), r.getHeight(), 0.0, -1.0, 1.0);
                glMatrixMode(GL_MODELVIEW);
            }
            child->RenderOpenGL(childOrigin);
        }
        if (savedMatrix) {
            glMatrixMode(GL_MODELVIEW);
            glPopMatrix();
            // Composing the inverse takes the child's turn out again; left in, it would displace
            // the rectangles of the later siblings.
            state.ComposeTransform(applied.inverted());
        }
        state.PopClipRectangle();
        // The child had made its own rectangle the active clip; this activates the current
        // widget's again.
        if (child->IsOpenGLRendered())
            state.ApplyClipRectangle();
    }
    const juce::Colour overlay(openGLOverlayColour);
    // Drawn after the children, so it tints them too. Alpha 0 means no overlay.
    if (overlay.getAlpha() != 0) {
        state.ApplyClipRectangle();
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0.0, getWidth(), 0.0, getHeight(), -1.0, 1.0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(overlay.getFloatRed(), overlay.getFloatGreen(), overlay.getFloatBlue(), overlay.getFloatAlpha());
        glRectf(0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight()));
        // The matrix mode is still projection here, so this matches the push above; switching back
        // first would pop the wrong stack.
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
}

void UpdateDrawableParent(SmartComponent& widget)
{
    // With no widget above, an existing parent link is left alone.
    if (SmartComponent* ancestor = NearestSmartAncestor(widget))
        widget.SetParent(static_cast<ADrawable*>(ancestor));
}

} // namespace Vellmar::DuveZezorizIdo
