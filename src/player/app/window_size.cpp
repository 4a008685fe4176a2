/*
 * Shrinks a client size to fit the usable screen, first by width and then by height, keeping the
 * aspect in single precision and truncating.
 */
#include "player/app/window_size.h"

SIZE FitClientToScreen(int width, int height, int screenWidth, int screenHeight)
{
    // A width of 0 skips the division; 1600 by 1200 on a 1280-wide screen gives 1280 by 960.
    if (screenWidth < width && width > 0) {
        height = static_cast<int>(static_cast<float>(screenWidth) * static_cast<float>(height) / static_cast<float>(width));
        width = screenWidth;
    }
    if (screenHeight < height && height > 0) {
        width = static_cast<int>(static_cast<float>(screenHeight) * static_cast<float>(width) / static_cast<float>(height));
        height = screenHeight;
    }
    return SIZE{width, height};
}
