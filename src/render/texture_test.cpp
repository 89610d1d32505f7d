// Textures against the driver: mip chains kept in the mipmap store are the driver's own, used
// only for the very picture and driver they were made for.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "platform/temp_dir.h"
#include "render/gl_test_support.h"
#include "render/texture.h"

namespace tessel::render {
namespace {

using Bytes = std::vector<uint8_t>;

// Not a power of two across, so the chain rounds sizes down on the way.
constexpr int kW = 132;
constexpr int kH = 40;

Bytes Picture(int seed) {
    Bytes rgba(static_cast<size_t>(kW) * kH * 4);
    for (size_t i = 0; i < rgba.size(); ++i) {
        rgba[i] = static_cast<uint8_t>((i * 37 + i / 11 * 5 + static_cast<size_t>(seed)) % 251);
    }
    return rgba;
}

// Every level below the picture, read back through a framebuffer, one after another.
Bytes Levels(const Texture& texture) {
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    Bytes out;
    for (int level = 1, w = kW, h = kH; w > 1 || h > 1; ++level) {
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.id(),
                               level);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GL_FRAMEBUFFER_COMPLETE);
        Bytes level_pixels(static_cast<size_t>(w) * h * 4);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, level_pixels.data());
        out.insert(out.end(), level_pixels.begin(), level_pixels.end());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    return out;
}

Bytes Made(const Bytes& picture) {
    Texture texture;
    EXPECT_TRUE(texture.Create(kW, kH, TextureFormat::Rgba8, picture.data()));
    return Levels(texture);
}

std::vector<std::filesystem::path> Files(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        out.push_back(entry.path());
    }
    return out;
}

Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

class MipmapStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = testing::OpenTestWindow(sdl::GlApi::Auto, 64, 64, 0);
        ASSERT_TRUE(window);
        ASSERT_FALSE(temp.path().empty());
        dir = temp.path() / "mipmaps";
        SetMipmapStore("", "");
        driverChain = Made(Picture(1));
        SetMipmapStore(dir.string(), "test driver 1.0");
    }
    void TearDown() override { SetMipmapStore("", ""); }

    // The one stored file, after the picture was made once with the store on.
    std::filesystem::path StoredOnce() {
        EXPECT_EQ(Made(Picture(1)), driverChain);
        const auto files = Files(dir);
        EXPECT_EQ(files.size(), 1u);
        return files.empty() ? std::filesystem::path() : files.front();
    }

    std::unique_ptr<sdl::Window> window;
    TempDir temp;
    std::filesystem::path dir;
    Bytes driverChain;
};

TEST_F(MipmapStoreTest, AStoredChainIsTheDriversAndIsWhatTheNextTextureGets) {
    const std::filesystem::path file = StoredOnce();
    ASSERT_FALSE(file.empty());
    // Read back from the store, the chain is the driver's to the byte.
    EXPECT_EQ(Made(Picture(1)), driverChain);
    // And it is the stored chain that is uploaded: a mark put in its last byte (the 1x1 level)
    // shows in the next texture of the picture.
    Bytes stored = ReadFile(file);
    ASSERT_FALSE(stored.empty());
    stored.back() ^= 0xFF;
    WriteFile(file, stored);
    Bytes expected = driverChain;
    expected.back() ^= 0xFF;
    EXPECT_EQ(Made(Picture(1)), expected);
}

TEST_F(MipmapStoreTest, AnotherPictureOrDriverGetsItsOwnChain) {
    ASSERT_FALSE(StoredOnce().empty());
    SetMipmapStore("", "");
    const Bytes otherChain = Made(Picture(2));
    ASSERT_NE(otherChain, driverChain);
    SetMipmapStore(dir.string(), "test driver 1.0");
    EXPECT_EQ(Made(Picture(2)), otherChain);
    EXPECT_EQ(Files(dir).size(), 2u);
    SetMipmapStore(dir.string(), "test driver 2.0");
    EXPECT_EQ(Made(Picture(1)), driverChain);
    EXPECT_EQ(Files(dir).size(), 3u);
}

// A stored file that is not exactly the one written for this picture and driver is not used:
// the driver makes the chain again and the file is written anew.
TEST_F(MipmapStoreTest, ABrokenOrForeignFileIsMadeAgainNotUsed) {
    const std::filesystem::path file = StoredOnce();
    ASSERT_FALSE(file.empty());
    const Bytes good = ReadFile(file);
    ASSERT_GT(good.size(), static_cast<size_t>(kW) * kH * 4);
    // The picture's bytes start after the header (magic, three sizes, the driver's name).
    const size_t pictureAt = 8 + 12 + std::string("test driver 1.0").size();
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
    };
    const Case cases[] = {
        {"cut short", [](Bytes& b) { b.resize(b.size() - 7); }},
        {"a byte too many", [](Bytes& b) { b.push_back(0); }},
        {"another magic", [](Bytes& b) { b[0] ^= 1; }},
        {"another size", [](Bytes& b) { b[8] ^= 1; }},
        {"another driver", [](Bytes& b) { b[20] ^= 1; }},
        {"another picture", [pictureAt](Bytes& b) { b[pictureAt + 5] ^= 1; }},
        {"empty", [](Bytes& b) { b.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes spoilt = good;
        c.spoil(spoilt);
        // Its chain marked too, which would show were the file used.
        if (spoilt.size() > 100) spoilt[good.size() - 100] ^= 0x55;
        WriteFile(file, spoilt);
        EXPECT_EQ(Made(Picture(1)), driverChain);
        EXPECT_EQ(ReadFile(file), good);
        EXPECT_EQ(Files(dir).size(), 1u);
    }
}

TEST_F(MipmapStoreTest, TheStoreIsTheOwnersAlone) {
    const std::filesystem::path file = StoredOnce();
    ASSERT_FALSE(file.empty());
    using std::filesystem::perms;
    const perms others = perms::group_all | perms::others_all;
    EXPECT_EQ(std::filesystem::status(dir).permissions() & others, perms::none);
    EXPECT_EQ(std::filesystem::status(file).permissions() & others, perms::none);
}

TEST_F(MipmapStoreTest, WithoutAStoreNothingIsWritten) {
    SetMipmapStore("", "");
    EXPECT_EQ(Made(Picture(1)), driverChain);
    EXPECT_FALSE(std::filesystem::exists(dir));
}

}  // namespace
}  // namespace tessel::render
