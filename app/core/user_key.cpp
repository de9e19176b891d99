/*
 * Tests a proposed key with plain string checks; two adjoining dots are refused wherever they
 * stand, so "a..b" fails as well.
 */
#include "app/core/user_key.h"

namespace palvex {

bool safeUserKey(const std::string& key)
{
    if (key.empty() || key == "." || key.find("..") != std::string::npos)
        return false;
    for (unsigned char c : key)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\')
            return false;
    return true;
}

} // namespace palvex
