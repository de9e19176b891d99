#pragma once
// A change of a clinic list that touches more than the list (a deletion: the list, its default
// and, for a doctor, the licence file) is moved in as one set (rt::FileSet) under the list's
// hold; a crash's leftovers are settled by the start and by whoever holds the list next.
#include <functional>
#include <string>

namespace palvex {

// Settles what a crash left of the list's sets; `held`: the caller holds the list already.
void settleListSets(const std::string& listPath, bool held = false);

// Reads the list of `mode` with what belongs to it (its default; the doctors' licences) as one:
// what a crash left of the list's sets settled, then `read` run holding the list, so that no
// deletion's moves come between its reads. A list held elsewhere too long is read as it stands.
void readWithList(int mode, const std::function<void()>& read);

// At start: the lists' sets settled, then this host's temporary files in DEF_DATA (lists,
// licences, drug sets) whose writer has ended removed.
void removeStaleMasterFiles();

} // namespace palvex
