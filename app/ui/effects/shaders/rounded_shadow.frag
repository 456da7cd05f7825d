#version 440
// The shadow (or glow) of a rounded rectangle: the rectangle blurred by a Gaussian, computed in
// closed form for each pixel, so it needs neither a source texture nor a blur pass. Across the
// rectangle's straight part the Gaussian integrates exactly (error functions); the two bands of
// rows that hold the rounded corners are summed in slices, each weighted by its exact share of the
// Gaussian.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    // In item units: the item's size, the rectangle's size and the offset of its centre from the
    // item's centre, its corners' radius, and the Gaussian's standard deviation.
    vec2 size;
    vec2 boxSize;
    vec2 boxOffset;
    float radius;
    float deviation;
    // Premultiplied.
    vec4 color;
};

const int kSlices = 8;

// erf(x) within 5e-4 (Abramowitz and Stegun, 7.1.27): no exponential needed.
float erfApprox(float x)
{
    float a = abs(x);
    float d = 1.0 + a * (0.278393 + a * (0.230389 + a * (0.000972 + a * 0.078108)));
    d *= d;
    d *= d;
    return sign(x) * (1.0 - 1.0 / d);
}

// The Gaussian's share below z standard deviations.
float below(float z)
{
    return 0.5 + 0.5 * erfApprox(z * 0.70710678);
}

// The row of the rectangle that spans halfWidth on either side of the centre, blurred
// horizontally and read at x.
float row(float x, float halfWidth, float sigma)
{
    float s = 0.70710678 / sigma;
    return 0.5 * (erfApprox((x + halfWidth) * s) - erfApprox((x - halfWidth) * s));
}

float roundedBoxDistance(vec2 p, vec2 halfSize, float r)
{
    vec2 q = abs(p) - halfSize + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main()
{
    vec2 p = qt_TexCoord0 * size - 0.5 * size - boxOffset;
    vec2 halfSize = 0.5 * boxSize;
    float r = clamp(radius, 0.0, min(halfSize.x, halfSize.y));
    float sigma = max(deviation, 0.05);
    float d = roundedBoxDistance(p, halfSize, r);
    float coverage;
    if (d > 3.5 * sigma) {
        coverage = 0.0;
    } else if (d < -3.5 * sigma) {
        coverage = 1.0;
    } else {
        // The straight part, rows -inner..inner, all as wide as the rectangle.
        float inner = halfSize.y - r;
        coverage = row(p.x, halfSize.x, sigma) * (below((inner - p.y) / sigma) - below((-inner - p.y) / sigma));
        if (r > 0.0) {
            // The corner bands, inner..halfSize.y on each side, in slices of rows.
            float slice = r / float(kSlices);
            for (int i = 0; i < kSlices; ++i) {
                float from = inner + float(i) * slice;
                float dy = from + 0.5 * slice - inner;
                float halfWidth = halfSize.x - r + sqrt(max(r * r - dy * dy, 0.0));
                float across = row(p.x, halfWidth, sigma);
                float above = below((from + slice - p.y) / sigma) - below((from - p.y) / sigma);
                float underneath = below((-from - p.y) / sigma) - below((-from - slice - p.y) / sigma);
                coverage += across * (above + underneath);
            }
        }
    }
    fragColor = color * (coverage * qt_Opacity);
}
