#include "tests/fuzz/damage.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace palvex::fuzz {

namespace fs = std::filesystem;

namespace {

size_t below(Rng& rng, size_t n) { return n == 0 ? 0 : static_cast<size_t>(rng() % n); }

template <size_t N>
const char* oneOf(Rng& rng, const char* const (&items)[N])
{
    return items[below(rng, N)];
}

// Pairs Windows code page 932 leaves unassigned, user-defined rows, odd single bytes, and a
// lead byte cut off by a line end or by the end of the file.
const char* const kOddPairs[] = {
    "\x85\x40", "\x86\x9f", "\xeb\x40", "\xec\xfc", "\xef\x40", "\xfc\xfc", "\xf0\x40", "\xf9\xfc",
    "\x81\xad", "\x82\xf2", "\x84\xbf", "\x87\x9d", "\x80",     "\xa0",     "\xfd",     "\xfe",
    "\xff",     "\x82\r\n", "\x82\n",   "\x81",     "\x88\x7f", "\x88\x0d", "\xed\x40", "\xfa\x40",
};

// Numbers no save writes: too large for any whole number, infinite, hexadecimal, negative.
const char* const kOddNumbers[] = {
    "99999999999999999999999", "-99999999999999999999", "1E400", "-1e309", "&HFFFFFFFFFFFFFFFFFFFF",
    "&O7777777777777777777777777", "9.9e18", "-2147483649", "32768", "1D99", "nan", "-1",
};

std::string runOf(Rng& rng)
{
    const char* const kinds[] = {"9", "A", "\x82\xa0", " ", "\"", ",", "\x81\x40", "-1"};
    const std::string unit = oneOf(rng, kinds);
    const size_t lengths[] = {255, 256, 2000, 2001, 4096, 65536};
    std::string run;
    const size_t n = lengths[below(rng, std::size(lengths))];
    while (run.size() < n)
        run += unit;
    return run;
}

std::string highBytes(Rng& rng)
{
    std::string all;
    for (int b = 0x80; b <= 0xFF; ++b)
        all += static_cast<char>(b);
    if (rng() % 2)
        std::shuffle(all.begin(), all.end(), rng);
    return all;
}

void damageOnce(std::string& b, Rng& rng, std::string& log)
{
    const size_t at = below(rng, b.size() + 1);
    const std::string where = "@" + std::to_string(at);
    switch (below(rng, 11)) {
    case 0: {
        const int flips = 1 + static_cast<int>(below(rng, 8));
        for (int k = 0; k < flips && !b.empty(); ++k)
            b[below(rng, b.size())] ^= static_cast<char>(1u << below(rng, 8));
        log += " flip" + std::to_string(flips);
        break;
    }
    case 1:
        b.resize(at);
        log += " cut" + where;
        break;
    case 2: {
        const char* const breaks[] = {"\r", "\n", "\r\n", "\r\r\n", "\n\n"};
        b.insert(at, oneOf(rng, breaks));
        log += " break" + where;
        break;
    }
    case 3: {
        const char* const quotes[] = {"\"", "\"\"", "\",\"", "\",", ",\"", "\"\r\n\""};
        b.insert(at, oneOf(rng, quotes));
        log += " quote" + where;
        break;
    }
    case 4:
        b.insert(at, runOf(rng));
        log += " long" + where;
        break;
    case 5:
        b.insert(at, highBytes(rng));
        log += " high" + where;
        break;
    case 6:
        for (size_t k = 0, n = 1 + below(rng, 16); k < n && !b.empty(); ++k)
            b[below(rng, b.size())] = static_cast<char>(0x80 + below(rng, 0x80));
        log += " highs";
        break;
    case 7:
        b.insert(at, oneOf(rng, kOddPairs));
        log += " pair" + where;
        break;
    case 8: {
        // A number where a line starts, so that a numeric field reads it.
        size_t line = b.rfind('\n', at == 0 ? 0 : at - 1);
        line = line == std::string::npos ? 0 : line + 1;
        b.insert(line, oneOf(rng, kOddNumbers));
        log += " number@" + std::to_string(line);
        break;
    }
    case 9: {
        // A slice of at most 4 KB: repeated whole files grow without bound from case to case.
        const size_t len = below(rng, std::min<size_t>(b.size() - std::min(at, b.size()), 4096) + 1);
        const std::string piece = b.substr(at, len);
        for (size_t k = 0, n = 1 + below(rng, 40); k < n; ++k)
            b.insert(at, piece);
        log += " repeat" + where;
        break;
    }
    default: {
        const size_t len = below(rng, b.size() - std::min(at, b.size()) + 1);
        b.erase(at, len);
        log += " drop" + where;
        break;
    }
    }
}

std::string readAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

std::string damaged(std::string bytes, Rng& rng, std::string& log)
{
    for (size_t k = 0, n = 1 + below(rng, 4); k < n; ++k)
        damageOnce(bytes, rng, log);
    return bytes;
}

void damageFile(const std::string& path, Rng& rng, std::string& log)
{
    log += " " + fs::path(path).filename().string() + ":";
    const size_t how = below(rng, 100);
    std::error_code ec;
    if (how < 4) {
        fs::remove_all(path, ec);
        fs::create_directories(path, ec);
        log += " folder";
        return;
    }
    if (how < 7) {
        fs::remove_all(path, ec);
        log += " removed";
        return;
    }
    std::string bytes = fs::is_regular_file(path) ? readAll(path) : std::string();
    if (how < 11) {
        bytes.clear();
        log += " emptied";
    } else {
        bytes = damaged(std::move(bytes), rng, log);
    }
    fs::remove_all(path, ec);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

Tree treeOf(const std::string& root)
{
    Tree tree;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string rel = fs::relative(p, root).string();
        if (it->is_symlink())
            tree[rel] = "<link>" + fs::read_symlink(p, ec).string();
        else if (it->is_directory())
            tree[rel] = "<dir>";
        else
            tree[rel] = readAll(p);
    }
    return tree;
}

std::vector<std::string> differences(const Tree& before, const Tree& after)
{
    std::vector<std::string> out;
    for (const auto& [path, bytes] : before) {
        const auto found = after.find(path);
        if (found == after.end())
            out.push_back("removed " + path);
        else if (found->second != bytes)
            out.push_back("changed " + path);
    }
    for (const auto& [path, bytes] : after)
        if (!before.count(path))
            out.push_back("added " + path + (bytes.empty() ? " (empty)" : ""));
    return out;
}

std::uint64_t caseSeed(std::uint64_t base, int reader, std::uint64_t n)
{
    // splitmix64 over the three, so neighbouring cases share nothing.
    std::uint64_t z = base + 0x9E3779B97F4A7C15ull * (static_cast<std::uint64_t>(reader) * 1000003ull + n + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace palvex::fuzz
