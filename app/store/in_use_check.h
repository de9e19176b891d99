#pragma once
// The file-open form's in-use check: before the chosen row is opened or deleted, and after
// every click on a row, the other terminals' lock records are read; one that names the chosen
// prescription refuses it with a message. The result is left in LOCK_BLOCKED (1: refused while
// LOCK_CHECK_MODE was above 0, which the check then sets back to 0; 0: free).
#include <optional>
#include <string>

#include "app/store/open_lock.h"

namespace rt {
class Form;
}

namespace palvex {

void HIRAKU_CHECK();

// The other terminal whose lock record names the stored file at `path` (the last one in
// folder order when several do); nothing when no other terminal has it open. A record that
// cannot be read is an rt::Error.
std::optional<OpenLock> otherHolderOf(const std::string& path);

// The refusal that names the user who has the prescription open.
void showInUse(const OpenLock& holder, rt::Form* owner);

} // namespace palvex
