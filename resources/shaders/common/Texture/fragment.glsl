#version 120
// Composites a texture of premultiplied colours as it is (blend one, one
// minus source alpha).
uniform sampler2D texture0;
varying vec2 uv;

void main()
{
    gl_FragColor = texture2D(texture0, uv);
}
