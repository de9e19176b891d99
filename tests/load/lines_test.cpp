// Stored lines into the main window's controls, line by line: conversions, values a control
// cannot take, joined texts and short files. Every load leaves CHANGE_COUNT at 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include <QFont>
#include <QImage>
#include <QWidget>

#include "app/core/module.h"
#include "runtime/files/single_record.h"
#include "runtime/forms/forms.h"
#include "tests/load/load_fixture.h"

namespace palvex::test {
namespace {

const std::string kStem = "2024_06_10_佐藤　花子";

// A plain stored header: every line as the save writes it for a blank form with a name.
std::vector<std::string> plainHeader()
{
    std::vector<std::string> lines = {
        "        ", "       ", "", "", "佐藤　花子", "", "0", "-1", "0", "0", "0", " ",
        "0", "0", "0", "0", "0", "0", "        ", "", "0", "", "", "", "", "", "", "0", "",
        "令和06年06月10日", "4", "令和06年06月13日", "0", "0", "0", "0", "0", "0", "0", "0",
        "", "", "", "0", "0", " "};
    return lines;
}

struct Case {
    const char* name;
    // Numbers count from 1. Lines not named here keep the plain header's text, so each case states
    // only what it is about.
    std::map<int, std::string> lines;   // stored line number -> text, over the plain header
    std::function<void()> check;
};

class LoadLines : public LoadTest {
protected:
    // Builds a fresh header on each call, so changes made for one case do not reach the next.
    void loadWith(const std::map<int, std::string>& changes)
    {
        std::vector<std::string> lines = plainHeader();
        for (const auto& [n, text] : changes) {
            // Growing fills the gap with empty lines. The map runs in ascending order, so a drug
            // line at 47 extends the 46 header lines by one and later ones follow on.
            if (static_cast<size_t>(n) > lines.size())
                lines.resize(n);
            lines[n - 1] = text;
        }
        givenLines(kStem, lines);
        load(kStem + ".palv");
    }
};

// Collects the boxes in the order given, so one comparison covers a whole row of digit cells and a
// failure prints them all.
std::vector<std::string> texts(std::initializer_list<rt::Control*> boxes)
{
    std::vector<std::string> out;
    for (rt::Control* b : boxes)
        out.push_back(b->text());
    return out;
}

TEST_F(LoadLines, EachLineIntoItsControl)
{
    const std::vector<Case> cases = {
        {"digit cells: a blank is a full-width blank, a missing byte an empty box",
         {{1, "12 45678"}, {2, "1234"}, {19, "39"}},
         [] {
             EXPECT_EQ(texts({M.EDIT2, M.EDIT3, M.EDIT4, M.EDIT5, M.EDIT6, M.EDIT7, M.EDIT8, M.EDIT9}),
                       (std::vector<std::string>{"１", "２", "　", "４", "５", "６", "７", "８"}));
             EXPECT_EQ(texts({M.EDIT14, M.EDIT15, M.EDIT16, M.EDIT17}), (std::vector<std::string>{"４", "", "", ""}));
             EXPECT_EQ(texts({M.EDIT19, M.EDIT20, M.EDIT21}), (std::vector<std::string>{"３", "９", ""}));
         }},
        {"patient fields exactly as stored", {{3, " A-01 "}, {4, "サトウ　ハナコ"}, {6, "7"}},
         [] {
             EXPECT_EQ(M.EDIT31->text(), " A-01 ");
             EXPECT_EQ(M.EDIT71->text(), "サトウ　ハナコ");
             EXPECT_EQ(M.EDIT33->text(), "佐藤　花子");
             EXPECT_EQ(M.EDIT35->text(), "7");
         }},
        {"an index the sex box lacks is passed over and the load goes on", {{7, "3"}, {10, "4"}},
         [] {
             EXPECT_EQ(M.COMBO6->listIndex(), 0);
             EXPECT_EQ(M.COMBO3->listIndex(), 4);
             EXPECT_EQ(M.EDIT50->text(), "令和06年06月10日");
         }},
        {"halves round away from zero", {{7, "1.5"}}, [] { EXPECT_EQ(M.COMBO6->text(), " 女"); }},
        {"明治 gets its own year list", {{8, "4"}, {9, "45"}, {10, "2"}},
         [] {
             // The year list depends on the era, so the era must be in place before the year is
             // chosen. With 46 entries the last index is 45, which is the stored year.
             EXPECT_EQ(M.COMBO1->text(), "明治");
             EXPECT_EQ(M.COMBO2->count(), 46);
             EXPECT_EQ(M.COMBO2->text(), "45");
             EXPECT_EQ(M.COMBO3->listIndex(), 2);
         }},
        {"a year past the era's end leaves the year unchosen", {{8, "1"}, {9, "32"}, {11, "5"}},
         [] {
             EXPECT_EQ(M.COMBO1->text(), "平成");
             EXPECT_EQ(M.COMBO2->count(), 32);
             EXPECT_EQ(M.COMBO2->listIndex(), -1);
             EXPECT_EQ(M.COMBO4->listIndex(), 5);
         }},
        {"category values: 3 cannot be taken, 0.5 checks, -1 does not", {{13, "0"}, {14, "3"}, {15, "0.5"}, {16, "-1"}},
         [] {
             EXPECT_EQ((std::vector<bool>{M.CHECK1->checked(), M.CHECK2->checked(), M.CHECK3->checked(), M.CHECK4->checked()}),
                       (std::vector<bool>{false, false, true, false}));
         }},
        {"kind and 国保 both set: the circle is 国保's", {{17, "3"}, {18, "1"}},
         [] {
             // Both lines reach their controls, but only one circle is drawn: EDIT38, which a kind
             // alone would circle, stays empty.
             EXPECT_EQ(M.COMBO10->text(), "船 員");
             EXPECT_TRUE(M.CHECK6->checked());
             EXPECT_EQ(M.EDIT39->text(), " ○");
             EXPECT_EQ(M.EDIT38->text(), "");
         }},
        {"a kind the list lacks still circles", {{17, "16"}},
         [] {
             // The circle follows the stored number, not the selection, so it appears even though
             // the list stays at its first entry.
             EXPECT_EQ(M.COMBO10->listIndex(), 0);
             EXPECT_EQ(M.EDIT38->text(), " ○");
         }},
        {"institution lines close up", {{22, "東京都港区"}, {23, "　"}, {24, "パルベクス診療所"}},
         [] { EXPECT_EQ(M.EDIT42->text(), "東京都港区\r\nパルベクス診療所\r\n"); }},
        {"validity days keep their blanks, the notice does not", {{31, " 7 "}},
         [] { EXPECT_EQ(M.EDIT58->text(), " 7 "); }},
        {"blank validity days take the clinic's period", {{31, ""}},
         [] { EXPECT_EQ(M.EDIT58->text(), "14"); }},
        {"special-burden lines are not read back", {{33, "1"}, {40, "1"}},
         [] {
             // Both lines hold 1 in the file, yet the boxes stay unchecked.
             EXPECT_FALSE(M.CHECK8->checked());
             EXPECT_FALSE(M.CHECK15->checked());
         }},
        {"remarks keep their blanks and close up", {{41, " 一包化 "}, {42, "　"}, {43, "粉砕"}},
         [] { EXPECT_EQ(M.EDIT62->text(), " 一包化 \r\n粉砕\r\n"); }},
        {"Z1 between blanks checks, z1 does not", {{44, " Z1　"}, {45, "z1"}},
         [] {
             // A full-width blank is trimmed like a plain one, and case matters. The bold font
             // goes with the check, so both are tested.
             EXPECT_TRUE(M.CHECK19->checked());
             EXPECT_TRUE(M.CHECK19->widget()->font().bold());
             EXPECT_FALSE(M.CHECK20->checked());
             EXPECT_FALSE(M.CHECK20->widget()->font().bold());
         }},
        {"a one-letter drug line is kept", {{47, "A"}}, [] { EXPECT_EQ(M.EDIT53->text(), "A"); }},
        {"the first drug line is taken blank, later blank ones close up",
         {{47, ""}, {48, "Rp1　ムコダイン錠５００ｍｇ"}, {49, "　"}, {50, ""}, {51, "　分３　毎食後"}},
         [] { EXPECT_EQ(M.EDIT53->text(), "\r\nRp1　ムコダイン錠５００ｍｇ\r\n　分３　毎食後"); }},
    };
    rt::writeSettingFile("DEF_DATA/KIKAN_B", "14");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadWith(c.lines);
        ASSERT_TRUE(h.dialogs.shown.empty());
        // Shows that this case's file was really opened, since EDIT66 is emptied after each round.
        // A failure here ends the test, so later cases do not run on a half-loaded window.
        ASSERT_EQ(M.EDIT66->text(), kStem + ".palv");
        c.check();
        EXPECT_EQ(M.CHANGE_COUNT, 0);
        M.EDIT66->setText("");   // so that the next open asks no question
    }
}

// Every category line above zero adds its circle; the earlier ones stay on the picture.
TEST_F(LoadLines, EachMarkedCategoryKeepsItsCircle)
{
    loadWith({{13, "1"}, {14, "0"}, {15, "1"}, {16, "0"}});

    const QImage img = h.picture(*mainform);
    // Samples a thin band where the arc should pass and asks for more than 5 bluish pixels rather
    // than an exact count. The unmarked category's band at the same height must have none, which
    // shows that the colour comes from the circles.
    EXPECT_GT(rt::test::countPixels(img, 193, 227, 211, 231, rt::test::bluish), 5);   // the top arc of 後 期's circle
    EXPECT_GT(rt::test::countPixels(img, 193, 246, 211, 250, rt::test::bluish), 5);   // and of 被保険者's
    EXPECT_EQ(rt::test::countPixels(img, 275, 227, 293, 231, rt::test::bluish), 0);   // 本 人 has none
    EXPECT_TRUE(M.CHECK1->checked());
    EXPECT_TRUE(M.CHECK3->checked());
}

TEST_F(LoadLines, EveryDrugLineOfALongPrescription)
{
    std::map<int, std::string> lines;
    for (int i = 1; i <= 1200; ++i)
        lines[46 + i] = "Rp" + std::to_string(i) + "　薬";
    loadWith(lines);

    EXPECT_TRUE(h.dialogs.shown.empty());
    // Searching backwards from position 0 can match only at the start, so this tests that the text
    // begins with the first two drug lines.
    EXPECT_EQ(M.EDIT53->text().rfind("Rp1　薬\r\nRp2　薬\r\n", 0), 0u);
    // The line break in front makes sure the last drug stands on a line of its own.
    EXPECT_NE(M.EDIT53->text().find("\r\nRp1200　薬"), std::string::npos);
    EXPECT_EQ(M.CHANGE_COUNT, 0);
}

TEST_F(LoadLines, ShortFileKeepsTheResetBeyondItsEnd)
{
    rt::writeSettingFile("DEF_DATA/KIKAN_B", "14");
    // Only the main file is stored, so this load also has to do without any companion.
    givenStored("load/short", kStem, {".palv"});
    load(kStem + ".palv");

    EXPECT_TRUE(h.dialogs.shown.empty());
    EXPECT_EQ(M.EDIT33->text(), "佐藤　花子");
    EXPECT_EQ(M.COMBO6->text(), " 女");
    EXPECT_TRUE(M.CHECK4->checked());
    EXPECT_EQ(M.COMBO10->text(), "組 合");
    EXPECT_EQ(M.EDIT28->text(), "記号１２");
    // Lines 21 on are missing: the reset's values stay.
    EXPECT_EQ(M.EDIT50->text(), "令和06年06月03日");
    // The clinic's period from KIKAN_B, as the file ends before the line that holds the validity
    // days.
    EXPECT_EQ(M.EDIT58->text(), "14");
    EXPECT_EQ(M.EDIT53->text(), "");
    EXPECT_FALSE(M.CHECK19->checked());
    EXPECT_EQ(M.CHANGE_COUNT, 0);
}

} // namespace
} // namespace palvex::test
