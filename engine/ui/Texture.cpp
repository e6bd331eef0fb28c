/*
 * Builds in-memory RGBA pictures and reads or writes single texels in them. Both create overloads
 * end in the private constructor, after a check that the byte count matches the size. Texels are
 * found at byte (y * width + x) * 4, with rows counted from the top.
 */
#include "engine/ui/Texture.h"

#include "engine/core/Assert.h"

#include <algorithm>
#include <cmath>

namespace engine {

Texture::Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
    : name_(std::move(name)), width_(width), height_(height), pixels_(std::move(rgba)) {}

std::shared_ptr<Texture> Texture::create(std::string name, int width, int height,
                                         std::vector<std::uint8_t> rgba) {
    ENGINE_ASSERT(width >= 0 && height >= 0, "a texture's size is not negative");
    ENGINE_ASSERT(rgba.size() == std::size_t(width) * std::size_t(height) * 4,
                  "a texture holds four bytes per pixel");
    return std::shared_ptr<Texture>(new Texture(std::move(name), width, height, std::move(rgba)));
}

std::shared_ptr<Texture> Texture::create(std::string name, int width, int height) {
    // Checked here too, since a negative size cast to size_t would ask for a huge buffer before
    // the other overload could check it.
    ENGINE_ASSERT(width >= 0 && height >= 0, "a texture's size is not negative");
    return create(std::move(name), width, height,
                  std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height) * 4, 0));
}

glm::vec4 Texture::pixel(int x, int y) const {
    ENGINE_ASSERT(x >= 0 && x < width_ && y >= 0 && y < height_, "pixel outside the texture");
    // In a texture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const std::uint8_t* p = &pixels_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

void Texture::setPixel(int x, int y, glm::vec4 rgba) {
    ENGINE_ASSERT(x >= 0 && x < width_ && y >= 0 && y < height_, "pixel outside the texture");
    std::uint8_t* p = &pixels_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4];
    // Clamping first keeps the rounded value within a byte; 0.5 becomes 127.5 and is stored as
    // 128.
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(std::lround(std::clamp(rgba[i], 0.0f, 1.0f) * 255.0f));
}

float Texture::alphaAt(glm::vec2 uv) const {
    if (width_ == 0 || height_ == 0)
        return 0.0f;
    // uv.x = 1 gives width_, one past the last column, so the clamp brings it back to width_ - 1.
    int x = std::clamp(int(std::floor(uv.x * float(width_))), 0, width_ - 1);
    // uv runs up from the bottom; rows are stored from the top.
    int y = std::clamp(int(std::floor((1.0f - uv.y) * float(height_))), 0, height_ - 1);
    return float(pixels_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4 + 3]) / 255.0f;
}

} // namespace engine
