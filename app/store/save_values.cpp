/*
 * Copies the state of the main window's controls into a PrescriptionValues, without changing a
 * control. valuesFromMainform takes the full reading and ends with readMarkValues and
 * readRefillValues. The save calls those two again just before it writes, so their fields follow
 * the controls as they stand after its dialogues.
 */
#include "app/store/save.h"

#include <initializer_list>

#include "app/core/module.h"
#include "runtime/forms/forms.h"

namespace palvex {

namespace {

// The order of the boxes is the order in the array: EDIT2 gives payerDigits[0] and EDIT9
// payerDigits[7]. N is not checked against the list: a shorter list leaves empty strings at the
// end, a longer one would write past the array.
template <size_t N>
std::array<std::string, N> texts(std::initializer_list<rt::Control*> boxes)
{
    std::array<std::string, N> out;
    size_t i = 0;
    for (rt::Control* b : boxes)
        out[i++] = b->text();
    return out;
}

template <size_t N>
std::array<bool, N> ticks(std::initializer_list<rt::Control*> boxes)
{
    // The braces set every entry to false; a plain bool array would start with undefined values,
    // unlike the strings in texts.
    std::array<bool, N> out{};
    size_t i = 0;
    for (rt::Control* b : boxes)
        out[i++] = b->checked();
    return out;
}

// Rows 1-950 of a mark column: a row is marked when it is selected, whatever its text says.
std::vector<bool> selectedRows(const rt::Control& list)
{
    // The result has MARK_ROWS entries whatever the list holds, so entry i stands for row i + 1. A
    // list of 30 rows fills entries 0 to 29 and leaves the other 920 false; rows past the limit
    // are ignored.
    std::vector<bool> marks(MARK_ROWS, false);
    const int n = std::min(list.count(), MARK_ROWS);
    for (int i = 0; i < n; ++i)
        marks[i] = list.selected(i);
    return marks;
}

} // namespace

// Works on a local record, so a read that throws leaves the caller's own record untouched.
PrescriptionValues valuesFromMainform()
{
    PrescriptionValues v;
    v.payerDigits = texts<8>({M.EDIT2, M.EDIT3, M.EDIT4, M.EDIT5, M.EDIT6, M.EDIT7, M.EDIT8, M.EDIT9});
    v.recipientDigits = texts<7>({M.EDIT11, M.EDIT12, M.EDIT13, M.EDIT14, M.EDIT15, M.EDIT16, M.EDIT17});
    v.patientId = M.EDIT31->text();
    v.nameKana = M.EDIT71->text();
    v.patientName = M.EDIT33->text();
    v.age = M.EDIT35->text();
    v.sex = M.COMBO6->listIndex();
    v.birthEra = M.COMBO1->listIndex();
    v.birthYear = M.COMBO2->listIndex();
    v.birthMonth = M.COMBO3->listIndex();
    v.birthDay = M.COMBO4->listIndex();
    // The birth date is kept twice, as list positions and as the texts shown.
    v.birthEraText = M.COMBO1->text();
    v.birthYearText = M.COMBO2->text();
    v.birthMonthText = M.COMBO3->text();
    v.birthDayText = M.COMBO4->text();
    v.category = ticks<4>({M.CHECK1, M.CHECK2, M.CHECK3, M.CHECK4});
    v.insuranceKind = M.COMBO10->listIndex();
    v.kokuho = M.CHECK6->checked();
    v.insurerDigits = texts<8>({M.EDIT19, M.EDIT20, M.EDIT21, M.EDIT22, M.EDIT23, M.EDIT24, M.EDIT25, M.EDIT26});
    v.cardSymbolRows = rt::shownLines(*M.EDIT28);
    v.department = M.COMBO5->listIndex();
    v.institutionRows = rt::shownLines(*M.EDIT42);
    v.telephone = M.EDIT44->text();
    v.doctor = M.COMBO7->listIndex();
    v.narcoticLicence = M.EDIT48->text();
    v.issueDate = M.EDIT50->text();
    v.validityDays = M.EDIT58->text();
    v.lastValidDate = M.EDIT59->text();
    v.specialMarks = ticks<8>({M.CHECK8, M.CHECK9, M.CHECK10, M.CHECK11, M.CHECK12, M.CHECK13, M.CHECK14, M.CHECK15});
    v.remarkRows = rt::shownLines(*M.EDIT62);
    v.residualInquiry = M.CHECK19->checked();
    v.residualInform = M.CHECK20->checked();
    // The save reads these rows once more after FORM13 has closed.
    v.drugRows = rt::shownLines(*M.EDIT53);

    v.prefecture1 = M.EDIT110->text();
    v.prefecture2 = M.EDIT112->text();
    v.scoreTable = M.EDIT114->text();
    v.institutionCode = texts<7>({M.EDIT115, M.EDIT116, M.EDIT117, M.EDIT118, M.EDIT119, M.EDIT120, M.EDIT121});
    v.payer2Digits =
        texts<8>({M.EDIT124, M.EDIT125, M.EDIT126, M.EDIT127, M.EDIT128, M.EDIT129, M.EDIT130, M.EDIT131});
    v.recipient2Digits =
        texts<8>({M.EDIT132, M.EDIT133, M.EDIT134, M.EDIT135, M.EDIT136, M.EDIT137, M.EDIT138, M.EDIT139});
    v.splitCount = M.EDIT140->text();
    v.splitPart = M.EDIT141->text();
    v.branch = M.COMBO13->listIndex();

    readMarkValues(v);
    readRefillValues(v);
    return v;
}

// Writes straight into the caller's record: if the second list fails, the first marks are already
// replaced.
void readMarkValues(PrescriptionValues& v)
{
    v.noChangeMarks = selectedRows(*M.LIST7);
    v.patientWishMarks = selectedRows(*M.LIST15);
}

void readRefillValues(PrescriptionValues& v)
{
    v.refillAllowed = M.CHECK24->checked();
    v.refillCount = M.EDIT187->text();
    v.dispensed = ticks<3>({M.CHECK21, M.CHECK22, M.CHECK23});
    v.dispensingDates = texts<15>({M.EDIT172, M.EDIT173, M.EDIT174, M.EDIT175, M.EDIT176, M.EDIT177, M.EDIT178,
                                   M.EDIT179, M.EDIT180, M.EDIT181, M.EDIT182, M.EDIT183, M.EDIT184, M.EDIT185,
                                   M.EDIT186});
}

} // namespace palvex
