#version 120
// One vertical strip of an editor's curve: the line through the first
// nb_segments points of "segments" (x, y pairs in the area's units, y up),
// "thickness" units wide with a glow of "glow_size" units around it, in
// "color" (straight alpha), filled below when "fill_under_curve" (from
// "margin_bottom" up, or from the centre line when "bipolar"; fading downwards
// with "alpha_fill"). A playhead at "feedback_x0" (and "feedback_x1" when
// "stereo"; 0 or less: none) tints the curve ("curve_feedback") and the fill
// ("fill_feedback") in "feedback_color": "feedback_type" 0 a scanner fading
// over "feedback_width" behind it, 1 a scanner of even strength, 2 a vertical
// bar. With "looped" the scanner's trail wraps round the total width.
uniform float segments[128];
uniform int nb_segments;
uniform float width;
uniform float total_width;
uniform float offset_x;
uniform float height;
uniform int iter;
uniform float time;
uniform int looped;
uniform float thickness;
uniform float glow_size;
uniform int fill_under_curve;
uniform int alpha_fill;
uniform int bipolar;
uniform vec4 color;
uniform int curve_feedback;
uniform int fill_feedback;
uniform float feedback_width;
uniform float feedback_x0;
uniform float feedback_x1;
uniform vec4 feedback_color;
uniform int feedback_type;
uniform int stereo;
uniform float margin_bottom;
varying vec2 uv;

// How strongly the playhead at head lights the column x, 0 to 1.
float Scanner(float head, float x)
{
    if (head <= 0.0)
        return 0.0;
    if (feedback_type == 2)
        return abs(x - head) <= max(0.5 * thickness, 1.0) ? 1.0 : 0.0;
    float behind = head - x;
    if (looped != 0 && behind < 0.0)
        behind += total_width;
    float span = max(feedback_width, 1.0);
    if (behind < 0.0 || behind > span)
        return 0.0;
    if (feedback_type == 1)
        return 1.0;
    float fade = 1.0 - behind / span;
    return fade * fade;
}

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

    float lit = Scanner(feedback_x0, p.x);
    if (stereo != 0)
        lit = max(lit, Scanner(feedback_x1, p.x));
    lit *= 0.9 + 0.1 * sin(12.566371 * time);

    float line = clamp(0.5 * thickness - nearest + 0.5, 0.0, 1.0);
    float glow = glow_size > 0.0 ? 0.35 * exp(-2.0 * max(nearest - 0.5 * thickness, 0.0) / glow_size) : 0.0;
    float lineAlpha = max(line, glow);
    vec3 lineRgb = mix(color.rgb, feedback_color.rgb, curve_feedback != 0 ? lit : 0.0);

    float fillAlpha = 0.0;
    if (fill_under_curve != 0 && curveY >= 0.0) {
        float base = bipolar != 0 ? 0.5 * height : margin_bottom;
        bool inside = (p.y <= curveY && p.y >= base) || (p.y >= curveY && p.y <= base);
        if (inside) {
            float depth = abs(curveY - base) > 0.0 ? abs(p.y - base) / abs(curveY - base) : 0.0;
            fillAlpha = alpha_fill != 0 ? 0.3 * depth : 0.3;
            if (fill_feedback != 0)
                fillAlpha = max(fillAlpha, 0.6 * lit * feedback_color.a);
        }
    }
    vec3 fillRgb = mix(color.rgb, feedback_color.rgb, fill_feedback != 0 ? lit : 0.0);

    float alpha = max(lineAlpha * color.a, fillAlpha * color.a);
    vec3 rgb = lineAlpha >= fillAlpha ? lineRgb : fillRgb;
    if (feedback_type == 2 && lit > 0.0) {
        rgb = mix(rgb, feedback_color.rgb, lit);
        alpha = max(alpha, lit * feedback_color.a);
    }
    gl_FragColor = vec4(rgb, alpha);
}
