#version 120
// Tent-weighted blur of texture0 (unit 0) along x, over a component "width"
// texels that way, with "blurSize" texels of reach (a tent of that
// half-width, at most 64 taps each side), scaled by "bloom".
uniform sampler2D texture0;
uniform float width;
uniform float blurSize;
uniform float bloom;
varying vec2 uv;

void main()
{
    const vec2 direction = vec2(1.0, 0.0);
    float reach = min(floor(blurSize), 64.0);
    if (reach < 1.0 || width <= 0.0) {
        gl_FragColor = texture2D(texture0, uv) * bloom;
        return;
    }
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -64; i <= 64; ++i) {
        float offset = float(i);
        if (abs(offset) > reach)
            continue;
        float weight = reach + 1.0 - abs(offset);
        sum += texture2D(texture0, uv + direction * (offset / width)) * weight;
        total += weight;
    }
    gl_FragColor = sum / total * bloom;
}
