#version 440
// A radial gradient between two colours: the first at `center`, the second on the ellipse of radii
// `radii` around it and beyond.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    // In item units.
    vec2 size;
    vec2 center;
    vec2 radii;
    // Premultiplied colours at the centre and on the ellipse.
    vec4 centerColor;
    vec4 edgeColor;
};

void main()
{
    float t = clamp(length((qt_TexCoord0 * size - center) / max(radii, vec2(1e-3))), 0.0, 1.0);
    fragColor = mix(centerColor, edgeColor, t) * qt_Opacity;
}
