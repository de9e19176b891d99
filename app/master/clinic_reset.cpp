#include "app/master/clinic_reset.h"

#include <algorithm>
#include <functional>

#include "app/core/mainform_paint.h"
#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/master/clinic_defaults.h"
#include "app/master/clinic_lists.h"
#include "app/master/licence_file.h"
#include "app/master/master_sets.h"
#include "runtime/error.h"
#include "runtime/files/folder.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

void spreadValue(const std::string& file, std::initializer_list<rt::Control*> boxes, bool wide)
{
    std::string value;
    resetStatement([&] { value = readClinicValue(dataPath(file)); });
    spreadClinicValue(value, boxes, wide);
}

std::string readTrimmedValue(const std::string& path)
{
    std::string value;
    resetStatement([&] { value = rt::readSettingFile(path).value_or(""); });
    return value;
}

// Combo entry for a default text: its number + 1, rounded half away from zero.
long long entryOf(const std::string& defaultText)
{
    return rt::roundHalfAway(rt::val(defaultText) + 1);
}

void loadList(int mode, rt::Control* combo, std::string& defaultText)
{
    fillListCombo(mode, *combo, defaultText, resetStatement);
}

// The licence numbers and the default doctor's in EDIT48.
void loadLicences(const std::string& defaultText)
{
    loadLicenceNumbers(resetStatement);
    resetStatement([&] {
        const long long p = entryOf(defaultText);
        if (p < 0 || p > 500)
            throw rt::Error(rt::ERR_LIST);
        M.EDIT48->setText(M.NARCOTIC_LICENCE_NOS[p]);
    });
}

} // namespace

std::string clinicDefaults()
{
    spreadValue("DEF_DATA\\KOUHI_B", {M.EDIT2, M.EDIT3, M.EDIT4, M.EDIT5, M.EDIT6, M.EDIT7, M.EDIT8, M.EDIT9}, true);
    spreadValue("DEF_DATA\\JUKYU_B", {M.EDIT11, M.EDIT12, M.EDIT13, M.EDIT14, M.EDIT15, M.EDIT16, M.EDIT17}, true);
    spreadValue("DEF_DATA\\HOKEN_B",
                {M.EDIT19, M.EDIT20, M.EDIT21, M.EDIT22, M.EDIT23, M.EDIT24, M.EDIT25, M.EDIT26}, true);
    resetStatement([] { fillInstitutionBox(*M.MAINFORM); });
    M.EDIT44->setText(readTrimmedValue(dataPath("DEF_DATA\\DENWA_B")));
    spreadValue("DEF_DATA\\TODOUHU_B", {M.EDIT110, M.EDIT112}, false);
    spreadValue("DEF_DATA\\TENSUU_B", {M.EDIT114}, false);
    spreadValue("DEF_DATA\\IRYOUKIKAN_B",
                {M.EDIT115, M.EDIT116, M.EDIT117, M.EDIT118, M.EDIT119, M.EDIT120, M.EDIT121}, false);
    std::string defaultText;
    readWithList(DEPT_LIST, [&] { loadList(DEPT_LIST, M.COMBO5, defaultText); });
    // The doctors and their licences read as one: a doctor's deletion holds the list from its
    // first move to its last.
    readWithList(DOCTOR_LIST, [&] {
        loadList(DOCTOR_LIST, M.COMBO7, defaultText);
        loadLicences(defaultText);
    });
    std::string days;
    resetStatement([&] { days = readValidityDays(); });
    M.EDIT58->setText(days);
    return days;
}


} // namespace palvex
