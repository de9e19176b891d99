#pragma once
// A change of a clinic list that touches more than the list (a deletion: the list, its default
// and, for a doctor, the licence file) is moved in as one set (rt::FileSet) under the list's
// hold; a crash's leftovers are settled by the start and by whoever holds the list next.
#include <string>

namespace palvex {

// Settles what a crash left of the list's sets; `held`: the caller holds the list already.
void settleListSets(const std::string& listPath, bool held = false);

// At start: the lists' sets settled, then this host's temporary files in DEF_DATA (lists,
// licences, drug sets) whose writer has ended removed.
void removeStaleMasterFiles();

} // namespace palvex
