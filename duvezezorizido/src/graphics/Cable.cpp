/*
 * Simulates a patch cable as a chain of mass points and draws it as a shaded tube. Step moves the
 * points under the shared physics settings and adjusts the widget's opacity. UpdatePath compares
 * the points with the pixels last handed over, and on enough change SetPoints derives the widget's
 * bounds, path and repaint area from them. Painting reads only that stored path, the thickness and
 * the colour table, so motion stays unseen until UpdatePath has passed it on.
 */
#include "duvezezorizido/src/graphics/Cable.h"

#include "basictools/math/SaturatedInt.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vellmar::DuveZezorizIdo {

namespace {

// A chain coordinate in whole pixels (truncated after adding a half). Extreme
// physics can make a chain diverge or turn to NaN: the pixel is held within
// 2^29 either way, so that the bounds, margins and moves taken from it are ints.
int CablePixel(double value)
{
    // Two held pixels differ by at most 2^30, so a width such as maxX - minX + 20 still fits in an
    // int.
    constexpr int kLimit = 1 << 29;
    return std::clamp(SaturatedInt(value + 0.5), -kLimit, kLimit);
}

} // namespace

// ---- CableStyle

CableStyle::CableStyle(const std::string& name) : SmartComponent(name)
{
    // Forty points at (0, 0) stand in until the first chain arrives, so UpdatePath has something
    // to compare with.
    integerPoints.resize(kPointCount);
    setInterceptsMouseClicks(false, false);
}

void CableStyle::SetColour(juce::Colour colour)
{
    const float h = colour.getHue(), s = colour.getSaturation(), b = colour.getBrightness();
    const juce::uint8 a = colour.getAlpha();
    const juce::Colour highlight = juce::Colour(h, s / 2.0f, std::min(2.0f * b, 1.0f), a);
    const juce::Colour shadow = juce::Colour(h, s, b / 2.0f, a);
    // Runs from low at i = 0 to high at i = 255 in integer steps: with high 200, low 100 and i =
    // 128 it gives 200 - 100 * 127 / 255 = 151.
    const auto mix = [](int high, int low, int i) { return high - (high - low) * (255 - i) / 255; };
    for (int i = 0; i < 256; ++i)
        colourTable[static_cast<size_t>(i)] = juce::Colour(
            static_cast<juce::uint8>(mix(highlight.getRed(), shadow.getRed(), i)),
            static_cast<juce::uint8>(mix(highlight.getGreen(), shadow.getGreen(), i)),
            static_cast<juce::uint8>(mix(highlight.getBlue(), shadow.getBlue(), i)), highlight.getAlpha());
}

// Unites the boxes of neighbouring point pairs; fewer than two points give an empty area. A level
// or upright segment has a box without height or width, and it is the expansion by the thickness
// that makes it count as non-empty.
juce::Rectangle<int> CableStyle::SegmentsArea() const
{
    juce::Rectangle<int> area;
    for (size_t i = 0; i + 1 < integerPoints.size(); ++i) {
        const juce::Rectangle<int> segment =
            juce::Rectangle<int>(integerPoints[i], integerPoints[i + 1]).expanded(thickness);
        area = area.isEmpty() ? segment : area.getUnion(segment);
    }
    return area;
}

// The old area must be taken before the points are overwritten, or the cable's former place would
// not be repainted. An empty chain clears the stored points but leaves path, bounds and last
// repaint area as they were.
void CableStyle::SetPoints(const std::vector<juce::Point<double>>& chain)
{
    // Areas in the parent's coordinates until the repaint.
    const juce::Rectangle<int> oldArea = SegmentsArea();
    integerPoints.resize(chain.size());
    if (chain.empty())
        return;
    int minX = std::numeric_limits<int>::max(), minY = minX;
    int maxX = std::numeric_limits<int>::min(), maxY = maxX;
    for (size_t i = 0; i < chain.size(); ++i) {
        const juce::Point<int> p(CablePixel(chain[i].x), CablePixel(chain[i].y));
        integerPoints[i] = p;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The widget covers the extremes with a margin of 10 and follows them once
    // one of its edges is more than 5 away from where the margin puts it.
    const juce::Rectangle<int> wanted(minX - 10, minY - 10, maxX - minX + 20, maxY - minY + 20);
    // The tolerance avoids resizing the widget for each small movement. A chain from (20, 100) to
    // (410, 100) wants the bounds (10, 90, 410, 20).
    const juce::Rectangle<int> bounds = getBounds();
    if (std::abs(bounds.getX() - wanted.getX()) > 5 || std::abs(bounds.getY() - wanted.getY()) > 5 ||
        std::abs(bounds.getRight() - wanted.getRight()) > 5 || std::abs(bounds.getBottom() - wanted.getBottom()) > 5)
        setBounds(wanted);

    path.clear();
    // Read after setBounds, since the path is relative to the widget's top left corner and that
    // may just have moved.
    const juce::Point<float> origin = getPosition().toFloat();
    path.startNewSubPath(integerPoints[0].toFloat() - origin);
    for (size_t i = 1; i < integerPoints.size(); ++i)
        path.lineTo(integerPoints[i].toFloat() - origin);

    const juce::Rectangle<int> newArea = SegmentsArea();
    // Both areas are still in the parent's coordinates; subtracting the new position brings them
    // into the widget's.
    lastRepaintArea = (oldArea.isEmpty() ? newArea : oldArea.getUnion(newArea)) - getPosition();
    if (isVisible())
        repaint(lastRepaintArea);
}

std::vector<CableStyle::StrokePass> CableStyle::GetStrokePasses(int t)
{
    std::vector<StrokePass> passes;
    // Half the thickness bounds the count: 5 gives i = 0, 1, 2 with widths 10/3, 7/3, 4/3, and
    // zero or less gives no pass.
    for (int i = 0; static_cast<float>(i) < static_cast<float>(t) / 2.0f; ++i) {
        // A second pass exists only from thickness 3 up, so t - 2 is at least 1 when it divides.
        // For thickness 5 the entries are 0, 512 / 3 = 170, and 341 held to 255.
        const int entry = i == 0 ? 0 : std::min(static_cast<int>(512.0f * i / static_cast<float>(t - 2)), 255);
        passes.push_back({2.0f * static_cast<float>(t) / 3.0f - static_cast<float>(i), std::max(entry, 0), i == 0});
    }
    return passes;
}

void CableStyle::PaintDrawables(juce::Graphics& g)
{
    const float accuracy = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The order matters: each narrower, lighter stroke lies on top of the wider, darker ones,
    // which remain visible as the tube's edges.
    for (const StrokePass& pass : GetStrokePasses(thickness)) {
        juce::Colour colour = colourTable[static_cast<size_t>(pass.entry)];
        // This replaces the table colour's own alpha, so the widest stroke has alpha 128 whatever
        // alpha SetColour was given.
        if (pass.halfAlpha)
            colour = colour.withAlpha(static_cast<juce::uint8>(128));
        const juce::PathStrokeType stroke(pass.width, juce::PathStrokeType::beveled, juce::PathStrokeType::rounded);
        juce::Path stroked;
        stroke.createStrokedPath(stroked, path, {}, accuracy);
        if (!g.getClipBounds().isEmpty() && !stroked.isEmpty()) {
            g.setColour(colour);
            g.fillPath(stroked);
        }
    }
}

// ---- Cable

Cable::Cable(const std::string& name, double startX, double startY, double endX, double endY,
             const CablePhysics* physicsSettings)
    : style(name), points(kPointCount), physics(physicsSettings)
{
    Reset(startX, startY, endX, endY);
}

// The neighbour pointers refer to elements of the points vector, which is sized once in the
// constructor; resizing it later would leave them dangling. The mass is copied into the points
// here, so a changed setting reaches them at the next Reset.
void Cable::Reset(double startX, double startY, double endX, double endY)
{
    const double mass = physics ? physics->mass : 1.0;
    for (int i = 0; i < kPointCount; ++i) {
        CablePoint& p = points[static_cast<size_t>(i)];
        const double f = static_cast<double>(i) / (kPointCount - 1);
        p = CablePoint();
        p.x = startX + (endX - startX) * f;
        p.y = startY + (endY - startY) * f;
        p.mass = mass;
        // An inverse mass of 0 turns any force into no acceleration and avoids dividing by a tiny
        // mass.
        p.inverseMass = mass <= 1e-25 ? 0.0 : 1.0 / mass;
        p.movable = i != 0 && i != kPointCount - 1;
        p.previous = i > 0 ? &points[static_cast<size_t>(i - 1)] : nullptr;
        p.next = i + 1 < kPointCount ? &points[static_cast<size_t>(i + 1)] : nullptr;
        p.owner = this;
    }
}

void Cable::MoveEndTo(double x, double y)
{
    CablePoint& last = points.back();
    // Taken before the last point moves. From x = 100 to 104.7 dx is 4, so point 13 shifts by 4 *
    // 13 / 39 = 1.33 while the end lands on 104.7 exactly.
    const double dx = std::trunc(x - last.x), dy = std::trunc(y - last.y);
    for (int i = 1; i < kPointCount - 1; ++i) {
        const double f = static_cast<double>(i) / (kPointCount - 1);
        points[static_cast<size_t>(i)].x += dx * f;
        points[static_cast<size_t>(i)].y += dy * f;
    }
    last.x = x;
    last.y = y;
}

int Cable::IterationsFor(int elapsedMs)
{
    // The lower bound also covers a zero or negative time; the upper one limits the work after a
    // long pause.
    return std::clamp(static_cast<int>(elapsedMs * 0.1), 1, 100);
}

// Turns the forces on one point into a velocity change and leaves its position to Step. It reads
// physics unchecked, so the caller must have ruled out null.
void Cable::Accelerate(CablePoint& p) const
{
    // The ends never gain velocity, so the position update in Step leaves them where they are.
    if (!p.movable) {
        p.forceX = p.forceY = 0.0;
        return;
    }
    double fx = 0.0, fy = 0.0;
    for (const CablePoint* neighbour : {p.previous, p.next})
        if (neighbour) {
            fx += (neighbour->x - p.x) * physics->springStrength;
            fy += (neighbour->y - p.y) * physics->springStrength;
        }
    fx -= physics->airDamping * p.velocityX;
    fy -= physics->airDamping * p.velocityY;
    fy += p.weight * physics->gravity * p.mass;
    if (physics->fingerActive && p.previous && p.next) {
        const double dx = p.x - physics->fingerX, dy = p.y - physics->fingerY;
        const double d2 = dx * dx + dy * dy;
        // The finger's reach grows with the stretch of the chain: neighbours 20 apart and a
        // fingerSize of 6 give sqrt(20) * 6, about 26.8.
        const double r = std::sqrt(std::abs(p.previous->y - p.next->y) + std::abs(p.previous->x - p.next->x)) *
                         physics->fingerSize;
        // The lower limit keeps the division by d away from zero when the finger is exactly on the
        // point.
        if (d2 < r * r && d2 > 1e-25) {
            const double d = std::sqrt(d2);
            // The push falls linearly from fingerStrength near the finger to 0 at the reach r; the
            // last division makes (dx, dy) a unit direction.
            const double push = physics->fingerStrength * (1.0 - d / r) / d;
            fx += dx * push;
            fy += dy * push;
        }
    }
    p.forceX = fx;
    p.forceY = fy;
    p.velocityX += fx * p.inverseMass * physics->deltaTime;
    p.velocityY += fy * p.inverseMass * physics->deltaTime;
}

// Moves the opacity by at most 0.1 towards its limit on a call, except that a value beyond 0.2 or
// 0.8 is brought to that limit at once.
void Cable::Fade(int nowMs)
{
    const auto squared = [&](const CablePoint& p) {
        const double dx = p.x - physics->fingerX, dy = p.y - physics->fingerY;
        return dx * dx + dy * dy;
    };
    double nearest = std::numeric_limits<double>::max();
    for (const CablePoint& p : points)
        nearest = std::min(nearest, squared(p));
    // fingerStrength serves here as the hover distance. A finger within 20 units of either end
    // (400 is 20 squared) does not count as near.
    const bool near = std::sqrt(nearest) < physics->fingerStrength && squared(points.front()) > 400.0 &&
                      squared(points.back()) > 400.0;
    const float current = style.getAlpha();
    float wanted = current;
    if (near) {
        if (nowMs - lastAwayTime > 300)
            wanted = std::max(current - 0.1f, 0.2f);
    } else {
        // Restarts the wait, so fading needs more than 300 ms without a call that finds the finger
        // away.
        lastAwayTime = nowMs;
        wanted = std::min(current + 0.1f, 0.8f);
    }
    // Compared in 8-bit units, so a cable resting at 0.8 (204) causes no further setAlpha calls.
    const int current8 = juce::roundToInt(current * 255.0f), wanted8 = juce::roundToInt(wanted * 255.0f);
    if (wanted8 != current8)
        style.setAlpha(static_cast<float>(wanted8) / 255.0f);
}

void Cable::Step(int nowMs)
{
    if (!physics)
        return;
    // The clock starts at 0, so the first call measures nowMs itself, which IterationsFor then
    // limits.
    const int elapsed = nowMs - lastStepTime;
    lastStepTime = nowMs;
    const int iterations = IterationsFor(elapsed);
    if (!physics->fingerActive && !dragFlag)
        Fade(nowMs);
    for (int iteration = 0; iteration < iterations; ++iteration) {
        // Velocities are finished for all points before any position moves, so each point sees its
        // neighbours at the same moment. Positions stay put between the two passes; only the
        // damping term sees the changed velocity.
        for (CablePoint& p : points)
            Accelerate(p);
        for (CablePoint& p : points)
            Accelerate(p);
        for (CablePoint& p : points) {
            p.x += p.velocityX * physics->deltaTime;
            p.y += p.velocityY * physics->deltaTime;
        }
    }
}

// Compares with the points last stored, not with the previous call, so slow drift adds up until it
// is shown.
void Cable::UpdatePath()
{
    const std::vector<juce::Point<int>>& stored = style.GetIntegerPoints();
    int moved = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const juce::Point<int> at = i < stored.size() ? stored[i] : juce::Point<int>();
        const int dx = CablePixel(points[i].x) - at.x, dy = CablePixel(points[i].y) - at.y;
        // Each point adds the truncated root of its pixel distance: 1 pixel counts 1, 4 pixels
        // count 2. Eleven points that moved one pixel each are therefore enough to pass 10.
        moved += static_cast<int>(std::sqrt(static_cast<double>(std::abs(dx) + std::abs(dy))));
        if (moved > 10) {
            std::vector<juce::Point<double>> chain;
            chain.reserve(points.size());
            for (const CablePoint& p : points)
                chain.emplace_back(p.x, p.y);
            style.SetPoints(chain);
            return;
        }
    }
}

} // namespace Vellmar::DuveZezorizIdo
