/*
 * Holds the shared module object and the helpers that reset it, bind its controls, count changes
 * and build data paths.
 */
#include "app/core/module.h"

#include "runtime/forms/forms.h"

namespace palvex {

Module M;

void resetModule()
{
    // This also nulls MAINFORM and the control pointers, so bindMainformControls has to run again
    // before they are used.
    M = Module{};
}

void bindMainformControls(rt::Form& mainform)
{
    M.MAINFORM = &mainform;
#define PALVEX_BIND_CONTROL(n) M.n = &mainform.control(#n);
    PALVEX_MAINFORM_CONTROLS(PALVEX_BIND_CONTROL)
#undef PALVEX_BIND_CONTROL
}

void countChange()
{
    if (M.CHANGE_COUNT < INT16_MAX)
        ++M.CHANGE_COUNT;
}

std::string dataPath(const std::string& relative)
{
    // The root is joined as it stands, so a non-empty one must bring its own trailing separator.
    std::string path = M.DATA_ROOT + relative;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

} // namespace palvex
