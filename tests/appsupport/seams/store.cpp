// The store's seams: the program's behaviour unless a test set its own; dialogs a test did not
// answer are cancelled.
#include "tests/appsupport/seams.h"

#include <ctime>

#include "app/store/delete.h"
#include "runtime/system/system.h"

namespace palvex {

namespace {

struct State {
    std::function<TimeOfDay()> clock;
    std::function<void(const std::string&)> nameFoundFree;
    std::function<std::string(const OpenFileRequest&)> openFileDialog;
    FolderDialog folderDialog;
    std::function<void()> purgeStarter;
    std::function<bool(const std::string&)> folderOpener;
    int purgeLimitMs = 0;
    int turnWaitMs = 0;
};

State& st()
{
    static State s;
    return s;
}

} // namespace

void setSaveClock(std::function<TimeOfDay()> clock)
{
    st().clock = std::move(clock);
}

void setNameFoundFree(std::function<void(const std::string&)> hook)
{
    st().nameFoundFree = std::move(hook);
}

void setOpenFileDialog(std::function<std::string(const OpenFileRequest&)> dialog)
{
    st().openFileDialog = std::move(dialog);
}

void setFolderDialog(FolderDialog dialog)
{
    st().folderDialog = std::move(dialog);
}

void setPurgeStarter(std::function<void()> starter)
{
    st().purgeStarter = std::move(starter);
}

void setFolderOpener(std::function<bool(const std::string&)> opener)
{
    st().folderOpener = std::move(opener);
}

void setDeletionWaits(int purgeLimitMs, int turnWaitMs)
{
    st().purgeLimitMs = purgeLimitMs;
    st().turnWaitMs = turnWaitMs;
}

namespace seam {

TimeOfDay timeOfDay()
{
    if (st().clock)
        return st().clock();
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_hour, local.tm_min, local.tm_sec};
}

void nameFoundFree(const std::string& path)
{
    if (st().nameFoundFree)
        st().nameFoundFree(path);
}

std::string openFileDialog(const OpenFileRequest& request, rt::Form*)
{
    return st().openFileDialog ? st().openFileDialog(request) : "\x1b";
}

std::optional<std::string> chooseFolder(rt::Form*)
{
    return st().folderDialog ? st().folderDialog() : std::nullopt;
}

void runPurge()
{
    if (st().purgeStarter)
        st().purgeStarter();
    else
        rt::runProgram("PURGEX", st().purgeLimitMs > 0 ? st().purgeLimitMs : PURGE_LIMIT_MS);
}

int deletionTurnWaitMs()
{
    return st().turnWaitMs > 0 ? st().turnWaitMs : DELETION_TURN_WAIT_MS;
}

bool openFolder(const std::string& folder)
{
    return st().folderOpener ? st().folderOpener(folder) : rt::shellOpen(folder);
}

} // namespace seam

} // namespace palvex
