#include "systemfonts.h"

#include <fontconfig/fontconfig.h>

namespace seatrush::ui {

// Qt's font database (QFontconfigDatabase) uses the process's current fontconfig
// configuration; building it here leaves Qt only its own list to fill in.
void preloadSystemFonts() {
    FcInit();
}

}  // namespace seatrush::ui
