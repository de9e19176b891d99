#pragma once
// The clinic's defaults as the main window's reset puts them into a blank prescription.
#include <string>

namespace palvex {

// Payer, recipient and insurer numbers, institution, telephone, prefecture, score table and
// institution code boxes; the department and doctor lists with their defaults; the licence
// numbers; the validity days into EDIT58, also returned. Each step under the reset's trap.
std::string clinicDefaults();

} // namespace palvex
