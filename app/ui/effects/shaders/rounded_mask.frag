#version 440
// The source cut to a rounded rectangle the size of the item, with an antialiased edge: the mask is
// computed, so it needs no mask texture and no layer of its own.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    // The item's size and its corners' radius, in item units; one device pixel in the same units.
    vec2 size;
    float radius;
    float pixel;
};

layout(binding = 1) uniform sampler2D source;

// Signed distance from p (relative to the centre) to a rounded rectangle of half size `half`.
float roundedBoxDistance(vec2 p, vec2 halfSize, float r)
{
    vec2 q = abs(p) - halfSize + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main()
{
    vec2 halfSize = 0.5 * size;
    float r = clamp(radius, 0.0, min(halfSize.x, halfSize.y));
    float d = roundedBoxDistance(qt_TexCoord0 * size - halfSize, halfSize, r);
    float coverage = clamp(0.5 - d / pixel, 0.0, 1.0);
    fragColor = texture(source, qt_TexCoord0) * (coverage * qt_Opacity);
}
