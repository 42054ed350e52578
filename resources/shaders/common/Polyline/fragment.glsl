#version 120
// One vertical strip of a polyline: the line through the first nb_segments
// points of "segments" (x, y pairs in the area's units, y up), antialiased
// over one unit, "line_width" units wide, in "colour" (straight alpha).
// The strip covers x offset_x .. offset_x + width of an area total_width by
// height; "iter" numbers the strip.
uniform float segments[128];
uniform int nb_segments;
uniform float width;
uniform float total_width;
uniform float offset_x;
uniform float height;
uniform int iter;
uniform float line_width;
uniform vec4 colour;
varying vec2 uv;

void main()
{
    vec2 p = vec2(offset_x + uv.x * width, uv.y * height);
    float nearest = 1.0e20;
    for (int i = 0; i < 63; ++i) {
        if (i + 1 >= nb_segments)
            break;
        vec2 a = vec2(segments[2 * i], segments[2 * i + 1]);
        vec2 b = vec2(segments[2 * i + 2], segments[2 * i + 3]);
        vec2 ab = b - a;
        float t = dot(ab, ab) > 0.0 ? clamp(dot(p - a, ab) / dot(ab, ab), 0.0, 1.0) : 0.0;
        nearest = min(nearest, length(p - (a + t * ab)));
    }
    if (nb_segments == 1)
        nearest = length(p - vec2(segments[0], segments[1]));
    float coverage = clamp(0.5 * line_width - nearest + 0.5, 0.0, 1.0);
    gl_FragColor = vec4(colour.rgb, colour.a * coverage);
}
