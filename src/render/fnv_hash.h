#pragma once
// FNV-1a over 64 bits: a quick name for some bytes (what a layer shows, a stored picture's file),
// never the proof that two are the same.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tessel::render {

struct Fnv1a {
    uint64_t h = 14695981039346656037ULL;  // the standard offset basis
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ULL;
    }
    template <class T>
    void Add(const T& v) {
        Bytes(&v, sizeof(v));
    }
    void Add(const std::string& s) {
        Add(s.size());
        Bytes(s.data(), s.size());
    }
};

}  // namespace tessel::render
