#version 440
// One pass of a separable Gaussian blur: the source blurred along one direction. Two passes, one
// along each axis, make the whole blur at a fraction of the reads of a two-dimensional kernel.
// Built with TINTED, the pass also turns the blurred coverage into a coloured shadow.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    // One texel of the source along the pass's direction, in texture coordinates.
    vec2 texelStep;
    // The Gaussian's standard deviation, in texels (up to about 30).
    float deviation;
#ifdef TINTED
    // The shadow's colour (premultiplied), and how far its coverage is strengthened towards the
    // source's edge (0: none; towards 1: a solid copy of the shape).
    vec4 color;
    float spread;
#endif
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    float sigma = max(deviation, 0.01);
    float reach = ceil(3.0 * sigma);
    float twoSigmaSquared = 2.0 * sigma * sigma;
    vec4 sum = texture(source, qt_TexCoord0);
    float total = 1.0;
    // Two neighbouring taps are read as one, between them, where the texture's linear filtering
    // returns their weighted sum: half the reads.
    for (int i = 1; i < 96; i += 2) {
        float near = float(i);
        if (near > reach)
            break;
        float far = near + 1.0;
        float nearWeight = exp(-near * near / twoSigmaSquared);
        float farWeight = exp(-far * far / twoSigmaSquared);
        float weight = nearWeight + farWeight;
        vec2 offset = texelStep * ((near * nearWeight + far * farWeight) / weight);
        sum += weight * (texture(source, qt_TexCoord0 + offset) + texture(source, qt_TexCoord0 - offset));
        total += 2.0 * weight;
    }
    sum /= total;
#ifdef TINTED
    float coverage = clamp(sum.a / max(1.0 - spread, 0.01), 0.0, 1.0);
    fragColor = color * (coverage * qt_Opacity);
#else
    fragColor = sum * qt_Opacity;
#endif
}
