#pragma once
// Random damage to real data files, drawn from one seed so that a case can be run again, and
// a picture of a folder tree to tell whether anything in it changed.
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace palvex::fuzz {

using Rng = std::mt19937_64;

// The bytes with one to four kinds of damage: flipped bits, a cut, inserted CR/LF and quotes,
// long lines, runs of every byte 0x80-0xFF, unassigned or cut double-byte pairs, numbers far
// out of range, repeated and dropped stretches. `log` gets a short account of what was done.
std::string damaged(std::string bytes, Rng& rng, std::string& log);

// One file of the tree damaged in place: its bytes damaged, or (rarely) the file emptied,
// removed, or replaced by a folder of the same name.
void damageFile(const std::string& path, Rng& rng, std::string& log);

// Every file and folder under a root, by relative path: its bytes, or "<dir>" for a folder
// and "<link>" plus the target for a link (never followed).
using Tree = std::map<std::string, std::string>;
Tree treeOf(const std::string& root);

// What changed from `before` to `after`, one line each ("changed X", "removed X", "added X").
std::vector<std::string> differences(const Tree& before, const Tree& after);

// The seed of case `n` of a run that starts from `base` for reader `reader`.
std::uint64_t caseSeed(std::uint64_t base, int reader, std::uint64_t n);

} // namespace palvex::fuzz
