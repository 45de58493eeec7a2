#pragma once
// The common base of the two texture file codecs. It carries nothing but
// the virtual destructor, so a builder can hold either codec by this type.
class TextureBase {
  public:
    TextureBase() = default;
    TextureBase(const TextureBase&) = delete;
    TextureBase& operator=(const TextureBase&) = delete;
    virtual ~TextureBase();
};
