#include "level/ImageControlRect.h"

#include "engine/ui/Image.h"

namespace gloam {

ImageControlRect::ImageControlRect(Image* image) : control_(image) {}

}  // namespace gloam
