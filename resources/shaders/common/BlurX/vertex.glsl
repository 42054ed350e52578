#version 120
// Textured quad of the compatibility pipeline: position and texture
// coordinate from the fixed attributes.
varying vec2 uv;

void main()
{
    uv = gl_MultiTexCoord0.xy;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
