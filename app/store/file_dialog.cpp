#include "app/store/file_dialog.h"

#include <QDir>
#include <QStringList>
#include <optional>
#include <vector>

#include "app/core/mainform_start.h"
#include "app/core/messages.h"
#include "app/core/module.h"
#include "app/entry/body_marks.h"
#include "app/seams.h"
#include "app/store/load_lines.h"
#include "app/store/prompt.h"
#include "app/store/stored_file.h"
#include "runtime/files/folder.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"

namespace palvex {

namespace {

constexpr const char* kEsc = "\x1b";

// The file is read before the form is touched: a file that cannot be read leaves the form as
// it was, with the system's message, instead of ending the program.
std::optional<std::vector<std::string>> readChosenFile(const std::string& path)
{
    try {
        return readStoredPrescription(path);
    } catch (const rt::Error&) {
        tellCantAccessChoose(M.MAINFORM);
        return std::nullopt;
    }
}

} // namespace

void BUTTON17_ON()
{
    if (UNSAVED_CHANGES_PROMPT(PromptButtons::YesNo) == AfterPrompt::Stop)
        return;
    OpenFileRequest request;
    request.title = "ファイルのオープン";
    request.filter = "院外処方箋ファイル(*.palv);すべてのファイル(*.*)";
    request.initialFolder = QDir(QString::fromStdString(dataPath("SYO_DATA\\"))).absolutePath().toStdString();
    const std::string path = seam::openFileDialog(request, M.MAINFORM);
    if (path == kEsc) {
        M.MAINFORM->setFocus();
        return;
    }
    M.CHANGE_COUNT = 0;
    if (!rt::fileExists(path)) {
        M.MAINFORM->setFocus();
        return;
    }
    const auto lines = readChosenFile(path);
    if (!lines) {
        M.MAINFORM->setFocus();
        return;
    }

    rt::pause(20);
    M.EDIT66->setText(rt::fileNameOf(path));
    MAINFORM_START();
    // The marks of the prescription shown before would otherwise stand beside the new lines.
    blankMarkColumn(*M.LIST7);
    blankMarkColumn(*M.LIST15);
    rt::pause(20);

    // A value its box cannot take is passed over, as the list loader does, so the later lines
    // still load.
    storedLinesInto(*lines, kFileDialogLines, loaderStep);
    M.MAINFORM->setFocus();
}

void registerFileDialogProcedures()
{
    rt::registerProcedure("BUTTON17_ON", BUTTON17_ON);
}

} // namespace palvex
