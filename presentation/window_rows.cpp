#include "presentation/window_rows.h"

// glWindowPos, OpenGL 1.4.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

namespace rv {

void showWindowRows(const std::uint32_t* pixels, int width, RowRange rows) {
    // Four bytes a pixel in the order the window stores them: the GL copies
    // them as they are, where packed RGB bytes had it convert every pixel,
    // 1.7 ms of the 12 a 1920 x 1080 frame took under llvmpipe. Rows of four
    // bytes a pixel are aligned at any width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // At its window coordinates, exactly: through the matrices a row could land a fraction of a pixel off.
    glWindowPos2i(0, rows.begin);
    glDrawPixels(width, rows.end - rows.begin, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 pixels + static_cast<size_t>(rows.begin) * static_cast<size_t>(width));
    glFlush();
}

} // namespace rv
