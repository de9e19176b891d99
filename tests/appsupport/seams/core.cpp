// The core's seams: what a test sets.
#include "tests/appsupport/seams.h"

namespace palvex {

namespace {
std::vector<std::string> libraries;
}

void setSupportLibraries(std::vector<std::string> names)
{
    libraries = std::move(names);
}

namespace seam {

std::vector<std::string> supportLibraries()
{
    return libraries;
}

} // namespace seam

} // namespace palvex
