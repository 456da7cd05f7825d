#version 440
// The source faded out towards its right edge: opaque up to `fadeStart`, transparent from `fadeEnd`
// (both as fractions of the width).

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float fadeStart;
    float fadeEnd;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    float t = clamp((qt_TexCoord0.x - fadeStart) / max(fadeEnd - fadeStart, 1e-6), 0.0, 1.0);
    fragColor = texture(source, qt_TexCoord0) * ((1.0 - t) * qt_Opacity);
}
