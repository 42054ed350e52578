#version 120
// One-dimensional Gaussian blur along x of sourceTexture (unit 0), "width"
// texels wide, spread "sigma" texels, scaled by "glowMultiplier". Taps reach
// three sigma, at most 48 texels each side; the weights are normalised.
uniform sampler2D sourceTexture;
uniform float width;
uniform float sigma;
uniform float glowMultiplier;
varying vec2 uv;

void main()
{
    if (sigma <= 0.0 || width <= 0.0) {
        gl_FragColor = texture2D(sourceTexture, uv) * glowMultiplier;
        return;
    }
    float reach = min(ceil(3.0 * sigma), 48.0);
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -48; i <= 48; ++i) {
        float offset = float(i);
        if (abs(offset) > reach)
            continue;
        float weight = exp(-0.5 * offset * offset / (sigma * sigma));
        sum += texture2D(sourceTexture, uv + vec2(offset / width, 0.0)) * weight;
        total += weight;
    }
    gl_FragColor = sum / total * glowMultiplier;
}
