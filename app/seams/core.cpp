// The core's seams as the program has them.
#include "app/seams.h"

namespace palvex::seam {

std::vector<std::string> supportLibraries()
{
    return {"libQt6Core.so.6", "libQt6Gui.so.6", "libQt6Widgets.so.6", "libQt6PrintSupport.so.6"};
}

} // namespace palvex::seam
