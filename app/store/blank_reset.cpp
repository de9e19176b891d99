/*
 * Empties the main window's entry controls, then repaints the fixed parts of its picture. Every
 * value is set on the controls held in the shared module state M, so the window must already be
 * loaded. The drawing steps all work on one picture and its current font face and colour, which
 * makes their order matter.
 */
#include "app/store/blank_reset.h"

#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/entry/body_marks.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/picture.h"

namespace palvex {

void MAINFORM_ST()
{
    M.CHANGE_COUNT = 0;
    for (rt::Control* c : {M.EDIT31, M.EDIT71, M.EDIT33, M.EDIT35, M.EDIT28})
        c->setText("");
    M.COMBO13->setListIndex(0);
    M.COMBO6->setListIndex(0);
    // Index -1 leaves COMBO1 with nothing selected, while the other combos return to their first
    // entry.
    M.COMBO1->setListIndex(-1);
    M.COMBO2->setListIndex(0);
    M.COMBO3->setListIndex(0);
    M.COMBO4->setListIndex(0);
    M.COMBO10->setListIndex(0);
    for (rt::Control* c : {M.CHECK1, M.CHECK2, M.CHECK3, M.CHECK4, M.CHECK5, M.CHECK6, M.CHECK8, M.CHECK9, M.CHECK10,
                           M.CHECK11, M.CHECK12, M.CHECK13, M.CHECK14, M.CHECK15})
        c->setChecked(false);

    rt::Picture& p = M.MAINFORM->picture();
    p.setFontFace("ＭＳ 明朝");
    paintCategoryCaptions(p);
    rt::backgroundPatch(p, 100, 596, 870, 628);

    for (rt::Control* c : {M.EDIT38, M.EDIT39, M.EDIT62, M.EDIT63})
        c->setText("");
    M.CHECK19->setChecked(false);
    M.CHECK20->setChecked(false);
    M.EDIT53->setText("");
    blankMarkColumn(*M.LIST7);
    blankMarkColumn(*M.LIST15);

    // Drawn where the reset-and-reload routine draws them on this form.
    paintPrintSizeCaption(p);
    rt::sunkenEdge(p, 157, 223, 325, 275);
    // The picture is left with the background colour as its drawing colour, as ZENBU_KESU also
    // sets it before it paints.
    p.setForeColour(rt::colour::background);
}

} // namespace palvex
