/*
 * Gives the common base its one out-of-line definition, the virtual destructor.
 */
#include "render/texture/TextureBase.h"

TextureBase::~TextureBase() = default;
