#pragma once
// Clear all (ZENBU_KESU) and the new button; declared for callers in app/store/store.h.
namespace palvex {

void registerClearAllProcedures();

} // namespace palvex
