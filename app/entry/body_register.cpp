/*
 * Puts the main window's body procedures in place through one call, which runs the registration
 * step of each body part in turn.
 */
#include "app/entry/body.h"

#include "app/entry/body_boxes.h"
#include "app/entry/body_clicks.h"
#include "app/entry/body_marks.h"
#include "app/entry/body_options.h"
#include "app/entry/body_remarks.h"
#include "app/entry/body_rp.h"

namespace palvex {

void registerBodyProcedures()
{
    registerBodyClickProcedures();
    registerBodyMarkProcedures();
    registerBodyOptionProcedures();
    registerBodyRemarkProcedures();
    registerBodyRpProcedures();
    registerBodyBoxProcedures();
}

} // namespace palvex
