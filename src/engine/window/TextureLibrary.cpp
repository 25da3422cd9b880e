#include "engine/window/TextureLibrary.h"

#include <algorithm>
#include <cstdio>

#include "engine/window/MipChain.h"
#include "engine/window/ProceduralTexture.h"

namespace hv {

namespace {

constexpr const char* kBuiltIn[] = {"white", "checker", "noise", "asphalt", "road", "grass"};

PixelImage builtIn(const std::string& name) {
    if (name == "white") return PixelImage(4, 4, {1, 1, 1, 1});
    if (name == "checker") return ProceduralTexture::checker();
    if (name == "noise") return ProceduralTexture::noise();
    if (name == "asphalt") return ProceduralTexture::asphalt();
    if (name == "road") return ProceduralTexture::road();
    if (name == "grass") return ProceduralTexture::grass();
    return {};
}

}  // namespace

TextureLibrary::~TextureLibrary() {
    for (auto& [name, t] : textures_) glDeleteTextures(1, &t);
}

void TextureLibrary::add(const std::string& name, const PixelImage& image) {
    auto it = textures_.find(name);
    if (it != textures_.end()) glDeleteTextures(1, &it->second);
    textures_[name] = upload(image);
}

bool TextureLibrary::has(const std::string& name) const {
    return textures_.count(name) || std::find(std::begin(kBuiltIn), std::end(kBuiltIn), name) != std::end(kBuiltIn);
}

GLuint TextureLibrary::get(const std::string& name) {
    const std::string& key = name.empty() ? std::string("white") : name;
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    PixelImage img = builtIn(key);
    if (img.empty()) {
        if (warned_.insert(key).second)
            std::fprintf(stderr, "warning: texture '%s' is not known; drawing it untextured\n", key.c_str());
        return get("white");
    }
    return textures_[key] = upload(img);
}

GLuint TextureLibrary::upload(const PixelImage& image) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The image's top row lands at v = 0.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    MipChain::make(image.data(), image.width(), image.height()).upload();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return t;
}

}  // namespace hv
