#include "engine/window/PictureLibrary.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/render/PictureSource.h"

namespace hv {

PictureLibrary::~PictureLibrary() {
    // Without a current context there is nothing to delete the textures from.
    if (SDL_GL_GetCurrentContext()) release();
}

void PictureLibrary::load() {
    release();
    for (const std::string& name : PictureSource::names()) {
        Picture p = *PictureSource::make(name);
        Texture t{0, p.width, p.height, p.border};
        glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        textures_.emplace(name, t);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

void PictureLibrary::release() {
    for (auto& [name, t] : textures_) glDeleteTextures(1, &t.id);
    textures_.clear();
}

const PictureLibrary::Texture* PictureLibrary::find(std::string_view name) const {
    auto it = textures_.find(std::string(name));
    return it == textures_.end() ? nullptr : &it->second;
}

}  // namespace hv
