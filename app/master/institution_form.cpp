// FORM3: the institution's address and name, up to ten lines kept in DEF_DATA\SYOZI_B.
#include <QWidget>

#include "app/core/mainform_paint.h"
#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/core/storable.h"
#include "app/entry/header_entry.h"
#include "app/master/clinic_defaults.h"
#include "app/master/clinic_master.h"
#include "app/master/master_forms.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/picture.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

rt::Form& F3() { return *form3(); }

void BUTTON7_ON()
{
    MASTER_DATA_CAUTION();
    if (!FORM3_HOLDER().loaded())
        FORM3_HOLDER().load();
    M.MAINFORM->setEnabled(false);
}

void FORM3_START()
{
    rt::Form& f = F3();
    rt::clearToBackground(f, 50);
    f.show();

    rt::Control& label = f.control("EDIT57");
    label.setFontFace(MASTER_MINCHO);
    label.setFontSize(14);
    label.setText("\r\n\r\n保険医療機関の\r\n所在地及び名称\r\n");
    rt::Control& ok = f.control("BUTTON11");
    ok.setFontFace(MASTER_MINCHO);
    ok.setFontSize(20);
    ok.setText("O K");
    rt::Control& cancel = f.control("BUTTON12");
    cancel.setFontFace(MASTER_MINCHO);
    cancel.setFontSize(16);
    cancel.setText("キャンセル");
    f.setCaption("所在地及び名称");

    rt::Picture& p = f.picture();
    p.setFontFace(MASTER_MINCHO);
    p.setFontSize(24);
    p.setBold(true);
    p.setItalic(true);
    RAISED_TEXT(p, {{"所在地及び名称", 133, 9}}, rt::colour::grey);
    p.setBold(false);
    p.setFontSize(16);
    for (auto [text, y] : {std::pair{"* 所在地及び名称を入力してＯＫボタンをどうぞ。", 140}, {"  ( ５行まで入力可 )", 158}})
        RAISED_TEXT(p, {{text, 20, y}}, rt::colour::black);

    rt::Control& input = f.control("EDIT56");
    input.setFontFace(MASTER_MINCHO);
    input.setFontSize(14);
    if (const std::optional<std::string> lines = readInstitutionLines())
        input.setText(*lines);
}

void EDIT56_SETFOCUS()
{
    F3().control("EDIT56").setInputMode(IME_HIRAGANA);
}

void BUTTON11_ON()
{
    countChange();
    // Lines as the box shows them: a wrapped line is stored as several.
    rt::Control& input = F3().control("EDIT56");
    if (refuseUnstorable({{&input, "保険医療機関の所在地及び名称"}}, &F3()))
        return;
    rt::InstitutionLines lines;
    for (int k = 0; k < int(lines.size()); ++k)
        lines[k] = rt::trimBlanks(input.line(k));
    const std::string path = dataPath("DEF_DATA\\SYOZI_B");
    if (!writtenOrTold(path, [&] { rt::writeInstitutionFile(path, lines); }, &F3()))
        return;
    fillInstitutionBox(*M.MAINFORM);
    inputMethodOff(F3());
    backToMainform(FORM3_HOLDER());
}

void BUTTON12_ON()
{
    inputMethodOff(F3());
    backToMainform(FORM3_HOLDER());
}

void FORM3_QUERYCLOSE()
{
    BUTTON12_ON();
}

} // namespace

void registerInstitutionFormProcedures()
{
    rt::registerProcedure("BUTTON7_ON", BUTTON7_ON);
    registerFormProcedure(FORM3_HOLDER(), "FORM3_START", FORM3_START);
    registerFormProcedure(FORM3_HOLDER(), "EDIT56_SETFOCUS", EDIT56_SETFOCUS);
    registerFormProcedure(FORM3_HOLDER(), "BUTTON11_ON", BUTTON11_ON);
    registerFormProcedure(FORM3_HOLDER(), "BUTTON12_ON", BUTTON12_ON);
    registerFormProcedure(FORM3_HOLDER(), "FORM3_QUERYCLOSE", FORM3_QUERYCLOSE);
}

} // namespace palvex
