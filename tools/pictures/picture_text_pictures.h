#pragma once
// The picture text's demo pictures: golden letters drawn with FreeType, and the panel drawn
// under them, both 512 x 128 so that one quad's texture coordinates fit both.
#include "pictures/canvas.h"

namespace pictures {

Canvas PictureTextLetters();
Canvas PictureTextPanel();

}  // namespace pictures
