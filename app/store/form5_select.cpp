// The list's row choice, the open by double click and the status change of a stored prescription.
#include "app/core/module.h"
#include "app/store/file_list_row.h"
#include "app/store/form5.h"
#include "app/store/form5_parts.h"
#include "app/store/in_use_check.h"
#include "app/store/load.h"
#include "app/store/stored_file.h"
#include "runtime/files/folder.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

struct StatusRadio {
    const char* name;
    const char* status;
};
// The texts are the values stored in the extras companion; showStatus and BUTTON145_ON both go by
// this table.
constexpr StatusRadio kStatusRadios[] = {{"RADIO13", "1"}, {"RADIO14", "2"}, {"RADIO15", "0"}};

// The row text is the only link from a list row to its file, so the path column must stay uncut in
// LIST3.
std::string selectedPath(rt::Form& f)
{
    rt::Control& list = f.control("LIST3");
    return fileListRowPath(list.itemText(list.listIndex()));
}

// The extras companion of the stored file named in EDIT92.
std::string extrasOfShownName(rt::Form& f)
{
    // Works from the shown name, so EDIT92 must be filled before the call.
    const std::string name = rt::trimBlanks(f.control("EDIT92").text());
    rt::pause(20);
    return companionPaths(name).extras;
}

// Checks the radio of the status and makes it bold, the others regular and unchecked.
void showStatus(rt::Form& f, const std::string& radio)
{
    for (const StatusRadio& r : kStatusRadios) {
        rt::Control& c = f.control(r.name);
        c.setChecked(radio == r.name);
        c.setBold(radio == r.name);
    }
}

void enableStatusControls(rt::Form& f)
{
    for (const StatusRadio& r : kStatusRadios)
        f.control(r.name).setEnabled(true);
    f.control("BUTTON145").setEnabled(true);
}

// Shows the chosen file's name and stored status and opens the status controls for a change.
void LIST3_CLICK()
{
    rt::Form* form = loadedForm5();
    if (!form)
        return;
    rt::Form& f = *form;
    // A refresh would rebuild the list and empty EDIT92 while the user is still working on the
    // chosen row.
    f.control("TIMER2").setEnabled(false);
    // Unchecked before the companion is read, so that a file without one does not show the status
    // of the row chosen before.
    for (const StatusRadio& r : kStatusRadios)
        f.control(r.name).setChecked(false);
    enableStatusControls(f);
    const std::string path = selectedPath(f);
    rt::pause(20);
    f.control("EDIT92").setText(rt::fileNameOf(path));
    const std::string extras = extrasOfShownName(f);
    if (!path.empty()) {
        if (const std::optional<ExtrasItems> items = readExtras(extras)) {
            // STATUS counts from 1 and the array from 0, hence the - 1. A stored "2" checks
            // RADIO14; a value other than 0, 1 or 2 checks none.
            const double status = rt::val((*items)[extras_item::STATUS - 1]);
            if (status == 1)
                showStatus(f, "RADIO13");
            else if (status == 2)
                showStatus(f, "RADIO14");
            else if (status == 0)
                showStatus(f, "RADIO15");
        }
    }
    HIRAKU_CHECK();
}

void LIST3_DBLCLICK()
{
    rt::Form* form = loadedForm5();
    if (!form)
        return;
    rt::Form& f = *form;
    // Stopped before the question, so that no refresh replaces the rows while it waits for an
    // answer.
    f.control("TIMER2").setEnabled(false);
    const std::string path = selectedPath(f);
    rt::pause(20);
    const std::string name = rt::fileNameOf(path);
    rt::pause(20);
    if (rt::msgBox(name + "\r\n\r\nこのファイルを開きます。　よろしいですか？ ", rt::MB_YESNO | rt::MB_ICONQUESTION,
                   "open!", &f) == rt::IDYES)
        BUTTON60_ON();
}

void LIST3_KILLFOCUS()
{
    rt::Form* form = loadedForm5();
    if (!form)
        return;
    rt::Form& f = *form;
    // A checked status means a change may be on its way to BUTTON145, which needs the name in
    // EDIT92, so everything stays as it is.
    for (const StatusRadio& r : kStatusRadios)
        if (f.control(r.name).checked())
            return;
    rt::Control& name = f.control("EDIT92");
    // Tests the name before it is emptied below; the other way round the controls would be reset
    // every time.
    if (f.control("LIST3").listIndex() < 0 || rt::trimBlanks(name.text()).empty())
        resetStatusControls(f);
    name.setText("");
    // With a search active the timer stays off, since the refresh would replace the hits by the
    // full list.
    if (!form5SearchActive())
        f.control("TIMER2").setEnabled(true);
}

void statusRadioOn(const char* own)
{
    rt::Form* form = loadedForm5();
    if (!form)
        return;
    rt::Form& f = *form;
    // With a file chosen, the refresh must not clear the status before it is saved.
    if (!rt::trimBlanks(f.control("EDIT92").text()).empty())
        f.control("TIMER2").setEnabled(false);
    enableStatusControls(f);
    // Only a radio that is really checked becomes the shown status.
    if (f.control(own).checked())
        showStatus(f, own);
    f.setFocus();
}

void RADIO13_ON()
{
    if (rt::Form* f = loadedForm5()) {
        rt::Control& list = f->control("LIST3");
        // Sets the current row again; a list error here is skipped, so that the status handling
        // below still runs.
        rt::skipListError([&] { list.setListIndex(list.listIndex()); });
    }
    statusRadioOn("RADIO13");
}

void BUTTON145_ON()
{
    rt::Form* form = loadedForm5();
    if (!form)
        return;
    rt::Form& f = *form;
    // Without a chosen file there is no companion to write: ".talv" alone would be made up.
    if (rt::trimBlanks(f.control("EDIT92").text()).empty())
        return;
    // Taken before SAIHYOUJI, which empties EDIT92.
    const std::string extras = extrasOfShownName(f);
    // Every other item goes back as read: a number whose first box is empty keeps its
    // leading blank, so its digits stay in their boxes.
    ExtrasItems items{};
    // Without a readable companion the items start empty and only the status is filled in.
    if (const std::optional<ExtrasItems> read = readExtras(extras))
        items = *read;
    // With RADIO14 checked the status item becomes "2"; with no radio checked it goes back as
    // read.
    for (const StatusRadio& r : kStatusRadios)
        if (f.control(r.name).checked())
            items[extras_item::STATUS - 1] = r.status;
    writeExtras(extras, items);
    // Lists again so that the row shows the new mark. It also empties the search boxes, so the
    // timer can run again afterwards.
    SAIHYOUJI();
    f.control("TIMER2").setEnabled(true);
}

} // namespace

void registerForm5SelectProcedures()
{
    rt::registerProcedure("LIST3_CLICK", LIST3_CLICK);
    rt::registerProcedure("LIST3_DBLCLICK", LIST3_DBLCLICK);
    rt::registerProcedure("LIST3_KILLFOCUS", LIST3_KILLFOCUS);
    rt::registerProcedure("RADIO13_ON", RADIO13_ON);
    rt::registerProcedure("RADIO14_ON", [] { statusRadioOn("RADIO14"); });
    rt::registerProcedure("RADIO15_ON", [] { statusRadioOn("RADIO15"); });
    rt::registerProcedure("BUTTON145_ON", BUTTON145_ON);
}

} // namespace palvex
