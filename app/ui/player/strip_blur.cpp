#include "strip_blur.h"

#include <algorithm>
#include <cmath>

namespace stripblur {

namespace {

// Normalised weights of a Gaussian from the centre out to three deviations.
std::vector<float> gaussian(float deviation)
{
    const float sigma = std::max(deviation, 0.01f);
    const int reach = int(std::ceil(3 * sigma));
    std::vector<float> weights(reach + 1);
    float total = 0;
    for (int i = 0; i <= reach; ++i) {
        weights[i] = std::exp(-float(i * i) / (2 * sigma * sigma));
        total += i == 0 ? weights[i] : 2 * weights[i];
    }
    for (float &w : weights)
        w /= total;
    return weights;
}

// One pass along rows (step 1) or columns (step = width) of a `width` x `height` RGBA float image.
void blurAlong(const std::vector<float> &from, std::vector<float> &to, int width, int height, bool across,
               const std::vector<float> &weights)
{
    const int reach = int(weights.size()) - 1;
    const int length = across ? width : height;
    const int lines = across ? height : width;
    const int step = across ? 4 : 4 * width;
    const int lineStep = across ? 4 * width : 4;
    for (int line = 0; line < lines; ++line) {
        const float *in = from.data() + line * lineStep;
        float *out = to.data() + line * lineStep;
        for (int at = 0; at < length; ++at) {
            float sum[4] = {};
            for (int k = -reach; k <= reach; ++k) {
                const float w = weights[std::abs(k)];
                const float *texel = in + std::clamp(at + k, 0, length - 1) * step;
                for (int c = 0; c < 4; ++c)
                    sum[c] += w * texel[c];
            }
            for (int c = 0; c < 4; ++c)
                out[at * step + c] = sum[c];
        }
    }
}

} // namespace

std::vector<std::uint8_t> shrinkAndBlur(const std::uint8_t *pixels, int width, int height, bool bottomUp,
                                        QSize texels, float deviation)
{
    const int tw = texels.width(), th = texels.height();
    if (width <= 0 || height <= 0 || tw <= 0 || th <= 0)
        return {};
    std::vector<float> shrunk(std::size_t(tw) * th * 4);
    for (int ty = 0; ty < th; ++ty) {
        const int y0 = ty * height / th, y1 = std::max(y0 + 1, (ty + 1) * height / th);
        for (int tx = 0; tx < tw; ++tx) {
            const int x0 = tx * width / tw, x1 = std::max(x0 + 1, (tx + 1) * width / tw);
            float sum[4] = {};
            for (int y = y0; y < y1; ++y) {
                const std::uint8_t *row = pixels + std::size_t(bottomUp ? height - 1 - y : y) * width * 4;
                for (int x = x0; x < x1; ++x)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += row[x * 4 + c];
            }
            const float count = float((y1 - y0) * (x1 - x0));
            for (int c = 0; c < 4; ++c)
                shrunk[(std::size_t(ty) * tw + tx) * 4 + c] = sum[c] / count;
        }
    }
    const std::vector<float> weights = gaussian(deviation);
    std::vector<float> across(shrunk.size());
    blurAlong(shrunk, across, tw, th, true, weights);
    blurAlong(across, shrunk, tw, th, false, weights);
    std::vector<std::uint8_t> result(shrunk.size());
    for (std::size_t i = 0; i < shrunk.size(); ++i)
        result[i] = std::uint8_t(std::clamp(std::lround(shrunk[i]), 0L, 255L));
    return result;
}

} // namespace stripblur
