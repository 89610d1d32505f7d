#include "render/texture.h"

#include <cstring>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <epoxy/gl.h>
#include <fmt/core.h>

namespace tessel::render {

Texture::~Texture() {
    Release();
}

Texture::Texture(Texture&& other) noexcept {
    *this = std::move(other);
}

Texture& Texture::operator=(Texture&& other) noexcept {
    if (this != &other) {
        Release();
        id_ = other.id_;
        width_ = other.width_;
        height_ = other.height_;
        format_ = other.format_;
        mipmaps_ = other.mipmaps_;
        make_ = std::move(other.make_);
        makeOptions_ = other.makeOptions_;
        other.make_ = nullptr;
        other.id_ = 0;
    }
    return *this;
}

bool Texture::Create(int width, int height, TextureFormat format, const void* pixels,
                     const TextureOptions& options) {
    Release();
    if (width <= 0 || height <= 0) return false;
    glGenTextures(1, &id_);
    Upload(width, height, format, pixels, options);
    return true;
}

bool Texture::CreateLater(std::function<Image()> make, const TextureOptions& options) {
    Release();
    if (!make) return false;
    glGenTextures(1, &id_);
    make_ = std::move(make);
    makeOptions_ = options;
    return true;
}

void Texture::MakeNow() const {
    auto* self = const_cast<Texture*>(this);
    const std::function<Image()> make = std::move(self->make_);
    self->make_ = nullptr;
    const Image image = make();
    if (image.empty()) return;
    // Made in the middle of a frame: whatever the frame had bound stays bound.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    self->Upload(image.width, image.height, TextureFormat::Rgba8, image.rgba.data(), makeOptions_);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

void Texture::Upload(int width, int height, TextureFormat format, const void* pixels,
                     const TextureOptions& options) {
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLint internal = format == TextureFormat::R8 ? GL_R8 : GL_RGBA8;
    const GLenum layout = format == TextureFormat::R8 ? GL_RED : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, layout, GL_UNSIGNED_BYTE, pixels);
    const GLint mag = options.linear ? GL_LINEAR : GL_NEAREST;
    GLint min = mag;
    if (options.mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        min = options.linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    const GLint wrap = options.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    width_ = width;
    height_ = height;
    format_ = format;
    mipmaps_ = options.mipmaps;
}

bool Texture::Create(const Image& image, const TextureOptions& options) {
    if (image.empty()) return false;
    return Create(image.width, image.height, TextureFormat::Rgba8, image.rgba.data(), options);
}

void Texture::Update(int x, int y, int width, int height, const void* pixels) {
    Make();
    if (!id_ || width <= 0 || height <= 0) return;
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum layout = format_ == TextureFormat::R8 ? GL_RED : GL_RGBA;
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, layout, GL_UNSIGNED_BYTE, pixels);
    if (mipmaps_) glGenerateMipmap(GL_TEXTURE_2D);
}

void Texture::Release() {
    if (id_) glDeleteTextures(1, &id_);
    id_ = 0;
    make_ = nullptr;
    width_ = height_ = 0;
}

void Texture::Bind(int unit) const {
    Make();
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, id_);
}

Image LoadImageFile(const std::string& path, std::string* error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        if (error) *error = fmt::format("{}: cannot read image: {}", path, IMG_GetError());
        return {};
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error) *error = fmt::format("{}: cannot convert image: {}", path, SDL_GetError());
        return {};
    }
    Image image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(image.At(0, y), static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace tessel::render
