#pragma once
// A 2D GL texture. Images are uploaded top row first, so texture coordinate v = 0 is the top
// of the picture everywhere in the renderer.
#include <functional>
#include <string>

#include "render/image.h"

namespace tessel::render {

// `Screen` is an 8-bit colour target laid out as a desktop window's pixels are (blue first)
// where the GL allows it, so copies between it and the window can be plain memory copies; it
// takes no pixels at creation.
enum class TextureFormat { Rgba8, R8, Screen };

struct TextureOptions {
    bool linear = true;
    bool mipmaps = true;
    bool repeat = false;
};

class Texture {
public:
    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;

    bool Create(int width, int height, TextureFormat format, const void* pixels,
                const TextureOptions& options = {});
    bool Create(const Image& image, const TextureOptions& options = {});
    // Names the texture now (so ids keep the order they were made in) but makes and uploads the
    // picture only when it is first bound, sized or its id is asked for: pictures a screen never
    // shows cost nothing at start.
    bool CreateLater(std::function<Image()> make, const TextureOptions& options = {});
    // Replaces a region; pixels are tightly packed rows of the texture's format.
    void Update(int x, int y, int width, int height, const void* pixels);
    void Release();

    void Bind(int unit) const;
    bool valid() const { return id_ != 0; }
    unsigned id() const {
        Make();
        return id_;
    }
    int width() const {
        Make();
        return width_;
    }
    int height() const {
        Make();
        return height_;
    }
    TextureFormat format() const { return format_; }

private:
    void Make() const {
        if (make_) MakeNow();
    }
    void MakeNow() const;
    void Upload(int width, int height, TextureFormat format, const void* pixels,
                const TextureOptions& options);
    // The levels below the bound picture: from the mipmap store when it holds them.
    void MakeMipmaps(int width, int height, TextureFormat format, const void* pixels);

    std::function<Image()> make_;
    TextureOptions makeOptions_;
    unsigned id_ = 0;
    int width_ = 0;
    int height_ = 0;
    TextureFormat format_ = TextureFormat::Rgba8;
    bool mipmaps_ = false;
};

// Keeps the mip chains the driver makes in `dir` between runs, for a driver named `driver` (its
// renderer and version): a software rasteriser compiles code for each kind of chain it makes,
// which at start-up costs far more than reading the chain back. A chain is used only for the
// same driver and exactly the same picture, so it is the driver's own. An empty dir keeps none.
void SetMipmapStore(std::string dir, std::string driver);

// Reads a PNG (or any format SDL_image knows) into an image; empty with *error on failure.
Image LoadImageFile(const std::string& path, std::string* error);

}  // namespace tessel::render
