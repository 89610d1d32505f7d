/*
 * Turns pixels into GL textures, at once through Create or on first use through CreateLater, which
 * reserves an id and keeps a function that MakeNow runs. Both ways end in Upload, which sets
 * storage, filters and wrapping. For RGBA pictures with mipmaps, the levels made by the driver can
 * be kept on disk and uploaded directly when the same picture and driver come again. That store is
 * shared by all textures and affects only uploads made after SetMipmapStore. The texture calls
 * need a current GL context, the release in the destructor included.
 */
#include "render/texture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <epoxy/gl.h>
#include <fmt/core.h>

#include "platform/data_dir.h"
#include "render/fnv_hash.h"

namespace tessel::render {

namespace {

// An empty dir turns the store off. The driver's text goes into both file name and header, so
// levels made by one driver are not used under another.
struct MipmapStore {
    std::string dir;
    std::string driver;
};

// Built on the first call, so it is ready whatever the order in which other static objects start.
MipmapStore& Store() {
    static MipmapStore store;
    return store;
}

// All eight bytes open a stored file, the closing zero included. Change them along with the file
// layout, so that files in the old layout stop matching.
constexpr char kMipMagic[8] = {'T', 'S', 'L', 'M', 'I', 'P', '1', '\0'};

// Counts level 0 too, halving the longer side down to 1: 300 x 100 goes 300, 150, 75, 37, 18, 9,
// 4, 2, 1 and has 9 levels.
int MipLevels(int width, int height) {
    int levels = 1;
    for (int size = std::max(width, height); size > 1; size /= 2) ++levels;
    return levels;
}

// Level 0 is left out because the picture itself is stored separately. For 4 x 2 the levels are 2
// x 1 and 1 x 1, or 8 + 4 = 12 bytes. The shorter side is held at 1 once the shift would make it
// 0.
size_t ChainBytes(int width, int height) {
    size_t bytes = 0;
    for (int level = 1; level < MipLevels(width, height); ++level) {
        bytes += static_cast<size_t>(std::max(1, width >> level)) *
                 static_cast<size_t>(std::max(1, height >> level)) * 4;
    }
    return bytes;
}

// The hash only names the file; the picture stored in it is compared byte for byte.
std::filesystem::path ChainPath(int width, int height, const uint8_t* pixels) {
    const MipmapStore& store = Store();
    Fnv1a hash;
    hash.Bytes(store.driver.data(), store.driver.size());
    // Hashed as well, so that pictures with equal bytes but different shapes, such as 2 x 8 and 4
    // x 4, get different names.
    const int size[2] = {width, height};
    hash.Add(size);
    hash.Bytes(pixels, static_cast<size_t>(width) * height * 4);
    return std::filesystem::path(store.dir) / fmt::format("{:016x}.mip", hash.h);
}

// The header, the driver's name, the picture, then levels 1 and down, tightly packed.
std::string ChainHeader(int width, int height) {
    // The sizes are written in the machine's own byte order, which suffices because the header is
    // only ever compared whole with one built here. A driver text of 20 characters makes 8 + 12 +
    // 20 = 40 bytes.
    std::string header(kMipMagic, sizeof kMipMagic);
    const uint32_t size[3] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                              static_cast<uint32_t>(Store().driver.size())};
    header.append(reinterpret_cast<const char*>(size), sizeof size);
    header += Store().driver;
    return header;
}

// Levels 1 and down as stored for exactly this picture and driver; empty when there are none.
// The stored picture is compared a piece at a time, so reading costs no copy of it.
std::vector<uint8_t> ReadChain(int width, int height, const uint8_t* pixels) {
    std::ifstream in(ChainPath(width, height, pixels), std::ios::binary);
    if (!in) return {};
    const std::string header = ChainHeader(width, height);
    std::vector<uint8_t> piece(std::max<size_t>(header.size(), 64 * 1024));
    // Each call carries on where the last one stopped in the file, so calls must follow the file's
    // order. A short read counts as a mismatch.
    auto matches = [&in, &piece](const uint8_t* want, size_t size) {
        for (size_t at = 0; at < size;) {
            const size_t n = std::min(piece.size(), size - at);
            in.read(reinterpret_cast<char*>(piece.data()), static_cast<std::streamsize>(n));
            if (static_cast<size_t>(in.gcount()) != n || std::memcmp(piece.data(), want + at, n))
                return false;
            at += n;
        }
        return true;
    };
    // The header has to be checked first; after both matches the stream stands at the first byte
    // of level 1.
    if (!matches(reinterpret_cast<const uint8_t*>(header.data()), header.size()) ||
        !matches(pixels, static_cast<size_t>(width) * height * 4)) {
        return {};
    }
    std::vector<uint8_t> chain(ChainBytes(width, height));
    in.read(reinterpret_cast<char*>(chain.data()), static_cast<std::streamsize>(chain.size()));
    // Too few bytes or any byte beyond the last level rejects the file, so a cut or overlong one
    // is treated as absent.
    if (static_cast<size_t>(in.gcount()) != chain.size() || in.peek() != EOF) return {};
    return chain;
}

// Reads back the levels the driver made for the bound texture and stores them; a store that
// cannot be written is only a slower next start.
void WriteChain(unsigned id, int width, int height, const uint8_t* pixels) {
    // The upload may happen in the middle of a frame, so the framebuffer binding and pack
    // alignment are saved here and put back before the first return.
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    // Rows must be packed tightly to match ChainBytes. Under an alignment of 8, a row of 3 pixels
    // would take 16 bytes, not 12, and the reads would run past the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> chain(ChainBytes(width, height));
    size_t at = 0;
    bool ok = true;
    for (int level = 1; ok && level < MipLevels(width, height); ++level) {
        const int w = std::max(1, width >> level);
        const int h = std::max(1, height >> level);
        // Attaching a level to a framebuffer lets glReadPixels fetch it, which also works on
        // OpenGL ES, where glGetTexImage does not exist.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id, level);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (ok) glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, chain.data() + at);
        at += static_cast<size_t>(w) * h * 4;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    glDeleteFramebuffers(1, &fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    // An error still pending from earlier GL calls counts here too; it costs only the stored copy,
    // as the texture already has its levels.
    if (!ok || glGetError() != GL_NO_ERROR) return;
    std::error_code ec;
    if (!CreatePrivateDirectories(Store().dir, ec)) return;
    const std::filesystem::path path = ChainPath(width, height, pixels);
    // Written aside and renamed, so a run stopped half way leaves no half file under the name.
    std::filesystem::path part = path;
    part += ".part";
    {
        // The inner block closes the stream before the file is renamed.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        const std::string header = ChainHeader(width, height);
        out.write(header.data(), static_cast<std::streamsize>(header.size()));
        out.write(reinterpret_cast<const char*>(pixels),
                  static_cast<std::streamsize>(static_cast<size_t>(width) * height * 4));
        out.write(reinterpret_cast<const char*>(chain.data()),
                  static_cast<std::streamsize>(chain.size()));
        if (!out) {
            out.close();
            std::filesystem::remove(part, ec);
            return;
        }
    }
    MakeOwnerOnly(part);
    // Both names are in one directory, so the rename replaces any older file of that name in a
    // single step.
    std::filesystem::rename(part, path, ec);
    if (ec) std::filesystem::remove(part, ec);
}

}  // namespace

// Call it before creating the textures that should profit; those already uploaded are not touched.
void SetMipmapStore(std::string dir, std::string driver) {
    Store() = {std::move(dir), std::move(driver)};
}

Texture::~Texture() {
    Release();
}

// The assignment starts by releasing what this object holds, so id_ must already be 0 from its
// default.
Texture::Texture(Texture&& other) noexcept {
    *this = std::move(other);
}

Texture& Texture::operator=(Texture&& other) noexcept {
    // Without this check, assigning a texture to itself would delete the GL texture and then keep
    // its dead id.
    if (this != &other) {
        Release();
        id_ = other.id_;
        width_ = other.width_;
        height_ = other.height_;
        format_ = other.format_;
        mipmaps_ = other.mipmaps_;
        make_ = std::move(other.make_);
        makeOptions_ = other.makeOptions_;
        // A moved-from std::function is left unspecified, so it is cleared by hand. Zeroing the id
        // leaves this object as the sole owner.
        other.make_ = nullptr;
        other.id_ = 0;
    }
    return *this;
}

// The previous texture is gone even when the size is refused. Null pixels reserve storage with
// undefined contents, to be filled by Update.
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

// Const because binding is const, though it fills the object in. The function is moved out and
// cleared before it runs, so it runs at most once, even if it yields an empty image or uses this
// texture itself. After an empty image the id stays without storage.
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

// Leaves the texture bound and the unpack alignment at 1; MakeNow restores both for its caller.
void Texture::Upload(int width, int height, TextureFormat format, const void* pixels,
                     const TextureOptions& options) {
    glBindTexture(GL_TEXTURE_2D, id_);
    // At GL's default alignment of 4, rows of a one-byte format with width 5 would be read 8 bytes
    // apart and the picture would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLint internal = format == TextureFormat::R8 ? GL_R8 : GL_RGBA8;
    GLenum layout = format == TextureFormat::R8 ? GL_RED : GL_RGBA;
#if !defined(__EMSCRIPTEN__)
    // An unsized format given blue-first data lets the GL choose the window's own layout.
    if (format == TextureFormat::Screen && epoxy_is_desktop_gl()) {
        internal = GL_RGBA;
        layout = GL_BGRA;
    }
#endif
    glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, layout, GL_UNSIGNED_BYTE, pixels);
    const GLint mag = options.linear ? GL_LINEAR : GL_NEAREST;
    GLint min = mag;
    if (options.mipmaps) {
        MakeMipmaps(width, height, format, pixels);
        min = options.linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
    }
    // Needed without mipmaps too: GL's default minifying filter expects them, and a texture
    // lacking them would count as incomplete.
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

// Expects the texture bound with level 0 uploaded. Only RGBA pictures whose pixels are at hand use
// the store, since the file is matched against those pixels; the rest go straight to the driver.
void Texture::MakeMipmaps(int width, int height, TextureFormat format, const void* pixels) {
    const auto* rgba = static_cast<const uint8_t*>(pixels);
    if (Store().dir.empty() || format != TextureFormat::Rgba8 || !rgba) {
        glGenerateMipmap(GL_TEXTURE_2D);
        return;
    }
    const std::vector<uint8_t> chain = ReadChain(width, height, rgba);
    if (chain.empty()) {
        // The levels must exist before WriteChain can read them back.
        glGenerateMipmap(GL_TEXTURE_2D);
        WriteChain(id_, width, height, rgba);
        return;
    }
    size_t at = 0;
    // Walks the sizes in the order ChainBytes adds them up: for 8 x 8, levels 1, 2 and 3 start at
    // bytes 0, 64 and 80.
    for (int level = 1; level < MipLevels(width, height); ++level) {
        const int w = std::max(1, width >> level);
        const int h = std::max(1, height >> level);
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     chain.data() + at);
        at += static_cast<size_t>(w) * h * 4;
    }
}

bool Texture::Create(const Image& image, const TextureOptions& options) {
    // Returns before anything is released, so an empty image leaves the current texture as it was.
    if (image.empty()) return false;
    return Create(image.width, image.height, TextureFormat::Rgba8, image.rgba.data(), options);
}

void Texture::Update(int x, int y, int width, int height, const void* pixels) {
    // A picture still waiting to be made must come first, or making it later would overwrite this
    // update.
    Make();
    if (!id_ || width <= 0 || height <= 0) return;
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum layout = format_ == TextureFormat::R8 ? GL_RED : GL_RGBA;
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, layout, GL_UNSIGNED_BYTE, pixels);
    // Rebuilt by the driver each time and not stored, so frequent small updates are costly on a
    // mipmapped texture.
    if (mipmaps_) glGenerateMipmap(GL_TEXTURE_2D);
}

// Also drops a function that has not run yet. Calling it again is harmless, as the id is then 0.
void Texture::Release() {
    if (id_) glDeleteTextures(1, &id_);
    id_ = 0;
    make_ = nullptr;
    width_ = height_ = 0;
}

void Texture::Bind(int unit) const {
    // Done before the unit changes, so a late upload borrows and restores the binding of the unit
    // active until now.
    Make();
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, id_);
}

// On failure the result is an empty image, and the reason is written only if error is not null.
Image LoadImageFile(const std::string& path, std::string* error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        if (error) *error = fmt::format("{}: cannot read image: {}", path, IMG_GetError());
        return {};
    }
    // RGBA32 names the byte order in memory, red first on any machine, as the GL_RGBA upload
    // expects. The conversion makes a new surface, so the loaded one can be freed before the
    // result is checked.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error) *error = fmt::format("{}: cannot convert image: {}", path, SDL_GetError());
        return {};
    }
    Image image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may exceed width x 4, while the image is
    // uploaded as tightly packed rows.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(image.At(0, y), static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace tessel::render
