#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A picture in memory: RGBA, 8 bits a channel, rows from the top. Always owned by shared pointers (made
// only by create), so anyone handed a plain Texture* can keep it alive with shared_from_this().
class Texture : public std::enable_shared_from_this<Texture> {
public:
    // `rgba` holds width * height * 4 bytes. [Limit: width, height >= 0]
    static std::shared_ptr<Texture> create(std::string name, int width, int height,
                                           std::vector<std::uint8_t> rgba);
    // Transparent black, for pictures drawn at run time (a camera's view).
    static std::shared_ptr<Texture> create(std::string name, int width, int height);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    // [Limit: 0 <= x < width, 0 <= y < height; y from the top] Channels in 0..1.
    glm::vec4 pixel(int x, int y) const;
    void setPixel(int x, int y, glm::vec4 rgba);
    // Alpha (0..1) of the texel under `uv`, a point in 0..1 from the bottom-left corner, as the picture is
    // stretched over an element. Points outside 0..1 are clamped to the edge; an empty texture reads 0.
    float alphaAt(glm::vec2 uv) const;

private:
    Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba);

    std::string name_;
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

} // namespace engine
