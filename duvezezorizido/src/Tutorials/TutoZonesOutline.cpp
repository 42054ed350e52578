/*
 * Groups touching integer rectangles and walks round each group clockwise, adding one closed
 * sub-path per group to a juce::Path. TraceZonesOutline forms the groups and picks a starting
 * corner; TraceOutlineEdge then goes edge by edge, its state being the followed rectangle, the
 * point reached and the direction. At a junction it passes to the neighbour met first, otherwise
 * it turns at the rectangle's own corner. A step bound taken from the group's size ends walks that
 * do not come back to the start.
 */
#include "duvezezorizido/src/Tutorials/TutoZonesOutline.h"

#include "basictools/log/CLog.h"

namespace Vellmar::DuveZezorizIdo {

namespace {

// Growing a by one pixel makes the strict comparisons accept shared edges and corners. With a =
// {0, 0, 10, 10} the grown rectangle ends at 11, so a zone at x = 10 touches and one at x = 11
// does not.
bool OutlineRectsTouch(const juce::Rectangle<int>& a, const juce::Rectangle<int>& b)
{
    const juce::Rectangle<int> grown(a.getX() - 1, a.getY() - 1, std::max(0, a.getWidth() + 2),
                                     std::max(0, a.getHeight() + 2));
    return grown.getWidth() > 0 && grown.getHeight() > 0 && b.getWidth() > 0 && b.getHeight() > 0
           && grown.getX() < b.getRight() && b.getX() < grown.getRight() && grown.getY() < b.getBottom()
           && b.getY() < grown.getBottom();
}

juce::Point<float> OutlinePoint(juce::Point<int> point) { return point.toFloat(); }

// A step is fixed by its rectangle, its direction and where it begins; the
// beginning lies on the followed line at an x or y of some rectangle's edge.
// A walk that has not closed after that many distinct steps repeats forever.
std::size_t OutlineEdgeBound(std::size_t rectangles) { return 8 * rectangles * rectangles + 4; }

} // namespace

juce::Path TraceZonesOutline(const juce::RectangleList<int>& zones)
{
    std::vector<std::vector<juce::Rectangle<int>>> groups;
    for (const juce::Rectangle<int>& rect : zones) {
        bool placed = false;
        // A zone joins the first group with a touching member and the search ends there; existing
        // groups stay separate even when the new zone touches two of them.
        for (std::vector<juce::Rectangle<int>>& group : groups) {
            for (const juce::Rectangle<int>& member : group)
                if (OutlineRectsTouch(member, rect)) {
                    placed = true;
                    break;
                }
            if (placed) {
                group.push_back(rect);
                break;
            }
        }
        if (!placed)
            groups.push_back({rect});
    }

    juce::Path path;
    for (const std::vector<juce::Rectangle<int>>& group : groups) {
        juce::Rectangle<int> first = group.front();
        for (const juce::Rectangle<int>& rect : group)
            if (rect.getX() < first.getX())
                first = rect;
        const juce::Point<int> start = first.getBottomLeft();
        path.startNewSubPath(OutlinePoint(start));
        TraceOutlineEdge(path, first, start, group, 3, start);
    }
    return path;
}

void TraceOutlineEdge(juce::Path& path, juce::Rectangle<int> rect, juce::Point<int> from,
                      const std::vector<juce::Rectangle<int>>& group, OutlineDirection direction,
                      juce::Point<int> start)
{
    const std::size_t bound = OutlineEdgeBound(group.size());
    for (std::size_t edges = 0;; ++edges) {
        const int x = rect.getX(), y = rect.getY(), right = rect.getRight(), bottom = rect.getBottom();
        juce::Point<int> end;
        switch (direction) {
            case 0: end = {right, y}; break;
            case 1: end = {right, bottom}; break;
            case 2: end = {x, bottom}; break;
            default: end = {x, y}; break;
        }
        juce::Rectangle<int> next = rect;
        // Without a junction the walk keeps its rectangle and takes the next side clockwise, 3
        // wrapping to 0.
        OutlineDirection nextDirection = static_cast<OutlineDirection>((direction + 1) % 4);
        // The nearest rectangle the followed edge runs into, at or beyond from;
        // of equally near ones the last wins, and any wins over the corner.
        for (const juce::Rectangle<int>& q : group) {
            if (q == rect)
                continue;
            const int qx = q.getX(), qy = q.getY(), qRight = q.getRight(), qBottom = q.getBottom();
            switch (direction) {
                case 0:
                    // The followed line must cross or touch q's height, and q's left side must lie
                    // between from and the best end so far. As end shrinks with each hit, later
                    // candidates have to be at least as near.
                    if (qy <= y && y <= qBottom && x <= qx && qx <= right && qx >= from.x && qx <= end.x) {
                        end = {qx, y};
                        next = q;
                        // If q rises above the line the walk turns up its left side; if the tops
                        // are flush it goes on to the right.
                        nextDirection = qy < y ? 3 : 0;
                    }
                    break;
                case 1:
                    if (qx <= right && right <= qRight && y <= qy && qy <= bottom && qy >= from.y && qy <= end.y) {
                        end = {right, qy};
                        next = q;
                        // For {0, 0, 10, 20} and {10, 10, 10, 10} the walk comes down x = 10 and
                        // meets q at (10, 10); as q reaches to 20, it turns right along q's top.
                        nextDirection = qRight <= right ? 1 : 0;
                    }
                    break;
                case 2:
                    if (qy <= bottom && bottom <= qBottom && x <= qRight && qRight <= right && qRight <= from.x
                        && qRight >= end.x) {
                        end = {qRight, bottom};
                        next = q;
                        nextDirection = qBottom <= bottom ? 2 : 1;
                    }
                    break;
                default:
                    if (qx <= x && x <= qRight && y <= qBottom && qBottom <= bottom && qBottom <= from.y
                        && qBottom >= end.y) {
                        end = {x, qBottom};
                        next = q;
                        nextDirection = qx >= x ? 3 : 2;
                    }
                    break;
            }
        }
        // Tested before the line is added: closeSubPath draws the last edge, so start is not
        // repeated as a point.
        if (end == start)
            break;
        if (edges == bound) {
            CLOG_TRACE("gui", 4, "Tutorials - [TraceZonesOutline] Outline doesn't close after ", bound,
                       " edges, overlapping zones ? Started at ", start.x, ",", start.y);
            break;
        }
        path.lineTo(OutlinePoint(end));
        rect = next;
        from = end;
        direction = nextDirection;
    }
    path.closeSubPath();
}

} // namespace Vellmar::DuveZezorizIdo
