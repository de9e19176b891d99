// The birth-date era list, the refill box with its count, and the dispensing-done boxes.
#include <string>
#include <vector>

#include "app/core/era_date.h"
#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/core/number_lists.h"
#include "app/entry/header_entry.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/picture.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

// Appends only: a caller that refills a list must clear it first, or the old entries stay in
// front.
void fill(rt::Control& combo, const std::vector<std::string>& items)
{
    for (const std::string& item : items)
        combo.addItem(item);
}

// Without an era, the year, month and day lists are rebuilt with entry 0 selected. With an era
// that eraBase() knows, only the year list is rebuilt, from that era's last year. Any other text
// leaves the lists alone. EDIT35 is emptied in every case.
void COMBO1_CHANGE()
{
    std::string era = rt::trimBlanks(M.COMBO1->text());
    if (era.empty()) {
        countChange();
        M.EDIT35->setText("");
        M.COMBO2->clearItems();
        M.COMBO3->clearItems();
        M.COMBO4->clearItems();
        fill(*M.COMBO2, yearItems());
        M.COMBO2->setListIndex(0);
        fill(*M.COMBO3, monthItems());
        M.COMBO3->setListIndex(0);
        fill(*M.COMBO4, dayItems());
        M.COMBO4->setListIndex(0);
    } else if (eraBase(era)) {
        // Index n stays year n; the year chosen before is dropped whatever the era.
        M.COMBO2->clearItems();
        fill(*M.COMBO2, yearItems(eraLastYear(era)));
        // -1 selects nothing, so the year has to be picked again.
        M.COMBO2->setListIndex(-1);
    }
    M.MAINFORM->setFocus();
    M.EDIT35->setText("");
}

void dispensingDone()
{
    M.MAINFORM->setFocus();
    countChange();
}

void EDIT187_CHANGE()
{
    if (takeEnter(*M.EDIT187, LineBreaks::All))
        M.MAINFORM->setFocus();
}

} // namespace

void paintRefillLabel()
{
    rt::Picture& p = M.MAINFORM->picture();
    p.setForeColour(rt::colour::background);
    // Takes away an earlier strike, which would otherwise stay after the box is ticked. The bounds
    // match click region 1 in body_clicks.cpp; change both together.
    p.fillBox(185, 690, 300, 712);
    p.setFontFace("ＭＳ 明朝");
    paintRefillCaption(p);
    if (!M.CHECK24->checked())
        paintRefillStrike(p);
}

void CHECK24_ON()
{
    // Goes by the box's present state, so the caption click toggles the box before calling this.
    // Unticking drops the refill count.
    if (!M.CHECK24->checked())
        M.EDIT187->setText("");
    paintRefillLabel();
    M.MAINFORM->setFocus();
    countChange();
}

void registerBirthRefillProcedures()
{
    rt::registerProcedure("COMBO1_CHANGE", COMBO1_CHANGE);
    rt::registerProcedure("CHECK21_ON", dispensingDone);
    rt::registerProcedure("CHECK22_ON", dispensingDone);
    rt::registerProcedure("CHECK23_ON", dispensingDone);
    rt::registerProcedure("CHECK24_ON", CHECK24_ON);
    rt::registerProcedure("EDIT187_CHANGE", EDIT187_CHANGE);
}

} // namespace palvex
