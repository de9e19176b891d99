#pragma once
// The prescription body: caption clicks, mark columns, options, remarks, Rp numbering and the
// digit and dispensing-date boxes.
namespace palvex {

// Registers every event procedure of the prescription body.
void registerBodyProcedures();

} // namespace palvex
