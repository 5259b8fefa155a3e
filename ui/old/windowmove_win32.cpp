// Windows: the Qt-free press sequence does the whole job on the top-level window's handle.
#include <QWidget>

#include "drag_win32.h"
#include "windowmove.h"

namespace seatrush {

void handPressToWindow(QWidget& picture, QPoint, std::uint8_t clickTarget, bool showWndContent) {
    // winId() creates the native window if there is none yet.
    handPressToWindowSystem(reinterpret_cast<void*>(picture.window()->winId()), clickTarget,
                            showWndContent);
}

}  // namespace seatrush
