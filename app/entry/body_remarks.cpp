/*
 * Rewrites the remarks box EDIT62 from a list pick or a button. The handlers that add text copy
 * out the first three rows, let a function without form access build the whole new text, and write
 * that back, so rows beyond the third do not survive. The clear button writes an empty text.
 */
#include "app/entry/body_remarks.h"

#include "app/core/module.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

const char* const kMarkers[] = {"高一", "高７", "６歳"};

RemarkRows remarkRows()
{
    RemarkRows rows;
    for (int i = 0; i < 3; ++i)
        rows[i] = i < M.EDIT62->lineCount() ? M.EDIT62->line(i) : std::string();
    return rows;
}

bool holdsMarker(const std::string& row)
{
    for (const char* m : kMarkers)
        if (rt::instrB(row, m) > 0)
            return true;
    return false;
}

void COMBO14_CHANGE()
{
    countChange();
    // The item has to be read before the list goes back to entry 0.
    const std::string item = rt::trimBlanks(M.COMBO14->itemText(M.COMBO14->listIndex()));
    M.EDIT62->setText(remarksWithItem(remarkRows(), item));
    M.COMBO14->setListIndex(0);
    M.MAINFORM->setFocus();
}

void BUTTON68_ON()
{
    countChange();
    M.EDIT62->setText("");
    M.MAINFORM->setFocus();
}

void quickMarker(const std::string& marker)
{
    countChange();
    M.EDIT62->setText(remarksWithMarker(remarkRows(), marker));
    M.MAINFORM->setFocus();
}

} // namespace

std::string remarksWithItem(const RemarkRows& rows, const std::string& item)
{
    const std::string t1 = rt::trimBlanks(rows[0]), t2 = rt::trimBlanks(rows[1]),
                      t3 = rt::trimBlanks(rows[2]);
    if (t1.empty() && t2.empty() && t3.empty())
        return item;
    if (!t1.empty() && t2.empty() && t3.empty())
        return t1 + "\r\n" + item;
    // The item lands in row 3 here, replacing what stood there: rows a, b, c with item d give a,
    // b, d.
    return t1 + "\r\n" + t2 + "\r\n" + item;
}

std::string remarksWithMarker(const RemarkRows& rows, const std::string& marker)
{
    // A row of blanks counts as filled, unlike in remarksWithItem, which trims first.
    int filled = 0;
    for (const std::string& r : rows)
        if (!r.empty())
            ++filled;
    if (filled == 0)
        return marker;
    RemarkRows out = rows;
    bool replaced = false;
    // Two rows with markers both become the new marker; three filled rows without one go back
    // unchanged.
    for (std::string& r : out)
        if (holdsMarker(r)) {
            r = marker;
            replaced = true;
        }
    if (!replaced && filled < 3)
        out[filled] = marker;   // the row after as many rows as are filled, whatever it held
    return out[0] + "\r\n" + out[1] + "\r\n" + out[2];
}

void registerBodyRemarkProcedures()
{
    rt::registerProcedure("COMBO14_CHANGE", COMBO14_CHANGE);
    rt::registerProcedure("BUTTON68_ON", BUTTON68_ON);
    rt::registerProcedure("BUTTON65_ON", [] { quickMarker("高一"); });
    rt::registerProcedure("BUTTON66_ON", [] { quickMarker("高７"); });
    rt::registerProcedure("BUTTON67_ON", [] { quickMarker("６歳"); });
}

} // namespace palvex
