// The main window as the start-up prepares it: controls set up from their tables, and the
// picture under them read back at its pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QImage>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include "app/core/mainform_def.h"
#include "app/core/mainform_paint.h"
#include "app/core/module.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/form_picture.h"
#include "runtime/system/system.h"
#include "tests/support/seams.h"

using namespace palvex;
namespace fs = std::filesystem;

namespace {

void ensureApp()
{
    static int argc = 1;
    static char name[] = "test_core_picture";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

class Mainform : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        resetModule();
        root = fs::temp_directory_path() / ("core_mainform_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "DEF_DATA");
        M.DATA_ROOT = root.string() + "/";
        rt::pinToday(rt::Date{2019, 5, 1});
        rt::setModuleErrorHandler([this](const rt::Error& e) { errors.push_back(e.number()); });
        form = rt::createForm(mainformDef());
        picture = dynamic_cast<rt::FormPicture*>(&form->picture());
        ASSERT_NE(picture, nullptr);
    }
    void TearDown() override
    {
        rt::setModuleErrorHandler({});
        rt::pinToday(std::nullopt);
        form.reset();
        fs::remove_all(root);
        resetModule();
    }
    void install(const char* fixture, const char* as)
    {
        fs::copy_file(fs::path(PALVEX_FIXTURES) / "core_picture" / fixture, root / "DEF_DATA" / as,
                      fs::copy_options::overwrite_existing);
    }
    // The picture and control stretches of the start-up, in its order, on a cleared surface.
    void prepare()
    {
        form->setBackColour(rt::colour::background);
        picture->clear(rt::colour::background);
        paintTitleBlock(*form);
        paintHeaderCellsAndButtons(*form);
        setUpPatientBlock(*form);
        setUpIssueDateAndRemarkItems(*form);
        setUpInstitutionBlock(*form);
        setUpDrugArea(*form);
        paintDrugAreaHeadsAndValidity(*form);
    }
    std::string text(const char* name) { return form->control(name).text(); }
    QRgb px(int x, int y) { return picture->image().pixel(x, y); }

    fs::path root;
    std::unique_ptr<rt::Form> form;
    rt::FormPicture* picture = nullptr;
    std::vector<int> errors;
};

QRgb rgb(rt::Rgb c) { return qRgb(c.r, c.g, c.b); }

TEST_F(Mainform, LabelAndCaptionTexts)
{
    prepare();
    const std::pair<const char*, const char*> texts[] = {
        {"EDIT30", "患者ＩＤ"}, {"EDIT70", "フリガナ"}, {"EDIT32", "氏　名"}, {"EDIT36", "生年月日"},
        {"EDIT34", "年  齢"}, {"EDIT54", "性 別"}, {"EDIT37", "　    \r\n区  分"}, {"EDIT51", "枝 番"},
        {"EDIT49", "交付年月日"}, {"EDIT40", "  診 療 科"}, {"EDIT41", "\r\n保険医療機関の\r\n所在地及び名称"},
        {"EDIT43", "   電話番号"}, {"EDIT45", "  保険医師名"}, {"EDIT109", " 都道府県    番号"},
        {"EDIT111", "  点数表     番号"}, {"EDIT113", "  医療機関      コード"}, {"EDIT122", "       変更不可"},
        {"EDIT171", "       患者希望"}, {"EDIT61", "備考(３行まで可)"}, {"EDIT46", "基本データ\r\n( DEFAULT )"},
        {"CHECK21", "１回目調剤日"}, {"CHECK22", "２回目調剤日"}, {"CHECK23", "３回目調剤日"},
        {"CHECK19", " 保険医療機関へ疑義照会した上で調剤"}, {"BUTTON136", "Network"},
        {"BUTTON1", "公費負担者番号"}, {"BUTTON4", "診 療 科"}, {"BUTTON10", "麻薬施用者免許番号"},
        {"BUTTON15", "処方箋の有効期間"}, {"BUTTON71", "医療機関コード"}, {"BUTTON132", "CLEAR"},
        {"BUTTON16", "保 存"}, {"BUTTON20", "終 了"}, {"BUTTON21", "R"}, {"BUTTON26", "ファイル(開く)"},
        {"BUTTON25", "ヴァージョン情報"}, {"BUTTON72", "readme.txt"}, {"BUTTON68", "clear"},
        {"EDIT172", ""}, {"EDIT186", ""},
        // Today, 2019-05-01, is the first day of the current era.
        {"EDIT50", "令和01年05月01日"},
    };
    for (const auto& [name, want] : texts)
        EXPECT_EQ(text(name), want) << name;
    const std::string note = text("EDIT123");
    EXPECT_NE(note.find("押印すること。また、"), std::string::npos);
    EXPECT_EQ(note.rfind("個々の処方薬について、", 0), 0u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(Mainform, ListsAndTheirFirstSelection)
{
    prepare();
    struct L { const char* name; int count; int index; int probe; const char* probeText; };
    const L lists[] = {
        {"COMBO1", 5, -1, 0, "令和"}, {"COMBO2", 101, 0, 100, "100"}, {"COMBO3", 13, 0, 3, " 3"},
        {"COMBO4", 32, 0, 31, " 31"}, {"COMBO6", 3, 0, 2, " 女"}, {"COMBO10", 16, 0, 8, "自衛官"},
        {"COMBO13", 101, -1, 100, " 00"}, {"COMBO14", 14, -1, 11, " 割合：10割"},
    };
    for (const L& l : lists) {
        rt::Control& c = form->control(l.name);
        EXPECT_EQ(c.count(), l.count) << l.name;
        EXPECT_EQ(c.listIndex(), l.index) << l.name;
        EXPECT_EQ(c.itemText(l.probe), l.probeText) << l.name;
    }
    EXPECT_EQ(form->control("COMBO5").count(), 0);
    EXPECT_EQ(form->control("COMBO7").count(), 0);
}

TEST_F(Mainform, MarkColumnsAndTimer)
{
    prepare();
    for (const char* name : {"LIST7", "LIST15"}) {
        rt::Control& list = form->control(name);
        ASSERT_EQ(list.count(), 1000) << name;
        int marked = 0, selected = 0;
        for (int i = 0; i < 1000; ++i) {
            marked += list.itemText(i) != "  □";
            selected += list.selected(i);
        }
        EXPECT_EQ(marked, 0) << name;
        EXPECT_EQ(selected, 0) << name;
        EXPECT_EQ(list.widget()->size(), QSize(66, 346)) << name;
    }
    EXPECT_EQ(form->control("LIST15").widget()->pos(), QPoint(120, 354));
    EXPECT_EQ(form->control("TIMER1").interval(), 20);
}

// A mark stays level with its drug line: list rows step as the drug text's lines do.
TEST_F(Mainform, MarkRowsStepWithDrugLines)
{
    prepare();
    auto* drugs = qobject_cast<QPlainTextEdit*>(form->control("EDIT53").widget());
    auto* marks = qobject_cast<QListWidget*>(form->control("LIST7").widget());
    ASSERT_TRUE(drugs && marks);
    form->control("EDIT53").setText("ロキソプロフェン錠60mg\r\n1日3回\r\n7日分");
    const QTextBlock b0 = drugs->document()->firstBlock();
    const QTextBlock b2 = b0.next().next();
    const int linePitch = (drugs->cursorRect(QTextCursor(b2)).top() - drugs->cursorRect(QTextCursor(b0)).top()) / 2;
    const int rowPitch = (marks->visualItemRect(marks->item(2)).top() - marks->visualItemRect(marks->item(0)).top()) / 2;
    EXPECT_GT(linePitch, 0);
    EXPECT_EQ(rowPitch, linePitch);
}

TEST_F(Mainform, InstitutionLinesFillTheBox)
{
    install("SYOZI_B_gaps", "SYOZI_B");
    install("KIKAN_B_30", "KIKAN_B");
    prepare();
    EXPECT_EQ(text("EDIT42"), "東京都千代田区丸の内１－２－３\r\nパルベクス診療所\r\n内科・小児科\r\nＴＥＬ　03-1234-5678\r\n");
    EXPECT_TRUE(errors.empty());

    // The picture alone and the window with its controls, kept when asked for.
    if (const char* out = std::getenv("PALVEX_ARTIFACTS")) {
        QDir().mkpath(out);
        EXPECT_TRUE(picture->image().save(QDir(out).filePath("mainform_picture.png")));
        EXPECT_TRUE(form->widget()->grab().save(QDir(out).filePath("mainform_headless.png")));
    }
}

// A damaged institution file goes to the module error handler; the rest of the set-up runs.
TEST_F(Mainform, ShortInstitutionFileIsReportedAndSetUpGoesOn)
{
    install("SYOZI_B_short", "SYOZI_B");
    prepare();
    EXPECT_EQ(errors, std::vector<int>{rt::ERR_BAD_FILE});
    EXPECT_EQ(text("EDIT42"), "");
    EXPECT_EQ(text("EDIT43"), "   電話番号");
    EXPECT_EQ(text("EDIT113"), "  医療機関      コード");
}

TEST_F(Mainform, ValidityDaysGoIntoTheHiddenBox)
{
    install("KIKAN_B_30", "KIKAN_B");
    prepare();
    EXPECT_EQ(text("EDIT58"), "30");
}

TEST_F(Mainform, FramesEdgesAndPatches)
{
    prepare();
    const QRgb silver = rgb(rt::colour::silver), grey = rgb(rt::colour::grey), white = rgb(rt::colour::white),
               back = rgb(rt::colour::background);
    // Sunken frame (18,36)-(153,64): silver ring, grey top and left inside it, white right and bottom.
    EXPECT_EQ(px(18, 36), silver);
    EXPECT_EQ(px(153, 64), silver);
    EXPECT_EQ(px(19, 50), grey);
    EXPECT_EQ(px(100, 37), grey);
    EXPECT_EQ(px(152, 37), white);
    EXPECT_EQ(px(152, 63), white);
    EXPECT_EQ(px(19, 63), white);
    EXPECT_EQ(px(17, 50), back);
    // Rows 65 and 66 stay unpainted between the two public-expense frames.
    EXPECT_EQ(px(60, 65), back);
    EXPECT_EQ(px(60, 66), back);
    EXPECT_EQ(px(60, 67), silver);
    EXPECT_EQ(px(579, 251), silver);                 // narcotic licence frame
    // Sunken edge (55,595)-(869,628) under the drug area.
    EXPECT_EQ(px(55, 595), grey);
    EXPECT_EQ(px(55, 600), grey);
    EXPECT_EQ(px(869, 595), white);
    EXPECT_EQ(px(300, 628), white);
    EXPECT_EQ(px(300, 596), back);
    // The band above the dispensing dates holds nothing but the background.
    int painted = 0;
    for (int y = 781; y <= 814; ++y)
        for (int x = 56; x <= 868; ++x)
            painted += px(x, y) != back;
    EXPECT_EQ(painted, 0);
}

struct Box { int x1, y1, x2, y2; };

// Glyphs are smoothed, so a pixel counts for a colour when it is more than half that colour
// over the background.
bool greyish(QRgb c) { return qRed(c) < 185 && std::abs(qRed(c) - qBlue(c)) < 20; }
bool whiteish(QRgb c) { return qRed(c) > 248 && qGreen(c) > 250; }
bool navyish(QRgb c) { return qBlue(c) - qRed(c) > 60; }

// Bounding box of the pixels of one class inside a region; x1 > x2 when there are none.
template <class Pred>
Box bounds(const QImage& img, Box region, Pred is)
{
    Box b{region.x2 + 1, region.y2 + 1, region.x1 - 1, region.y1 - 1};
    for (int y = region.y1; y <= region.y2; ++y)
        for (int x = region.x1; x <= region.x2; ++x)
            if (is(img.pixel(x, y))) {
                b.x1 = std::min(b.x1, x), b.y1 = std::min(b.y1, y);
                b.x2 = std::max(b.x2, x), b.y2 = std::max(b.y2, y);
            }
    return b;
}

// The shift (dx, dy) of a copy painted under the face: the copy shows where the shifted face
// is not covered by the face itself. Returns the shift whose predicted visible copy matches the
// copy pixels best (intersection over union).
template <class Copy, class FacePred>
std::pair<int, int> copyShift(const QImage& img, Box region, Copy isCopy, FacePred isFace)
{
    std::pair<int, int> best{0, 0};
    double bestScore = -1;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            int both = 0, either = 0;
            for (int y = region.y1; y <= region.y2; ++y)
                for (int x = region.x1; x <= region.x2; ++x) {
                    const bool predicted = isFace(img.pixel(x - dx, y - dy)) && !isFace(img.pixel(x, y));
                    const bool actual = isCopy(img.pixel(x, y));
                    both += predicted && actual;
                    either += predicted || actual;
                }
            const double score = either ? double(both) / either : 0;
            if (score > bestScore)
                bestScore = score, best = {dx, dy};
        }
    return best;
}

// The raised title: navy one pixel down and right of the grey face, white two pixels up and
// left; the file-name label is engraved, its white copy one pixel down and right.
TEST_F(Mainform, TitleIsRaised)
{
    prepare();
    const QImage& img = picture->image();
    const Box title{3, 0, 210, 35};   // the number frames start at row 36
    const Box grey = bounds(img, title, greyish);
    ASSERT_LE(grey.x1, grey.x2);
    EXPECT_GE(grey.x1, 15);
    EXPECT_GE(grey.y1, 5);
    EXPECT_EQ(copyShift(img, title, navyish, greyish), std::make_pair(1, 1));
    EXPECT_EQ(copyShift(img, title, whiteish, greyish), std::make_pair(-2, -2));
    EXPECT_EQ(copyShift(img, {660, 8, 760, 35}, whiteish, greyish), std::make_pair(1, 1));
}

// Engraved captions and frame labels are painted grey from their places.
TEST_F(Mainform, PaintedCaptionsAtTheirPlaces)
{
    prepare();
    const QImage& img = picture->image();
    struct Cell { const char* what; int x, y, w, h; };
    const Cell cells[] = {
        {"公費負担者番号", 39, 45, 7 * 14, 14},
        {"歳", 214, 203, 16, 16},
        {"後 期", 185, 234, 5 * 7, 14},
        {"被扶養者", 263, 253, 4 * 12, 12},
        {"国 保", 347, 257, 5 * 7, 14},
        {"日", 428, 182, 14, 14},
        {"有効期間の日付を", 899, 353, 8 * 12, 12},
        {"Ｆ･keyを使用しない", 899, 390, 8 * 10 + 4 * 5, 10},
    };
    for (const Cell& c : cells) {
        // Nothing grey just left of or above the cell; the glyphs start close to its corner.
        const Box g = bounds(img, {c.x - 3, c.y - 3, c.x + c.w - 1, c.y + c.h - 1}, greyish);
        ASSERT_LE(g.x1, g.x2) << c.what;
        EXPECT_GE(g.x1, c.x) << c.what;
        EXPECT_GE(g.y1, c.y) << c.what;
        EXPECT_LE(g.x1, c.x + 3) << c.what;
        EXPECT_LE(g.y1, c.y + 4) << c.what;
    }
    // "    記号・番号    " keeps its four leading blanks: nothing grey in the first four half-width cells.
    const Box symbol = bounds(img, {466, 87, 466 + 4 * 6 - 1, 87 + 12}, greyish);
    EXPECT_GT(symbol.x1, symbol.x2);
    EXPECT_LE(bounds(img, {466 + 4 * 6, 87, 466 + 14 * 6, 87 + 12}, greyish).x1, 466 + 14 * 6);
    EXPECT_EQ(copyShift(img, {211, 200, 233, 222}, whiteish, greyish), std::make_pair(1, 1));   // 歳
    EXPECT_EQ(copyShift(img, {282, 180, 446, 200}, whiteish, greyish), std::make_pair(1, 1));   // 年 月 日
}

} // namespace
