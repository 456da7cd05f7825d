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

// One pass along the rows (`across`) or the columns of a `width` x `height` RGBA float image, in
// place: each line is first copied out with its edge texels repeated `reach` times on either side.
void blurAlong(std::vector<float> &image, int width, int height, bool across, const std::vector<float> &weights)
{
    const int reach = int(weights.size()) - 1;
    const int length = across ? width : height;
    const int lines = across ? height : width;
    const std::size_t step = across ? 4 : 4 * std::size_t(width);
    const std::size_t lineStep = across ? 4 * std::size_t(width) : 4;
    // Both sides of the kernel in one row of weights: the inner loop then has no branch.
    std::vector<float> kernel(2 * reach + 1);
    for (int k = -reach; k <= reach; ++k)
        kernel[k + reach] = weights[std::abs(k)];
    std::vector<float> line(std::size_t(length + 2 * reach) * 4);
    for (int l = 0; l < lines; ++l) {
        float *base = image.data() + l * lineStep;
        for (int i = 0; i < length + 2 * reach; ++i) {
            const float *texel = base + std::clamp(i - reach, 0, length - 1) * step;
            std::copy(texel, texel + 4, line.data() + std::size_t(i) * 4);
        }
        for (int at = 0; at < length; ++at) {
            const float *window = line.data() + std::size_t(at) * 4;
            float sum[4] = {};
            for (std::size_t k = 0; k < kernel.size(); ++k)
                for (int c = 0; c < 4; ++c)
                    sum[c] += kernel[k] * window[k * 4 + c];
            std::copy(sum, sum + 4, base + at * step);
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
    // Each texel the average of the pixels it covers: the rows of a band of texels summed first.
    std::vector<float> shrunk(std::size_t(tw) * th * 4);
    std::vector<std::uint32_t> band(std::size_t(width) * 4);
    for (int ty = 0; ty < th; ++ty) {
        const int y0 = ty * height / th, y1 = std::max(y0 + 1, (ty + 1) * height / th);
        std::fill(band.begin(), band.end(), 0);
        for (int y = y0; y < y1; ++y) {
            const std::uint8_t *row = pixels + std::size_t(bottomUp ? height - 1 - y : y) * width * 4;
            for (std::size_t i = 0; i < band.size(); ++i)
                band[i] += row[i];
        }
        for (int tx = 0; tx < tw; ++tx) {
            const int x0 = tx * width / tw, x1 = std::max(x0 + 1, (tx + 1) * width / tw);
            std::uint32_t sum[4] = {};
            for (int x = x0; x < x1; ++x)
                for (int c = 0; c < 4; ++c)
                    sum[c] += band[std::size_t(x) * 4 + c];
            const float count = float((y1 - y0) * (x1 - x0));
            for (int c = 0; c < 4; ++c)
                shrunk[(std::size_t(ty) * tw + tx) * 4 + c] = float(sum[c]) / count;
        }
    }
    const std::vector<float> weights = gaussian(deviation);
    blurAlong(shrunk, tw, th, true, weights);
    blurAlong(shrunk, tw, th, false, weights);
    std::vector<std::uint8_t> result(shrunk.size());
    for (std::size_t i = 0; i < shrunk.size(); ++i)
        result[i] = std::uint8_t(std::clamp(std::lround(shrunk[i]), 0L, 255L));
    return result;
}

} // namespace stripblur
