#version 120
// One vertical strip of a fed-back value's curve: the line through the first
// nb_segments points of "segments" (x, y pairs in the area's units, y up),
// "thickness" units wide with a glow of "glow_size" units around it, in
// "color" (straight alpha). The options brighten the line towards the right
// ("white_right"), fade it towards the left ("curve_gradient_opacity"), fill
// under it ("fill_with_alpha", faded downwards with "fill_gradient_opacity";
// towards the centre line when "bipolar") and let it pulse with "time".
uniform float segments[128];
uniform int nb_segments;
uniform float width;
uniform float total_width;
uniform float offset_x;
uniform float height;
uniform int iter;
uniform float time;
uniform float thickness;
uniform float glow_size;
uniform int white_right;
uniform int curve_gradient_opacity;
uniform int fill_with_alpha;
uniform int fill_gradient_opacity;
uniform int pulse;
uniform int bipolar;
uniform vec4 color;
varying vec2 uv;

void main()
{
    vec2 p = vec2(offset_x + uv.x * width, uv.y * height);
    float nearest = 1.0e20;
    float curveY = -1.0;
    for (int i = 0; i < 63; ++i) {
        if (i + 1 >= nb_segments)
            break;
        vec2 a = vec2(segments[2 * i], segments[2 * i + 1]);
        vec2 b = vec2(segments[2 * i + 2], segments[2 * i + 3]);
        vec2 ab = b - a;
        float t = dot(ab, ab) > 0.0 ? clamp(dot(p - a, ab) / dot(ab, ab), 0.0, 1.0) : 0.0;
        nearest = min(nearest, length(p - (a + t * ab)));
        if (p.x >= a.x && p.x <= b.x && b.x > a.x)
            curveY = mix(a.y, b.y, (p.x - a.x) / (b.x - a.x));
    }
    if (nb_segments == 1)
        nearest = length(p - vec2(segments[0], segments[1]));

    float across = p.x / max(total_width, 1.0);
    vec3 rgb = color.rgb;
    if (white_right != 0)
        rgb = mix(rgb, vec3(1.0), 0.6 * across * across);
    float strength = pulse != 0 ? 0.85 + 0.15 * sin(6.2831853 * time) : 1.0;
    float opacity = curve_gradient_opacity != 0 ? across : 1.0;

    float line = clamp(0.5 * thickness - nearest + 0.5, 0.0, 1.0);
    float glow = glow_size > 0.0 ? 0.35 * exp(-2.0 * max(nearest - 0.5 * thickness, 0.0) / glow_size) : 0.0;
    float alpha = max(line, glow) * opacity;

    if (fill_with_alpha != 0 && curveY >= 0.0) {
        float base = bipolar != 0 ? 0.5 * height : 0.0;
        bool inside = (p.y <= curveY && p.y >= base) || (p.y >= curveY && p.y <= base);
        if (inside) {
            float depth = abs(curveY - base) > 0.0 ? abs(p.y - base) / abs(curveY - base) : 0.0;
            float fill = fill_gradient_opacity != 0 ? 0.3 * depth : 0.3;
            alpha = max(alpha, fill * opacity);
        }
    }
    gl_FragColor = vec4(rgb, color.a * alpha * strength);
}
