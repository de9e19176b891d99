/*
 * Prepares the main window at start-up: it paints the fixed labels and frames and gives the
 * controls their fonts, texts and list items. Each stretch builds a table of steps and hands it to
 * run(), which passes every step through StepRunner to the form or its picture. Font, size and
 * colour stay on the picture between steps and stretches, so moving a step can change how later
 * texts look. The functions at the end read the institution lines and validity days from data
 * files and are called from within the tables.
 */
#include "app/core/mainform_paint.h"

#include "app/core/era_date.h"
#include "app/core/module.h"
#include "app/core/number_lists.h"
#include "runtime/files/folder.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/picture.h"

namespace palvex {

namespace paint {

namespace {

// One step at a time on the form and its picture.
struct StepRunner {
    rt::Form& form;
    rt::Picture& p;

    void operator()(const Face& s) { p.setFontFace(s.face); }
    void operator()(const Size& s) { p.setFontSize(s.pixels); }
    void operator()(const Bold& s) { p.setBold(s.on); }
    void operator()(const Italic& s) { p.setItalic(s.on); }
    void operator()(const Colour& s) { p.setTextColour(s.colour); }
    void operator()(const Text& s) { p.text(s.text, s.x, s.y); }
    void operator()(const Engraved& s) { rt::engravedText(p, s.group); }
    void operator()(const Frame& s) { rt::sunkenFrame(p, s.x1, s.y1, s.x2, s.y2); }
    void operator()(const Edge& s) { rt::sunkenEdge(p, s.x1, s.y1, s.x2, s.y2); }
    void operator()(const Patch& s) { rt::backgroundPatch(p, s.x1, s.y1, s.x2, s.y2); }
    // The control is looked up even when there is nothing to set, as for RADIO1. An absent text
    // leaves the control's text alone, while "" empties it; the size counts only together with a
    // face.
    void operator()(const SetUp& s)
    {
        rt::Control& c = form.control(s.control);
        if (!s.face.empty()) {
            c.setFontFace(s.face);
            c.setFontSize(s.size);
        }
        if (s.text)
            c.setText(*s.text);
    }
    // Both ends are included: "EDIT", 2, 9 sets up EDIT2 to EDIT9. The whole series is a single
    // step, so an error at one control also drops the ones after it.
    void operator()(const SetUpSeries& s)
    {
        for (int n = s.first; n <= s.last; ++n)
            (*this)(SetUp{s.prefix + std::to_string(n), s.face, s.size,
                          s.clear ? std::optional<std::string>("") : std::nullopt});
    }
    void operator()(const Items& s)
    {
        rt::Control& c = form.control(s.control);
        for (const std::string& item : s.items)
            c.addItem(item);
        // Chosen after the loop, since an index needs its item to exist.
        c.setListIndex(s.select);
    }
    void operator()(const Do& s) { s.run(form); }
};

} // namespace

// The caller builds the whole table first, so values such as the era items are worked out before
// any step runs and outside the per-step error handling.
void run(rt::Form& form, const std::vector<Step>& steps)
{
    StepRunner runner{form, form.picture()};
    for (const Step& step : steps)
        rt::statement([&] { std::visit(runner, step); });
}

} // namespace paint

using namespace paint;

namespace {

constexpr const char* CRLF = "\r\n";

// The days text of the validity sentence, then written into the hidden EDIT58.
void readValidityDaysInto(rt::Form& form, std::string& days)
{
    // Stored before the control is touched, so the sentence painted by the next step still has the
    // days if EDIT58 fails. If the read itself throws, days stays empty and the sentence is
    // painted without a number.
    days = readValidityDays();
    form.control("EDIT58").setText(days);
}

// Each mark column: the drug text's face and size, 20 pixels taller than defined, 1000
// unmarked rows.
void fillMarkColumn(rt::Form& form, const char* name, int x)
{
    rt::Control& list = form.control(name);
    list.setFontFace(MINCHO);
    list.setFontSize(19);
    // Both columns are 66 wide, so LIST7 at x 54 ends at 120, exactly where LIST15 begins.
    list.move(x, 354, 66, 346);
    for (int row = 0; row < 1000; ++row)
        list.addItem("  □");
}

} // namespace

// The raised look depends on paint order: white goes 2 pixels up-left of the face and navy 1 pixel
// down-right, as 13,3 and 16,6 around 15,5, and the grey face covers both. Italic is switched off
// last so that it does not carry over into the header cells, which also take their face and grey
// colour from here.
void paintTitleBlock(rt::Form& mainform)
{
    const std::string ver = "ver." + M.VERSION_TEXT;
    // Two raised texts (white up-left, navy down-right, grey face on top) and an engraved label.
    run(mainform, {
        Face{MINCHO}, Size{28}, Italic{true}, Bold{true},
        Colour{rt::colour::white}, Text{13, 3, "Palvex"},
        Colour{rt::colour::navy}, Text{16, 6, "Palvex"},
        Colour{rt::colour::grey}, Text{15, 5, "Palvex"},
        Size{22},
        Colour{rt::colour::white}, Text{216, 8, ver},
        Colour{rt::colour::navy}, Text{219, 11, ver},
        Colour{rt::colour::grey}, Text{218, 10, ver},
        Bold{false}, Size{16},
        Colour{rt::colour::white}, Text{671, 14, "File Name："},
        Colour{rt::colour::grey}, Text{670, 13, "File Name："},
        Italic{false},
    });
}

// Must follow paintTitleBlock, because the first cells set only a size. The background patch has
// to come before the captions that lie inside it, such as those at y 234 and 253; the 16-pixel
// caption at y 203 ends just above the patch's top edge at 220 and can be painted earlier.
void paintHeaderCellsAndButtons(rt::Form& mainform)
{
    run(mainform, {
        // Framed label cells of the number blocks, labels in the grey the title block left.
        Size{14}, Frame{18, 36, 153, 64}, Text{39, 45, "公費負担者番号"},
        Size{14}, Frame{18, 67, 153, 104}, Text{45, 73, "公費負担医療"}, Text{45, 87, "の受給者番号"},
        Size{14}, Frame{456, 36, 579, 64}, Text{485, 45, "保険者番号"},
        Size{12}, Frame{456, 67, 579, 104}, Text{466, 74, "被保険者資格に係る"}, Text{466, 87, "    記号・番号    "},
        Size{12}, Frame{456, 228, 579, 251}, Text{465, 234, "麻薬施用者免許番号"},
        // Engraved captions beside the patient and category controls.
        Face{MINCHO},
        Size{16}, Engraved{{{"歳", 214, 203}}},
        Patch{178, 220, 360, 280},
        Size{14}, Engraved{{{"後 期", 185, 234}, {"本 人", 267, 234}}},
        Size{12}, Engraved{{{"被保険者", 181, 253}, {"被扶養者", 263, 253}}},
        Size{14}, Engraved{{{"国 保", 347, 257}}},
        Size{14}, Engraved{{{"年", 284, 182}, {"月", 356, 182}, {"日", 428, 182}}},
        // Command and default-data buttons.
        SetUp{"BUTTON136", MINCHO, 18, "Network"},
        SetUp{"BUTTON1", MINCHO, 14, "公費負担者番号"},
        SetUp{"BUTTON2", MINCHO, 14, "受給者番号"},
        SetUp{"BUTTON3", MINCHO, 14, "保険者番号"},
        SetUp{"BUTTON4", MINCHO, 14, "診 療 科"},
        SetUp{"BUTTON7", MINCHO, 14, "所在地及び名称"},
        SetUp{"BUTTON8", MINCHO, 14, "電話番号"},
        SetUp{"BUTTON9", MINCHO, 14, "保険医師名"},
        SetUp{"BUTTON10", MINCHO, 12, "麻薬施用者免許番号"},
        SetUp{"BUTTON15", MINCHO, 12, "処方箋の有効期間"},
        SetUp{"BUTTON69", MINCHO, 14, "都道府県番号"},
        SetUp{"BUTTON70", MINCHO, 14, "点数表番号"},
        SetUp{"BUTTON71", MINCHO, 14, "医療機関コード"},
        SetUp{"BUTTON117", MINCHO, 18, "薬剤名"},
        SetUp{"BUTTON132", MINCHO, 18, "CLEAR"},
        SetUp{"BUTTON16", MINCHO, 18, "保 存"},
        SetUp{"BUTTON18", MINCHO, 18, "新規作成"},
        SetUp{"BUTTON19", MINCHO, 16, "単票印刷"},
        SetUp{"BUTTON21", MINCHO, 16, "R"},
        SetUp{"BUTTON26", MINCHO, 18, "ファイル(開く)"},
        SetUp{"BUTTON25", MINCHO, 10, "ヴァージョン情報"},
        SetUp{"BUTTON72", MINCHO, 14, "readme.txt"},
        SetUp{"BUTTON20", MINCHO, 18, "終 了"},
        SetUp{"BUTTON30", MINCHO, 16, "薬剤セット"},
        SetUp{"BUTTON54", MINCHO, 16, "複数印刷"},
        SetUp{"BUTTON68", MINCHO, 14, "clear"},
        SetUp{"RADIO1", "", 0, std::nullopt},
        SetUp{"RADIO2", "", 0, std::nullopt},
        SetUp{"EDIT66", MINCHO, 10, std::nullopt},
        SetUp{"EDIT46", MINCHO, 12, std::string("基本データ") + CRLF + "( DEFAULT )"},
    });
}

// For each combo box the font step comes before the step that fills it. COMBO1 starts with no item
// chosen, so an era has to be picked, while the other lists start on their first item.
void setUpPatientBlock(rt::Form& mainform)
{
    run(mainform, {
        SetUpSeries{"EDIT", 2, 9, MINCHO, 24, false},
        SetUpSeries{"EDIT", 11, 17, MINCHO, 32, false},
        SetUp{"EDIT30", MINCHO, 14, "患者ＩＤ"},
        SetUp{"EDIT31", MINCHO, 14, std::nullopt},
        SetUp{"EDIT70", MINCHO, 14, "フリガナ"},
        SetUp{"EDIT71", MINCHO, 14, std::nullopt},
        SetUp{"EDIT32", MINCHO, 20, "氏　名"},
        SetUp{"EDIT33", MINCHO, 22, std::nullopt},
        SetUp{"EDIT36", MINCHO, 18, "生年月日"},
        SetUp{"COMBO1", MINCHO, 16, std::nullopt}, Items{"COMBO1", eraItems(M.CURRENT_ERA), kNoSelection},
        SetUp{"COMBO2", MINCHO, 16, std::nullopt}, Items{"COMBO2", yearItems(), 0},
        SetUp{"COMBO3", MINCHO, 16, std::nullopt}, Items{"COMBO3", monthItems(), 0},
        SetUp{"COMBO4", MINCHO, 16, std::nullopt}, Items{"COMBO4", dayItems(), 0},
        SetUp{"EDIT34", MINCHO, 18, "年  齢"},
        SetUp{"EDIT35", MINCHO, 16, std::nullopt},
        SetUp{"EDIT54", MINCHO, 18, "性 別"},
        SetUp{"COMBO6", MINCHO, 16, std::nullopt}, Items{"COMBO6", sexItems(), 0},
        SetUp{"EDIT37", MINCHO, 16, std::string("　    ") + CRLF + "区  分"},
        SetUp{"CHECK1", "", 0, std::nullopt},
        SetUp{"CHECK2", "", 0, std::nullopt},
        SetUp{"CHECK3", "", 0, std::nullopt},
        SetUp{"CHECK4", "", 0, std::nullopt},
        SetUp{"COMBO10", MINCHO, 14, std::nullopt}, Items{"COMBO10", insuranceKindItems(), 0},
        SetUp{"CHECK6", "", 0, std::nullopt},
        SetUp{"EDIT38", MINCHO, 20, std::nullopt},
        SetUp{"EDIT39", MINCHO, 20, std::nullopt},
        SetUp{"CHECK5", "", 0, std::nullopt},
    });
}

// The text of EDIT50 is today's date at the moment the table is built; nothing here updates it
// later.
void setUpIssueDateAndRemarkItems(rt::Form& mainform)
{
    run(mainform, {
        SetUp{"EDIT51", MINCHO, 12, "枝 番"},
        SetUp{"COMBO13", MINCHO, 14, std::nullopt}, Items{"COMBO13", branchItems(), kNoSelection},
        SetUp{"EDIT49", MINCHO, 20, "交付年月日"},
        SetUp{"EDIT50", MINCHO, 16, todayEraDate()},
        SetUp{"CHECK24", "", 0, std::nullopt},
        SetUp{"EDIT187", MINCHO, 16, std::nullopt},
        SetUp{"COMBO14", MINCHO, 16, std::nullopt}, Items{"COMBO14", remarkItems(), kNoSelection},
        SetUp{"CHECK19", MINCHO, 14, std::nullopt},
        SetUp{"CHECK20", MINCHO, 14, std::nullopt},
        SetUp{"CHECK21", MINCHO, 12, "１回目調剤日"},
        SetUp{"CHECK22", MINCHO, 12, "２回目調剤日"},
        SetUp{"CHECK23", MINCHO, 12, "３回目調剤日"},
    });
}

// EDIT42 gets its font first and its text from the file afterwards. COMBO5 and COMBO7 receive a
// font here but no items.
void setUpInstitutionBlock(rt::Form& mainform)
{
    run(mainform, {
        SetUp{"EDIT140", MINCHO, 20, std::nullopt},
        SetUp{"EDIT141", MINCHO, 20, std::nullopt},
        SetUpSeries{"EDIT", 19, 26, MINCHO, 24, false},
        SetUp{"EDIT28", MINCHO, 16, std::nullopt},
        SetUp{"EDIT40", MINCHO, 20, "  診 療 科"},
        SetUp{"COMBO5", MINCHO, 16, std::nullopt},
        SetUp{"EDIT41", MINCHO, 12, std::string(CRLF) + "保険医療機関の" + CRLF + "所在地及び名称"},
        SetUp{"EDIT42", MINCHO, 14, std::nullopt}, Do{fillInstitutionBox},
        SetUp{"EDIT43", MINCHO, 18, "   電話番号"},
        SetUp{"EDIT44", MINCHO, 18, std::nullopt},
        SetUp{"EDIT45", MINCHO, 18, "  保険医師名"},
        SetUp{"COMBO7", MINCHO, 16, std::nullopt},
        SetUp{"EDIT48", MINCHO, 18, std::nullopt},
        SetUp{"EDIT109", GOTHIC, 10, " 都道府県    番号"},
        SetUp{"EDIT110", MINCHO, 22, std::nullopt},
        SetUp{"EDIT112", MINCHO, 22, std::nullopt},
        SetUp{"EDIT111", MINCHO, 10, "  点数表     番号"},
        SetUp{"EDIT114", MINCHO, 22, std::nullopt},
        SetUp{"EDIT113", MINCHO, 10, "  医療機関      コード"},
        SetUpSeries{"EDIT", 115, 121, MINCHO, 22, false},
    });
}

void setUpDrugArea(rt::Form& mainform)
{
    run(mainform, {
        SetUp{"EDIT59", MINCHO, 16, std::nullopt},
        Do{[](rt::Form& f) { fillMarkColumn(f, "LIST7", 54); }},
        Do{[](rt::Form& f) { fillMarkColumn(f, "LIST15", 120); }},
        SetUp{"EDIT53", MINCHO, 19, std::nullopt},
        // 20 ms; the columns are full before the timer first runs.
        Do{[](rt::Form& f) {
            // The interval is set before enabling, so the timer does not start on another one.
            rt::Control& timer = f.control("TIMER1");
            timer.setInterval(20);
            timer.setEnabled(true);
        }},
        SetUp{"EDIT62", MINCHO, 16, std::nullopt},
        SetUpSeries{"EDIT", 124, 131, MINCHO, 22, false},
        SetUpSeries{"EDIT", 132, 139, MINCHO, 22, false},
    });
}

void paintDrugAreaHeadsAndValidity(rt::Form& mainform)
{
    // Shared by two steps, one that fills it and one that paints it, which must stay in that
    // order. They hold it by reference, which works because run() finishes before this function
    // returns.
    std::string days;
    run(mainform, {
        SetUp{"EDIT122", MINCHO, 14, "       変更不可"},
        SetUp{"EDIT171", MINCHO, 14, "       患者希望"},
        SetUpSeries{"EDIT", 172, 186, MINCHO, 16, true},
        SetUp{"EDIT123", MINCHO, 12,
              "個々の処方薬について、後発医薬品(ジェネリック医薬品)への変更に差し支えがあると判断した場合には、"
              "｢変更不可｣欄に｢レ｣を記入し、｢保険医署名｣欄に署名又は記名･押印すること。"
              "また、患者の希望を踏まえ、先発医薬品を処方した場合には、「患者希望」欄に「レ」を記載すること。"},
        Do{[&](rt::Form& f) { readValidityDaysInto(f, days); }},
        Do{[&](rt::Form& f) { paintValiditySentence(f.picture(), days); }},
        // Captions of the two option boxes in the right margin.
        Size{12}, Engraved{{{"有効期間の日付を", 899, 353}, {"表示しない", 899, 366}}},
        Size{10}, Engraved{{{"Ｆ･keyを使用しない", 899, 390}}},
        Patch{56, 781, 868, 814},
        Size{18},
        SetUp{"CHECK7", "", 0, std::nullopt},
        SetUp{"CHECK8", "", 0, std::nullopt},
        SetUp{"CHECK9", "", 0, std::nullopt},
        SetUp{"CHECK10", "", 0, std::nullopt},
        SetUp{"CHECK11", "", 0, std::nullopt},
        SetUp{"CHECK12", "", 0, std::nullopt},
        SetUp{"CHECK13", "", 0, std::nullopt},
        SetUp{"CHECK14", "", 0, std::nullopt},
        SetUp{"CHECK15", "", 0, std::nullopt},
        SetUp{"CHECK17", "", 0, std::nullopt},
        Edge{55, 595, 869, 628},
        SetUp{"EDIT61", MINCHO, 14, "備考(３行まで可)"},
    });
}

std::optional<std::string> readInstitutionLines()
{
    const std::string path = dataPath("DEF_DATA\\SYOZI_B");
    if (!rt::fileExists(path))   // a folder of that name does not count, and none is created
        return std::nullopt;
    // A file without a record gives no lines, which is passed on as "nothing" and not as an empty
    // text.
    const std::optional<rt::InstitutionLines> lines = rt::readInstitutionFile(path);
    if (!lines)
        return std::nullopt;
    // Blank lines are dropped and the rest close up: "A", "", "B" becomes "A", CR LF, "B", CR LF.
    // If every line is blank the result is an empty text, which does clear the box, unlike a
    // missing file.
    std::string text;
    for (const std::string& line : *lines)
        if (!line.empty())
            text += line + CRLF;
    return text;
}

void fillInstitutionBox(rt::Form& mainform)
{
    if (const std::optional<std::string> text = readInstitutionLines())
        mainform.control("EDIT42").setText(*text);
}

std::string readValidityDays()
{
    // No value and an empty file end up the same, as "", which paintValiditySentence treats as no
    // days.
    return rt::readSettingFile(dataPath("DEF_DATA\\KIKAN_B")).value_or("");
}

// The engraved look comes from a white copy of both lines one pixel right and down, then the
// coloured copy on top. The picture is left with this face, size 12 and grey, which later steps
// inherit.
void paintValiditySentence(rt::Picture& p, const std::string& days)
{
    const std::string first = "特に記載のある場合を除き、交付の日を含めて";
    const std::string rest = "日以内に保険薬局に提出して下さい。";
    p.setFontFace(MINCHO);
    p.setFontSize(12);
    p.setTextColour(rt::colour::white);
    p.text(first, 465, 285);
    p.text(days + rest, 465, 298);
    p.setTextColour(rt::colour::grey);
    p.text(first, 464, 284);
    // Without days, the second line is just the grey remainder, starting at the left edge.
    if (days.empty()) {
        p.text(rest, 464, 297);
        return;
    }
    // The days stand out in blue; the rest of the line follows them in grey.
    p.setTextColour(rt::colour::blue);
    p.text(days, 464, 297);
    p.setTextColour(rt::colour::grey);
    // Continues where the days ended, so their width need not be measured. With "4", the blue
    // digit is followed directly by the grey text and matches the white copy, which was drawn as
    // one string.
    p.textContinued(rest);
}

} // namespace palvex
