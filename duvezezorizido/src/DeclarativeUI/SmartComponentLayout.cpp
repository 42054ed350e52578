/*
 * Owns a widget's children and lays them out, and keeps its drawables, scale, rotation, clipping
 * and cached image in step with its size. Each child is recorded twice, as fractions of the parent
 * and as base bounds, and on every resized() its resizeMode picks which record gives the new
 * bounds. Code that resizes a child for good must therefore update the record too, as the text
 * fitting does. Scales come from the nearest render context up the parent chain. Paint bounds may
 * exceed the widget's own bounds, which decides the clipping flag and who has to repaint.
 */
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "duvezezorizido/src/BaseLookAndFeel.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponentListeners.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/SaturatedInt.h"

#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Held within int's range: a child placed near the int limits of a small
// parent lies beyond them once the parent grows.
int RoundHalfUp(double value)
{
    // A half goes up: 2.5 becomes 3.0 and gives 3.
    return SaturatedInt(value + 0.5);
}

} // namespace

// ---- Children

void SmartComponent::RecordProportions(ChildEntry& entry, const juce::Rectangle<int>& bounds) const
{
    // A side of 0 has no finite reciprocal: the entry keeps no proportions
    // and the re-layout leaves the child alone until they are recorded again.
    entry.proportional = getWidth() > 0 && getHeight() > 0;
    if (!entry.proportional)
        return;
    // In a parent 200 wide, a child at x 50 and 100 wide gets relX 0.25 and relW 0.5. When the
    // parent grows to 300, mode 1 puts it at 75 with a width of 150.
    const float inverseW = 1.0f / static_cast<float>(getWidth());
    const float inverseH = 1.0f / static_cast<float>(getHeight());
    entry.relX = bounds.getX() * inverseW;
    entry.relY = bounds.getY() * inverseH;
    entry.relW = bounds.getWidth() * inverseW;
    entry.relH = bounds.getHeight() * inverseH;
}

// Takes ownership; child must not be null. The parent should already have its size, since the
// proportions are taken from it now. Only the list entry is made here: JUCE parenting is not
// touched.
void SmartComponent::AddSmartChild(std::unique_ptr<SmartComponent> child)
{
    ChildEntry entry;
    entry.name = child->getName().toStdString();
    const juce::Rectangle<int> bounds = child->getBounds();
    RecordProportions(entry, bounds);
    entry.baseX = bounds.getX();
    entry.baseY = bounds.getY();
    entry.baseW = bounds.getWidth();
    entry.baseH = bounds.getHeight();
    entry.child = std::move(child);
    // Copied before the entry is moved into the list, as the move leaves its name unspecified.
    lastAddedChildName = entry.name;
    children.push_back(std::move(entry));
}

// Direct children win over nested ones, and among equal names the one added first wins. The nested
// search then goes depth first. Names are those copied when the child was added, so a later rename
// of the component is not seen.
SmartComponent* SmartComponent::FindChildByNameQuiet(const std::string& name, bool recursive) const
{
    for (const ChildEntry& entry : children)
        if (entry.name == name)
            return entry.child.get();
    if (recursive)
        for (const ChildEntry& entry : children)
            if (SmartComponent* found = entry.child->FindChildByNameQuiet(name, true))
                return found;
    return nullptr;
}

SmartComponent* SmartComponent::FindChildByName(const std::string& name, bool recursive) const
{
    SmartComponent* found = FindChildByNameQuiet(name, recursive);
    if (found == nullptr)
        CLog::Log("gui", 1, "Child ", name, " not found for component ", GetComponentName(),
                  " - recursive search : ", recursive ? 1 : 0);
    return found;
}

// For children the caller cannot do without: the result is a reference and a miss throws. The miss
// is logged by FindChildByName first, and a non-empty message replaces the default text of the
// exception.
SmartComponent& SmartComponent::GetRequiredChild(const std::string& name, bool recursive,
                                                 const std::string& message) const
{
    SmartComponent* found = FindChildByName(name, recursive);
    if (found == nullptr)
        throw CException(message.empty() ? "[SmartComponent] Mandatory child " + name + " not found" : message,
                         "Vellmar::DuveZezorizIdo::DeclarativeUI::SmartComponent::GetRequiredChild", __LINE__);
    return *found;
}

// Compares addresses only and never dereferences child, so an unknown pointer or null simply finds
// no entry.
std::vector<SmartComponent::ChildEntry>::iterator SmartComponent::FindEntry(const SmartComponent* child)
{
    return std::find_if(children.begin(), children.end(),
                        [child](const ChildEntry& entry) { return entry.child.get() == child; });
}

// Hands the child to the caller, detached from both the owning list and its JUCE parent. Null when
// no child has the name.
std::unique_ptr<SmartComponent> SmartComponent::RemoveSmartChildByName(const std::string& name, bool recursive)
{
    SmartComponent* found = FindChildByName(name, recursive);
    if (found == nullptr)
        return nullptr;
    auto* owner = dynamic_cast<SmartComponent*>(found->getParentComponent());
    // The owner is the widget whose list holds the child.
    SmartComponent* holder = this;
    if (FindEntry(found) == children.end()) {
        holder = owner;
        // Walks the tree below this widget until a list holds the child. The JUCE parent is only
        // the fallback, because the widget that owns a child need not be the one it is attached
        // to.
        for (std::vector<SmartComponent*> pending{this}; !pending.empty() && holder == owner;) {
            SmartComponent* widget = pending.back();
            pending.pop_back();
            if (widget->FindEntry(found) != widget->children.end()) {
                holder = widget;
                break;
            }
            for (ChildEntry& entry : widget->children)
                pending.push_back(entry.child.get());
        }
    }
    if (holder == nullptr)
        return nullptr;
    const auto entry = holder->FindEntry(found);
    if (entry == holder->children.end())
        return nullptr;
    // The pointer is moved out before the erase, which would otherwise delete the child. The entry
    // is gone by the time JUCE detaches the child, so callbacks from that step no longer find it
    // in the list.
    std::unique_ptr<SmartComponent> child = std::move(entry->child);
    holder->children.erase(entry);
    holder->removeChildComponent(child.get());
    return child;
}

// Looks at direct children only and logs nothing on a miss. Unlike RemoveSmartChildByName it
// leaves the JUCE parent as it is; the caller gets ownership alone.
std::unique_ptr<SmartComponent> SmartComponent::ReleaseSmartChild(const std::string& name)
{
    const auto entry = std::find_if(children.begin(), children.end(),
                                    [&name](const ChildEntry& candidate) { return candidate.name == name; });
    if (entry == children.end())
        return nullptr;
    std::unique_ptr<SmartComponent> child = std::move(entry->child);
    children.erase(entry);
    return child;
}

// Gives up ownership without deleting: the pointer is released first, so the erase destroys just
// the entry. Deleting the child is then up to someone else.
void SmartComponent::ForgetSmartChild(SmartComponent* child)
{
    const auto entry = FindEntry(child);
    if (entry == children.end())
        return;
    (void)entry->child.release();
    children.erase(entry);
}

// Erasing the entry destroys its unique_ptr and with it the child; the JUCE component detaches
// itself from its parent in its destructor. A pointer that is not in the list is ignored.
void SmartComponent::RemoveAndDeleteSmartChild(SmartComponent* child)
{
    const auto entry = FindEntry(child);
    if (entry != children.end())
        children.erase(entry);
}

void SmartComponent::DeleteAllSmartChildren()
{
    // reset() empties the pointer before it deletes the child. A ForgetSmartChild call made during
    // that deletion thus finds no entry and cannot change the vector under this loop.
    for (ChildEntry& entry : children)
        entry.child.reset();
    children.clear();
}

SmartComponent* SmartComponent::GetSmartChild(size_t index) const
{
    return index < children.size() ? children[index].child.get() : nullptr;
}

// ---- Geometry

void SmartComponent::resized()
{
    // The layout comes first, so listeners see the children at their new bounds. Telling them must
    // stay the last step, because a listener may delete this widget.
    UpdateChildrenBounds();
    TellRegistered(*this, [&](ISmartComponentListener* listener) { listener->onSmartComponentResized(this); });
}

void SmartComponent::UpdateDrawableBounds()
{
    // Drawables use the widget's local coordinates, so the rectangle starts at (0, 0) wherever the
    // widget lies.
    const juce::Rectangle<float> bounds(0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    SetBounds(bounds);
    for (const auto& drawable : graphicsDrawables)
        drawable->SetBounds(bounds);
}

// Places the children by resizeMode: 1 follows the parent's size, 2 the GUI scale, 3 half the
// desktop scale, and other values leave the bounds alone. setBounds calls resized() on a child
// whose size changes, which carries the layout down the tree.
void SmartComponent::UpdateChildrenBounds()
{
    const double width = getWidth();
    const double height = getHeight();
    for (ChildEntry& entry : children) {
        SmartComponent& child = *entry.child;
        switch (child.resizeMode) {
        case 1:
            if (entry.proportional)
                child.setBounds(RoundHalfUp(width * entry.relX), RoundHalfUp(height * entry.relY),
                                RoundHalfUp(width * entry.relW), RoundHalfUp(height * entry.relH));
            break;
        case 2: {
            const double scale = GetScale();
            // The parent's size plays no part here. With scale 1.5 a base x of 33 gives 49.5 and
            // lands on 50.
            child.setBounds(RoundHalfUp(scale * entry.baseX), RoundHalfUp(scale * entry.baseY),
                            RoundHalfUp(scale * entry.baseW), RoundHalfUp(scale * entry.baseH));
            break;
        }
        case 3: {
            const double scale = GetDesktopScale();
            // Half the scaled value, with halves rounded up: at scale 1 a base of 25 gives 26 *
            // 0.5 = 13, and a base of 24 gives 12.5, cut to 12.
            const auto half = [scale](double base) { return static_cast<int>(std::trunc((scale * base + 1.0) * 0.5)); };
            child.setBounds(half(entry.baseX), half(entry.baseY), half(entry.baseW), half(entry.baseH));
            break;
        }
        default:
            break;
        }
    }
    UpdateDrawableBounds();
    // The rotation centre depends on the bounds, so the transform is built again after each
    // resize.
    SetRotation(rotationDegrees);
    // An own look-and-feel draws at the widget's GUI scale.
    if (auto* lookAndFeel = dynamic_cast<BaseLookAndFeel*>(ownLookAndFeel.get()))
        lookAndFeel->SetScale(GetScale());
    Emit(heightChanged, getHeight());
    Emit(widthChanged, getWidth());
}

// Records the child's place in both systems without moving it; the next layout applies it. The
// values are in drawn units. With a drawn width of 400 and scale 2, x 100 gives relX 0.25 and
// baseX 50, and both lead back to 100 at the same size and scale.
void SmartComponent::SetScaledRelativeBounds(SmartComponent* child, float x, float y, float w, float h)
{
    const double drawnW = GetBounds().getWidth();
    const double drawnH = GetBounds().getHeight();
    const double scale = GetScale();
    for (ChildEntry& entry : children) {
        if (entry.child.get() != child)
            continue;
        entry.proportional = drawnW > 0.0 && drawnH > 0.0;
        if (entry.proportional) {
            entry.relX = x / drawnW;
            entry.relY = y / drawnH;
            entry.relW = w / drawnW;
            entry.relH = h / drawnH;
        }
        entry.baseX = x / scale;
        entry.baseY = y / scale;
        entry.baseW = w / scale;
        entry.baseH = h / scale;
    }
}

void SmartComponent::SetScaledRelativeLength(SmartComponent* child, float length, bool vertical)
{
    const float drawn = vertical ? GetBounds().getHeight() : GetBounds().getWidth();
    const float scale = GetScale();
    for (ChildEntry& entry : children) {
        if (entry.child.get() != child)
            continue;
        // Without a drawn size there is no proportion to record.
        if (drawn > 0.0f)
            (vertical ? entry.relH : entry.relW) = length / drawn;
        (vertical ? entry.baseH : entry.baseW) = length / scale;
    }
}

// Only passes the call down the tree; no bounds are recalculated here.
void SmartComponent::OnScaleChanged()
{
    for (ChildEntry& entry : children)
        entry.child->OnScaleChanged();
}

void SmartComponent::SetSize(int width, int height)
{
    setBounds(getX(), getY(), width, height);
}

void SmartComponent::SetHeight(int height)
{
    setBounds(getX(), getY(), getWidth(), height);
}

void SmartComponent::SetWidth(int width)
{
    setBounds(getX(), getY(), width, getHeight());
}

// The pointer is kept and read at each later scale query, so the context must outlive its use
// here. The main set and the extra drawables get it directly, and a drawable added to
// graphicsDrawables afterwards is not reached by this call.
void SmartComponent::SetRenderContext(RenderContext* context)
{
    mRenderContext = context;
    SetScaleContext(context);
    for (const auto& drawable : graphicsDrawables)
        drawable->SetScaleContext(context);
}

// The nearest context wins, starting with the widget's own. JUCE components of other kinds on the
// way up are passed over. Null when the chain has none, in which case both scale getters answer 1.
RenderContext* SmartComponent::GetRenderContext() const
{
    for (const juce::Component* component = this; component != nullptr; component = component->getParentComponent())
        if (const auto* widget = dynamic_cast<const SmartComponent*>(component); widget && widget->mRenderContext)
            return widget->mRenderContext;
    return nullptr;
}

float SmartComponent::GetScale() const
{
    const RenderContext* context = GetRenderContext();
    return context != nullptr ? context->scale : 1.0f;
}

float SmartComponent::GetDesktopScale() const
{
    const RenderContext* context = GetRenderContext();
    return context != nullptr ? context->desktopScale : 1.0f;
}

// Position and size are both scaled: (10, 20, 30, 40) at scale 1.5 becomes (15, 30, 45, 60).
juce::Rectangle<int> SmartComponent::GetScaledBounds() const
{
    const float scale = GetScale();
    return getBounds().toFloat().transformedBy(juce::AffineTransform::scale(scale)).toNearestInt();
}

int SmartComponent::GetAvailableHeightBelow() const
{
    // Only a display that holds the position counts, not the nearest one.
    const juce::Point<int> position = getScreenPosition();
    for (const juce::Displays::Display& display : juce::Desktop::getInstance().getDisplays().displays)
        if (display.totalArea.contains(position))
            return display.userArea.getHeight() - getY();
    // No display holds the position, so there is no limit. Callers must not add to this value,
    // which would overflow.
    return INT_MAX;
}

void SmartComponent::SetRotation(float degrees)
{
    rotationDegrees = degrees;
    // An angle of 0 removes an earlier transform, and a widget that has none is left untouched.
    if (degrees == 0.0f) {
        if (isTransformed())
            setTransform(juce::AffineTransform());
        return;
    }
    const juce::Rectangle<int> bounds = getBounds();
    // JUCE takes radians and applies a component's transform in the parent's coordinates, hence
    // the position in the pivot. Halves are whole numbers: x 10 and width 25 give a pivot x of 22.
    setTransform(juce::AffineTransform::rotation(degrees * 0.017453294f,
                                                 static_cast<float>(bounds.getX() + bounds.getWidth() / 2),
                                                 static_cast<float>(bounds.getY() + bounds.getHeight() / 2)));
}

void SmartComponent::OnTextChanged(const std::string& text)
{
    // An unchanged text ends here, so a slot on textChanged that writes the same text back causes
    // no loop.
    if (text == GetText())
        return;
    // Stored before the signals and the fitting, since FitWidthToText reads the text back through
    // GetText().
    ADrawable::SetText(text);
    repaint();
    Emit(textChanged, text);
    Emit(textChangedVoid);
    // Fitting the height takes precedence. The width is fitted only if the text is not multi-line
    // or fitHeightToText is off.
    if (GetTextDrawable().GetFitting() == TextDrawable::kMultiLine && fitHeightToText)
        FitHeightToText(text, 0);
    else if (fitWidthToText)
        FitWidthToText();
}

namespace {

// Nearest SmartComponent above the component, passing over other JUCE parents; null if there is
// none.
SmartComponent* SmartAncestor(const juce::Component& component)
{
    for (juce::Component* parent = component.getParentComponent(); parent != nullptr;
         parent = parent->getParentComponent())
        if (auto* widget = dynamic_cast<SmartComponent*>(parent))
            return widget;
    return nullptr;
}

} // namespace

void SmartComponent::FitHeightToText(const std::string& text, int extra)
{
    const int height = static_cast<int>(std::ceil(GetTextBoundingBox(text).getHeight()));
    const int fitted = extra + height + 2 * fitTextPadding;
    // The ancestor's record is updated before the resize, or its next layout could bring the old
    // height back. A text box 17.2 high with padding 4 and no extra gives 18 + 8 = 26.
    if (SmartComponent* ancestor = SmartAncestor(*this))
        ancestor->SetScaledRelativeBounds(this, static_cast<float>(getX()), static_cast<float>(getY()),
                                          static_cast<float>(getWidth()), static_cast<float>(fitted));
    SetHeight(fitted);
}

void SmartComponent::FitWidthToText()
{
    // The text is measured with a space on either side, and the result is rounded up so that no
    // fraction of a pixel is lost.
    const int width = static_cast<int>(std::ceil(GetTextBoundingBox(" " + GetText() + " ").getWidth()));
    const int fitted = width + 2 * fitTextPadding;
    if (SmartComponent* ancestor = SmartAncestor(*this))
        ancestor->SetScaledRelativeBounds(this, static_cast<float>(getX()), static_cast<float>(getY()),
                                          static_cast<float>(fitted), static_cast<float>(getHeight()));
    SetWidth(fitted);
}

void SmartComponent::CopyAppearanceFrom(SmartComponent& other)
{
    // A widget without area takes the other's size but keeps its own position.
    if (getWidth() < 1 || getHeight() < 1)
        setBounds(getX(), getY(), other.getWidth(), other.getHeight());
    // The main set's context, own or from its parent drawables: a context of
    // the parent widgets does not reach the drawables.
    if (IDrawable::FindScaleContext(this) == nullptr)
        SetRenderContext(other.GetRenderContext());
    CopyAttributesFrom(other);
    // Without a stack in the other widget, this one keeps what it has. A copied stack may paint
    // past the bounds, so the clipping flag is set anew.
    if (other.effectStack) {
        ComponentFXStack::CopyTo(*other.effectStack, *this, effectStack);
        UpdatePaintClipping();
    }
}

// ---- Painting hooks

juce::Rectangle<int> SmartComponent::GetPaintBounds() const
{
    // The result is in the parent's coordinates. paintingBounds holds fractions of the widget's
    // size: with x 100 and width 200, fractions of -0.25 for x and 1.5 for the width give x 50 and
    // width 300. Effects then work on this adjusted rectangle.
    juce::Rectangle<int> bounds = getBoundsInParent();
    if (paintingBounds[2] > 0.0 && paintingBounds[3] > 0.0) {
        const double w = bounds.getWidth();
        const double h = bounds.getHeight();
        // Saturated: a size grown since the fractions were read may take them
        // beyond int.
        bounds = {SaturatedInt(bounds.getX() + std::trunc(w * paintingBounds[0])),
                  SaturatedInt(bounds.getY() + std::trunc(h * paintingBounds[1])),
                  SaturatedInt(std::trunc(paintingBounds[2] * w)), SaturatedInt(std::trunc(paintingBounds[3] * h))};
    }
    if (HasEffects())
        bounds = effectStack->GetPaintBounds(bounds);
    return bounds;
}

bool SmartComponent::HasEffects() const
{
    return effectStack != nullptr && !effectStack->effects.empty();
}

// Painting bounds count as soon as both their sizes are positive, even if they lie within the
// widget.
bool SmartComponent::PaintsOutsideBounds() const
{
    return (paintingBounds[2] > 0.0 && paintingBounds[3] > 0.0) || HasEffects();
}

void SmartComponent::UpdatePaintClipping()
{
    // JUCE clips a child to its bounds unless told not to; paint clips to the
    // paint bounds itself.
    setPaintingIsUnclipped(PaintsOutsideBounds());
}

std::optional<juce::Path> SmartComponent::GetChildrenClipPath() const
{
    // No value means no clipping, unlike an empty path, which would hide all the children.
    if (!clipChildren)
        return std::nullopt;
    return (clipInsideBorders ? GetBorderPath() : GetOutlinePath()).ToPath();
}

DrawableShape SmartComponent::GetOutlinePath() const
{
    const ADrawable& shown = const_cast<SmartComponent*>(this)->GetCurrentDrawables();
    // The set shown may be the widget itself. The qualified call then goes straight to the
    // ADrawable version instead of back into this method.
    return &shown == this ? ADrawable::GetOutlinePath() : shown.GetOutlinePath();
}

DrawableShape SmartComponent::GetBorderPath() const
{
    const ADrawable& shown = const_cast<SmartComponent*>(this)->GetCurrentDrawables();
    return &shown == this ? ADrawable::GetBorderPath() : shown.GetBorderPath();
}

bool SmartComponent::IsRenderedFromCache() const
{
    return paintFromCache || ancestorPaintsFromCache;
}

void SmartComponent::RefreshCachedImage()
{
    if (paintFromCache && cacheDirty) {
        // The flag is off while rendering so that the real content is painted, not the outdated
        // image. The children are part of that image, so they are not visited. With a clean cache
        // or none, the walk goes on to the visible children.
        paintFromCache = false;
        cachedImage = RenderToImage();
        paintFromCache = true;
        cacheDirty = false;
        return;
    }
    for (juce::Component* child : getChildren())
        if (auto* widget = dynamic_cast<SmartComponent*>(child); widget && widget->isVisible())
            widget->RefreshCachedImage();
}

void SmartComponent::RepaintPaintBounds()
{
    const juce::Rectangle<int> paintBounds = GetPaintBounds();
    juce::Component* parent = getParentComponent();
    // JUCE clips a widget's own repaint to its bounds, so an area reaching beyond them must be
    // repainted by the parent. Otherwise the position is subtracted to get local coordinates:
    // paint bounds at (110, 60) for a widget at (100, 50) become (10, 10).
    if (parent != nullptr && !getBoundsInParent().contains(paintBounds))
        parent->repaint(paintBounds);
    else
        repaint(paintBounds - getPosition());
}

void SmartComponent::OnDrawableChanged(IDrawable& drawable)
{
    // The set painted now (hover and disabled included); a change to a set
    // not shown changes nothing on screen.
    bool owned = GetCurrentDrawables().OwnsDrawable(&drawable);
    for (const auto& extra : graphicsDrawables)
        owned = owned || extra.get() == &drawable;
    // Only what lies in the widget is repainted (as repaint clips it): a
    // drawable placed beyond int's range gives no pixel coordinate there.
    if (owned)
        repaint(drawable.GetScaledBounds().getIntersection(getLocalBounds().toFloat()).getSmallestIntegerContainer());
}

// JUCE by itself clips to rectangles, not to an ancestor's outline or border shape. Each path
// found narrows the clip region further, so nested clipping ancestors all take effect.
void SmartComponent::ClipToAncestorPaths(juce::Graphics& g) const
{
    for (juce::Component* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (const auto* widget = dynamic_cast<const SmartComponent*>(parent))
            if (std::optional<juce::Path> path = widget->GetChildrenClipPath()) {
                // The path is in the ancestor's coordinates.
                const juce::Point<float> origin = getLocalPoint(parent, juce::Point<float>());
                g.reduceClipRegion(*path, juce::AffineTransform::translation(origin.getX(), origin.getY()));
            }
}

// A width or height of 0 or less switches the painting bounds off, leaving the widget's own bounds
// as the base.
void SmartComponent::SetPaintingBounds(double x, double y, double w, double h)
{
    paintingBounds[0] = x;
    paintingBounds[1] = y;
    paintingBounds[2] = w;
    paintingBounds[3] = h;
    UpdatePaintClipping();
}

} // namespace Vellmar::DuveZezorizIdo
