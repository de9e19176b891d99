#pragma once
// The file-open form's in-use check: before the chosen row is opened or deleted, and after
// every click on a row, the other terminals' lock records are read; one that names the chosen
// prescription refuses it with a message. The result is left in LOCK_BLOCKED (1: refused while
// LOCK_CHECK_MODE was above 0, which the check then sets back to 0; 0: free).
namespace palvex {

void HIRAKU_CHECK();

} // namespace palvex
