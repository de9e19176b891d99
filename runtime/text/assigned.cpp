#include "runtime/text/assigned.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace rt {

namespace {

// iconv's CP932 takes exactly what Windows code page 932 assigns: its user-defined rows and
// NEC and IBM extensions included, 0x80, 0xA0, 0xFD-0xFF and the holes between rows refused.
class Cp932Check {
public:
    Cp932Check() : cd_(iconv_open("UTF-8", "CP932")) {}
    ~Cp932Check()
    {
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
    }
    Cp932Check(const Cp932Check&) = delete;
    Cp932Check& operator=(const Cp932Check&) = delete;

    std::optional<size_t> firstBad(std::string_view bytes)
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            return std::nullopt;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(bytes.data());
        size_t inLeft = bytes.size();
        std::vector<char> out(4096);
        while (inLeft > 0) {
            char* o = out.data();
            size_t oLeft = out.size();
            if (iconv(cd_, &in, &inLeft, &o, &oLeft) != static_cast<size_t>(-1))
                break;
            if (errno != E2BIG)
                return static_cast<size_t>(in - bytes.data());   // EILSEQ, or EINVAL at the end
        }
        return std::nullopt;
    }

private:
    iconv_t cd_;
};

} // namespace

std::optional<size_t> firstUnassignedByte(std::string_view sjis)
{
    thread_local Cp932Check check;
    return check.firstBad(sjis);
}

} // namespace rt
