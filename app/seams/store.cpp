// The store's seams as the program has them.
#include "app/seams.h"

#include <QFileDialog>
#include <QString>
#include <ctime>

#include "app/store/delete.h"
#include "app/store/file_dialog.h"
#include "runtime/forms/forms.h"
#include "runtime/system/system.h"

namespace palvex::seam {

// Wall-clock time in the machine's local time zone. localtime_r fills the caller's own struct, so
// no static buffer is shared.
TimeOfDay timeOfDay()
{
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_hour, local.tm_min, local.tm_sec};
}

void nameFoundFree(const std::string&) {}

// Each ';' in the request's filter starts a new entry, so a pattern must not contain one. Empty
// entries are dropped.
std::string openFileDialog(const OpenFileRequest& request, rt::Form* owner)
{
    // "a(*.x);b(*.*)" as Qt writes filters: "a(*.x);;b(*.*)".
    const QString filter = QString::fromStdString(request.filter).split(';', Qt::SkipEmptyParts).join(";;");
    const QString chosen = QFileDialog::getOpenFileName(
        owner ? owner->widget() : nullptr, QString::fromStdString(request.title),
        QString::fromStdString(request.initialFolder), filter, nullptr, QFileDialog::DontUseNativeDialog);
    // A cancelled dialog gives an empty string, returned as the Esc character. BUTTON17_ON
    // compares with that to tell a cancel from a path.
    return chosen.isEmpty() ? "\x1b" : chosen.toStdString();
}

std::optional<std::string> chooseFolder(rt::Form* owner)
{
    // With no start folder given, Qt opens the dialog at the working directory.
    const QString chosen = QFileDialog::getExistingDirectory(owner ? owner->widget() : nullptr, QString(), QString(),
                                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.toStdString();
}

void runPurge()
{
    rt::runProgram("PURGEX", PURGE_LIMIT_MS);   // one ended on the way leaves its files, named afterwards
}

int deletionTurnWaitMs()
{
    // 20000 + 10000 = 30000 ms: a waiting terminal outlasts one full PURGEX run, even one ended at
    // its limit.
    return DELETION_TURN_WAIT_MS;
}

bool openFolder(const std::string& folder)
{
    return rt::shellOpen(folder);
}

} // namespace palvex::seam
