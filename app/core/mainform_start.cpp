/*
 * Brings the main window back to its starting state: MAINFORM_START repaints the labels, empties
 * the entry controls, reads the local options, refills the file list and shows the window. Most of
 * it works on the shared module object M, whose form and controls must exist by then. Some steps
 * are supplied from outside through installResetSteps, which has to run first because they are
 * called without a check. Statements wrapped in stmt() may fail without stopping the reset.
 * Painting order matters, as background patches wipe whatever lies beneath them.
 */
#include "app/core/mainform_start.h"

#include <link.h>

#include <algorithm>

#include <QCursor>
#include <QFileInfo>
#include <QPixmap>
#include <QAbstractScrollArea>
#include <QWidget>

#include "app/core/about_form.h"
#include "app/core/era_date.h"
#include "app/core/mainform_paint.h"
#include "app/core/module.h"
#include "app/seams.h"
#include "runtime/error.h"
#include "runtime/files/folder.h"
#include "runtime/files/list_file.h"
#include "runtime/files/record_file.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/picture.h"
#include "runtime/system/clipboard.h"
#include "runtime/system/system.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

using rt::Control;
using rt::Picture;
namespace colour = rt::colour;

constexpr const char* kMincho = "ＭＳ 明朝";

Picture& pic() { return M.MAINFORM->picture(); }

// The reset's own error trap: the failing statement is skipped and the sequence goes on.
void resetTrap()
{
    if (rt::Form* f = M.MAINFORM)
        f->setPointer(rt::Form::Pointer::Arrow);
    // A statement may fail while the window is disabled, as during systemSetup, so it is enabled
    // again here, unless the about form is loaded.
    if (M.MAINFORM && !aboutFormLoaded())
        M.MAINFORM->setEnabled(true);
}

// The whole callable is one unit: when a line in it throws, its remaining lines are skipped too.
template <class F>
void stmt(F&& f)
{
    rt::skipError(f, resetTrap);
}

// ---- Hand cursor -----------------------------------------------------------------------

const QCursor& handCursor()
{
    // Built once on first use and kept for the life of the process. The path is relative to the
    // working directory; if the file is unreadable or Qt cannot decode it, the standard pointing
    // hand is used.
    static const QCursor cursor = [] {
        const QString file = QStringLiteral("DEF_DATA/Hand.cur");
        if (QFileInfo(file).isReadable()) {
            QPixmap pm(file);
            if (!pm.isNull())
                return QCursor(pm, 0, 0);
        }
        return QCursor(Qt::PointingHandCursor);
    }();
    return cursor;
}

void setListCursor(Control* list)
{
    QWidget* w = list->widget();
    w->setCursor(handCursor());
    // A scroll area shows its content in a separate viewport widget that can have its own cursor,
    // so both are set.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
        area->viewport()->setCursor(handCursor());
}

} // namespace

// ---- Named drawings --------------------------------------------------------------------

void paintRefillCaption(Picture& p)
{
    // Sets only the size, so the face must already be on the picture.
    p.setFontSize(16);
    RAISED_TEXT(p, {{"リフィル可       (       回)", 199, 694}}, colour::black);
}

void paintIssueDateFrame(Picture& p, rt::Rgb colour)
{
    p.box(155, 280, 297, 307, colour);
}

void paintRefillStrike(Picture& p)
{
    // The 16-pixel caption starts at y 694, so lines at 701 and 702 run through its middle.
    p.line(191, 702, 291, 702, colour::white);
    p.line(190, 701, 290, 701, colour::black);
}

void VALIDITY_NOTICE(const std::string& days)
{
    // Text does not erase what is under it, so the old sentence is wiped first; the patch covers
    // both lines, from y 284 to 309.
    rt::backgroundPatch(pic(), 460, 282, 728, 309);
    paintValiditySentence(pic(), days);
}

void paintCategoryCaptions(Picture& p)
{
    // This patch stays one pixel inside the frame that printSizeAndFrame draws at 157, 223, 325,
    // 275, so repainting the captions leaves that frame intact.
    rt::backgroundPatch(p, 158, 224, 324, 274);
    p.setFontSize(14);
    RAISED_TEXT(p, {{"後 期", 185, 234}, {"本 人", 267, 234}}, colour::grey);
    p.setFontSize(12);
    RAISED_TEXT(p, {{"被保険者", 181, 253}, {"被扶養者", 263, 253}}, colour::grey);
}

void paintPrintSizeCaption(Picture& p)
{
    p.setFontSize(14);
    RAISED_TEXT(p, {{"印刷サイズ：", 888, 744}, {"Ａ５", 912, 760}, {"Ａ４", 965, 760}}, colour::grey);
}

void refillFileList()
{
    // Cleared before the folder is read, so a failed read leaves the list empty rather than
    // outdated.
    M.LIST2->clearItems();
    for (const std::string& name : rt::listFiles(dataPath("SYO_DATA\\")))
        M.LIST2->addItem(name);
}

// ---- Option files ------------------------------------------------------------------------

std::string readOption(const std::string& path, const std::string& dflt)
{
    // The default replaces a missing value only; an empty text that was read is returned as it is.
    return rt::readSettingFile(path).value_or(dflt);
}

void resetStatement(const std::function<void()>& f)
{
    stmt(f);
}

// ---- Steps kept above core -----------------------------------------------------------------

namespace {

ResetSteps& resetSteps()
{
    static ResetSteps steps;
    return steps;
}

// ---- Painted labels ----------------------------------------------------------------------

// Returns the auto-issue-date option's text, read between the drawings.
std::string paintFirstGroup()
{
    Picture& p = pic();
    p.setFontFace(kMincho);
    p.setBold(false);
    p.setItalic(false);
    resetSteps().paintRefillLabel();   // its strike-through is drawn again once CHECK24 is cleared
    // The option box's look covers the whole box, so only the look of the option as read shows.
    std::string autoIssue = "0";
    // If the read throws, "0" stays and the option counts as off.
    stmt([&] { autoIssue = readOption("HIDZ_CHE", "0"); });
    const bool on = rt::val(autoIssue) != 0;
    M.CHECK18->setChecked(on);
    resetSteps().paintIssueDateOption(on);
    // Set again because the installed steps in between may have changed the picture's font.
    p.setFontFace(kMincho);
    p.setFontSize(12);
    RAISED_TEXT(p, {{"* 交付年月日など各種入力欄を入力または変更した際には、必ずエンターkeyを押して下さい", 20, 956}},
                colour::grey);
    p.setFontSize(16);
    RAISED_TEXT(p, {{"* 分割指示：", 387, 17}, {"分割の", 513, 17}, {"回目", 590, 17}}, colour::grey);
    rt::sunkenEdge(p, 323, 281, 456, 308);
    p.setFontSize(14);
    RAISED_TEXT(p, {{"処方箋の使用期間", 334, 288}}, colour::grey);
    RAISED_TEXT(p, {{"公費負担者番号", 693, 890}}, colour::grey);
    p.setFontSize(12);
    RAISED_TEXT(p, {{"公費負担医療", 706, 915}, {"の受給者番号", 706, 927}}, colour::grey);
    rt::sunkenEdge(p, 680, 882, 800, 910);
    rt::sunkenEdge(p, 680, 913, 800, 940);
    return autoIssue;
}

void deepSunkenFrame(Picture& p, int x1, int y1, int x2, int y2)
{
    rt::sunkenEdge(p, x1, y1, x2, y2);
    p.box(x1 + 1, y1 + 1, x2 - 1, y2 - 1, colour::silver);
}

void paintCategoryAndMarks()
{
    paintCategoryCaptions(pic());
    // Has to come before paintThirdGroup: the strip reaches down to y 814 and would wipe the edge
    // at 803 and the caption at 808.
    rt::backgroundPatch(pic(), 56, 781, 868, 814);
}

void paintThirdGroup()
{
    Picture& p = pic();
    deepSunkenFrame(p, 18, 109, 50, 276);
    p.setFontSize(20);
    RAISED_TEXT(p, {{"患", 24, 150}, {"者", 24, 215}}, colour::grey);
    deepSunkenFrame(p, 18, 313, 50, 681);
    RAISED_TEXT(p, {{"処", 24, 415}, {"方", 24, 555}}, colour::grey);
    paintRefillCaption(p);
    rt::sunkenEdge(p, 18, 803, 870, 873);
    p.setFontSize(12);
    RAISED_TEXT(p,
                {{"調剤実施回数（調剤回数に応じて、□に「レ」を記載するとともに、調剤日及び次回調剤予定日を記載すること。）",
                  25, 808}},
                colour::grey);
    p.setTextColour(colour::black);
    const std::string ymd = "年　 　　月 　　　日";
    for (auto [x, y] : {std::pair{170, 831}, {458, 831}, {746, 831}, {170, 853}, {458, 853}})
        p.text(ymd, x, y);
    p.text("次回調剤予定日", 30, 851);
    p.text("次回調剤予定日", 318, 851);
    RAISED_TEXT(p, {{"※年は西暦または､R6､令6などと入力して下さい", 593, 853}}, colour::grey);
}

// ---- Emptying the entry controls ---------------------------------------------------------

void setIndex(Control* c, int index)
{
    // Each selection has its own trap, so a list that rejects the index does not keep the next
    // ones from being reset.
    stmt([&] { c->setListIndex(index); });
}

void emptyAll(std::initializer_list<Control*> cs)
{
    for (Control* c : cs)
        c->setText("");
}

void untick(std::initializer_list<Control*> cs)
{
    for (Control* c : cs)
        c->setChecked(false);
}

// CHECK18 is not in these lists, since paintFirstGroup has already set it from its option file.
void emptyPatientAndMarks()
{
    emptyAll({M.EDIT31, M.EDIT71, M.EDIT33, M.EDIT35, M.EDIT28});
    setIndex(M.COMBO13, 0);
    setIndex(M.COMBO6, 0);
    setIndex(M.COMBO1, -1);
    setIndex(M.COMBO2, 0);
    setIndex(M.COMBO3, 0);
    setIndex(M.COMBO4, 0);
    setIndex(M.COMBO10, 0);
    untick({M.CHECK1, M.CHECK2, M.CHECK3, M.CHECK4, M.CHECK5, M.CHECK6});
    untick({M.CHECK8, M.CHECK9, M.CHECK10, M.CHECK11, M.CHECK12, M.CHECK13, M.CHECK14, M.CHECK15});
    untick({M.CHECK19, M.CHECK20});
    M.CHECK19->setBold(false);
    M.CHECK20->setBold(false);
    untick({M.CHECK21, M.CHECK22, M.CHECK23, M.CHECK24});
}

void emptyDispensingDates()
{
    emptyAll({M.EDIT187, M.EDIT172, M.EDIT173, M.EDIT174, M.EDIT175, M.EDIT176, M.EDIT177, M.EDIT178,
              M.EDIT179, M.EDIT180, M.EDIT181, M.EDIT182, M.EDIT183, M.EDIT184, M.EDIT185, M.EDIT186});
}

void emptyRemarkCells()
{
    emptyAll({M.EDIT38, M.EDIT39, M.EDIT62, M.EDIT63});
    untick({M.CHECK19, M.CHECK20});
}

void emptySecondPublicExpense()
{
    emptyAll({M.EDIT124, M.EDIT125, M.EDIT126, M.EDIT127, M.EDIT128, M.EDIT129, M.EDIT130, M.EDIT131,
              M.EDIT132, M.EDIT133, M.EDIT134, M.EDIT135, M.EDIT136, M.EDIT137, M.EDIT138});
}

// ---- Issue date, validity notice and local options -----------------------------------------

void printSizeAndFrame()
{
    Picture& p = pic();
    paintPrintSizeCaption(p);
    std::string size = "1";
    stmt([&] { size = readOption("INSATU_RAD", "1"); });
    M.PRINT_SIZE = size;
    // Above zero selects RADIO1, exactly zero RADIO2, and a negative value changes neither. A
    // failed read keeps "1" and so selects RADIO1.
    const double v = rt::val(M.PRINT_SIZE);
    if (v > 0)
        M.RADIO1->setChecked(true);
    else if (v == 0)
        M.RADIO2->setChecked(true);
    rt::sunkenEdge(p, 157, 223, 325, 275);
}

// ---- One-time set-up ----------------------------------------------------------------------

constexpr const char* kSetupMarker = "PVXSETUP1";

// Whether a shared library of that file name is loaded into the process.
bool libraryPresent(const std::string& name)
{
    struct Search {
        const std::string* name;
        bool found;
    } search{&name, false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            const std::string path = info->dlpi_name ? info->dlpi_name : "";
            const auto slash = path.rfind('/');
            // Only the part after the last slash is compared, and exactly: "/usr/lib/libx.so"
            // matches "libx.so", but "libx.so.1" does not.
            if (path.substr(slash == std::string::npos ? 0 : slash + 1) == *s->name)
                s->found = true;
            // A nonzero result ends the walk through the loaded libraries.
            return s->found ? 1 : 0;
        },
        &search);
    return search.found;
}

void systemSetup()
{
    int missing = 0;
    for (const std::string& name : seam::supportLibraries())
        if (!libraryPresent(name))
            ++missing;
    if (missing == 0)
        return;
    rt::msgBox("本プログラムを良好に稼動するためにシステムの初期設定を\r\n行います。\r\n"
               "(この操作は１度実施すれば次回から必要ありません) ",
               rt::MB_OK | rt::MB_ICONINFORMATION, "システムの初期設定");
    M.MAINFORM->setEnabled(false);
    rt::pause(50);
    // The marker is placed on the clipboard before the program starts. The two statements are
    // trapped separately, so the program is started even if the clipboard fails, and the window is
    // enabled again either way.
    stmt([] {
        rt::clearClipboard();
        rt::setClipboardText(kSetupMarker);
    });
    stmt([] { rt::startProgram("QORDEX", true); });
    rt::pause(50);
    M.MAINFORM->setEnabled(true);
}

} // namespace

void installResetSteps(const ResetSteps& steps)
{
    resetSteps() = steps;
}

// ---- The reset ----------------------------------------------------------------------------

void MAINFORM_START()
{
    stmt([] {
        setListCursor(M.LIST7);
        setListCursor(M.LIST15);
    });

    const std::string autoIssue = paintFirstGroup();
    // Limited before the cast so that a large number cannot wrap: "40000" becomes 32767.
    M.AUTO_ISSUE_DATE = int16_t(std::clamp<long long>(rt::roundHalfAway(rt::val(autoIssue)), -32768, 32767));
    M.CHANGE_COUNT = 0;
    emptyPatientAndMarks();
    // Drawn after emptyPatientAndMarks, which has just unticked CHECK24.
    paintRefillStrike(pic());
    emptyDispensingDates();
    paintCategoryAndMarks();
    emptyRemarkCells();
    paintThirdGroup();
    emptySecondPublicExpense();

    emptyAll({M.EDIT139, M.EDIT140, M.EDIT141});
    const std::string days = resetSteps().clinicDefaults();
    resetSteps().datesAndOptions(days);

    M.EDIT53->setText("");
    // Zeroed a second time, after the last control is emptied, so that changes counted during the
    // reset do not remain.
    M.CHANGE_COUNT = 0;

    stmt(refillFileList);
    printSizeAndFrame();
    M.MAINFORM->setFocus();
    stmt(systemSetup);
    M.MAINFORM->show();
    // While the about form is loaded, the main window keeps its present enabled state.
    if (!aboutFormLoaded())
        M.MAINFORM->setEnabled(true);
}

void registerMainformStartProcedures()
{
    rt::registerProcedure("MAINFORM_START", MAINFORM_START);
}

} // namespace palvex
