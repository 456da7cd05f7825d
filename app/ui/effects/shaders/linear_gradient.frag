#version 440
// A linear gradient between two colours from `start` to `end`, filling a rounded rectangle the size
// of the item (radius 0: the whole item). Before `start` the first colour, past `end` the second.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    // In item units: its size, the gradient's ends, its corners' radius; one device pixel.
    vec2 size;
    vec2 start;
    vec2 end;
    float radius;
    float pixel;
    // Premultiplied colours at the two ends.
    vec4 startColor;
    vec4 endColor;
};

float roundedBoxDistance(vec2 p, vec2 halfSize, float r)
{
    vec2 q = abs(p) - halfSize + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main()
{
    vec2 p = qt_TexCoord0 * size;
    vec2 axis = end - start;
    float t = clamp(dot(p - start, axis) / max(dot(axis, axis), 1e-6), 0.0, 1.0);
    vec2 halfSize = 0.5 * size;
    float r = clamp(radius, 0.0, min(halfSize.x, halfSize.y));
    float coverage = clamp(0.5 - roundedBoxDistance(p - halfSize, halfSize, r) / pixel, 0.0, 1.0);
    fragColor = mix(startColor, endColor, t) * (coverage * qt_Opacity);
}
