/*
 * Maps asset names to files under a root folder and reads them whole. The text, JSON and delayed
 * loads go through LoadText, which resolves the name and calls ReadWholeFile; ReadAssetFile uses
 * that same reader with a root given by the caller, so it needs no World. Failed loads report
 * false with a message that names the file.
 */
#include "engine/assets.h"

#include <fmt/format.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/world.h"

namespace engine {

Assets::Assets(World& world) : world_(world) {
    const char* env = std::getenv("TESSEL_ASSETS");
    root_ = env && *env ? std::filesystem::path(env) : std::filesystem::path("assets");
}

std::filesystem::path Assets::Resolve(std::string_view path) const {
    std::filesystem::path p(path);
    if (!p.has_extension()) p += ".json";
    return root_ / p;
}

bool Assets::Exists(std::string_view path) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(Resolve(path), ec);
}

bool ReadWholeFile(const std::filesystem::path& file, std::string& out) {
    std::error_code ec;
    // Opening a folder as a stream can succeed on some platforms, so the file type is checked
    // first.
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return false;
    out = std::move(text);
    return true;
}

bool Assets::LoadText(std::string_view path, std::string& out, std::string& error) const {
    auto file = Resolve(path);
    if (!ReadWholeFile(file, out)) {
        error = file.string() + ": cannot be read";
        return false;
    }
    return true;
}

bool Assets::LoadJson(std::string_view path, nlohmann::json& out, std::string& error) const {
    std::string text;
    if (!LoadText(path, text, error)) return false;
    // With exceptions off, a syntax error gives a discarded value instead of a throw, and out is
    // left holding it.
    out = nlohmann::json::parse(text, nullptr, false);
    if (out.is_discarded()) {
        error = Resolve(path).string() + ": not valid JSON";
        return false;
    }
    return true;
}

std::shared_ptr<AssetRequest> Assets::LoadTextAsync(std::string_view path) {
    auto request = std::make_shared<AssetRequest>();
    // The view may point at text that is gone by the next frame, so the callback keeps its own
    // copy.
    std::string p(path);
    world_.scheduler().NextFrame([this, request, p] {
        request->ok = LoadText(p, request->text, request->error);
        request->isDone = true;
    });
    return request;
}

std::size_t Assets::UnloadUnused() {
    return 0;
}

bool ReadAssetFile(const std::filesystem::path& root, std::string_view name, std::string& text,
                   std::string& error) {
    // The ending is added unconditionally, unlike in Resolve: notes.txt would become
    // notes.txt.json.
    const std::string file = std::string(name) + ".json";
    if (!ReadWholeFile(root / file, text)) {
        error = fmt::format("{}: missing or unreadable ({})", file, (root / file).string());
        return false;
    }
    return true;
}

}  // namespace engine
