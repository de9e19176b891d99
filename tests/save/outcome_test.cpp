// The save's outcomes: what each refusal, answer and name clash leaves in the flags, the
// form and the data folder.
#include <gtest/gtest.h>

#include <functional>

#include "app/core/module.h"
#include "app/store/stored_file.h"
#include "runtime/files/folder.h"
#include "runtime/files/text_file.h"
#include "runtime/text/text.h"
#include "tests/save/save_fixture.h"

namespace palvex::test {
namespace {

const std::string kStem = "2024_06_03_山田　太郎";
const std::string kOld = "旧い処方箋\r\n";

struct Outcome {
    const char* label;
    std::function<void(SaveTest&)> prepare;   // after the two-line prescription is filled
    std::vector<int> answers;
    std::deque<std::string> presses;

    std::vector<std::string> titles;
    std::vector<std::string> forms;
    std::vector<std::string> stored;          // SYO_DATA afterwards
    const char* saveRefused;
    int blankLineFound;
    bool cleared;                             // a completed save: the form is blank
    const char* written = nullptr;            // the file written, with its status and drug lines
    const char* status = nullptr;
    int drugLines = 2;
};

// A stored prescription of the same name, on disk and in the list.
void existing(SaveTest&)
{
    rt::writeFileBytes("SYO_DATA/" + kStem + ".palv", rt::toSjis(kOld));
    M.LIST2->addItem(kStem + ".palv");
}

void PrintTo(const Outcome& o, std::ostream* os)
{
    *os << o.label;
}

class SaveOutcome : public SaveTest, public ::testing::WithParamInterface<Outcome> {};

TEST_P(SaveOutcome, FlagsFormAndFiles)
{
    const Outcome& c = GetParam();
    fillMinimal();
    M.EDIT66->setText("");
    M.CHANGE_COUNT = 7;
    if (c.prepare)
        c.prepare(*this);
    const std::string nameBefore = M.EDIT33->text();
    const std::string drugsBefore = M.EDIT53->text();
    for (int a : c.answers)
        h.answer(a);
    presses = c.presses;

    save();

    EXPECT_EQ(titlesShown(), c.titles);
    EXPECT_EQ(formsShown, c.forms);
    EXPECT_TRUE(presses.empty());
    EXPECT_EQ(storedNames(), c.stored);
    EXPECT_EQ(M.SAVE_REFUSED, c.saveRefused);
    EXPECT_EQ(M.BLANK_LINE_FOUND, c.blankLineFound);
    EXPECT_EQ(M.QUIET_SAVE, 0);
    EXPECT_EQ(M.STATUS_CHOICE, "0");
    if (c.cleared) {
        EXPECT_EQ(M.CHANGE_COUNT, 0);
        EXPECT_EQ(M.EDIT33->text(), "");
        EXPECT_EQ(M.EDIT53->text(), "");
        EXPECT_EQ(M.EDIT66->text(), "");
    } else {
        EXPECT_EQ(M.CHANGE_COUNT, 7);
        EXPECT_EQ(M.EDIT33->text(), nameBefore);
        EXPECT_EQ(M.EDIT53->text(), drugsBefore);
        EXPECT_TRUE(companionNames().empty());
    }
    if (rt::fileExists("SYO_DATA/" + kStem + ".palv") && (!c.written || c.written != kStem + ".palv")) {
        EXPECT_EQ(bytes("SYO_DATA/" + kStem + ".palv"), sjis(kOld)) << "the existing file was touched";
    }
    if (c.written) {
        const std::string name = c.written;
        std::vector<std::string> listed;
        for (int i = 0; i < M.LIST2->count(); ++i)
            listed.push_back(M.LIST2->itemText(i));
        EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << "LIST2 lacks " << name;
        const auto lines = readStoredPrescription("SYO_DATA/" + name);
        ASSERT_EQ(lines.size(), size_t(46 + c.drugLines));
        EXPECT_EQ(lines[4], "山田　太郎");
        const std::string base = name.substr(0, name.rfind('.'));
        const auto extras = readExtras("SYO_DATA/TUIK_DATA/" + base + ".talv");
        ASSERT_TRUE(extras.has_value());
        EXPECT_EQ((*extras)[extras_item::STATUS - 1], c.status);
        for (const char* ext : {".galv", ".kalv", ".salv"})
            EXPECT_TRUE(rt::fileExists("SYO_DATA/TUIK_DATA/" + base + ext)) << ext;
    }
}

const std::string kPalv = kStem + ".palv";
const std::string kSecond = kStem + "(09_05_07).palv";

INSTANTIATE_TEST_SUITE_P(
    Table, SaveOutcome,
    ::testing::Values(
        Outcome{"EmptyName", [](SaveTest&) { M.EDIT33->setText(""); }, {rt::IDOK}, {},
                {"未入力！"}, {}, {}, "1", 0, false},
        Outcome{"BlankName", [](SaveTest&) { M.EDIT33->setText(" 　 "); }, {rt::IDOK}, {},
                {"未入力！"}, {}, {}, "1", 0, false},
        Outcome{"QuietEmptyName", [](SaveTest&) { M.EDIT33->setText(""); M.QUIET_SAVE = 1; }, {}, {},
                {}, {}, {}, "0", 0, false},
        Outcome{"QuietWithName", [](SaveTest&) { M.QUIET_SAVE = 1; }, {rt::IDYES}, {"BUTTON141"},
                {"保存"}, {"FORM13"}, {kPalv}, "0", 0, true, "2024_06_03_山田　太郎.palv", "0"},
        Outcome{"BlankLineAbove",
                [](SaveTest&) { M.EDIT53->setText("　\r\nRp1　カロナール錠２００ｍｇ　３錠"); }, {rt::IDOK}, {},
                {"空欄の行"}, {}, {}, "0", 1, false},
        Outcome{"BlankLineBetween",
                [](SaveTest&) { M.EDIT53->setText("Rp1　カロナール錠２００ｍｇ　３錠\r\n \r\n　　分３　毎食後"); },
                {rt::IDOK}, {}, {"空欄の行"}, {}, {}, "0", 1, false},
        Outcome{"BlankLinesBelow",
                [](SaveTest&) { M.EDIT53->setText("Rp1　カロナール錠\r\n　　分３\r\n\r\n　\r\n"); },
                {rt::IDYES}, {"BUTTON142"}, {"保存"}, {"FORM13"}, {kPalv}, "0", 0, true,
                "2024_06_03_山田　太郎.palv", "1", 4},
        Outcome{"NoAtConfirmation", nullptr, {rt::IDNO}, {},
                {"保存"}, {}, {}, "0", 0, false},
        Outcome{"CancelAtForm11", existing, {rt::IDYES}, {"BUTTON142", "BUTTON135"},
                {"保存"}, {"FORM13", "FORM11"}, {kPalv}, "0", 0, false},
        Outcome{"Overwrite", existing, {rt::IDYES}, {"BUTTON144", "BUTTON133"},
                {"保存"}, {"FORM13", "FORM11"}, {kPalv}, "0", 0, true, "2024_06_03_山田　太郎.palv", "2"},
        Outcome{"AnotherFile", existing, {rt::IDYES}, {"BUTTON142", "BUTTON134"},
                {"保存"}, {"FORM13", "FORM11"}, {kSecond, kPalv}, "0", 0, true,
                "2024_06_03_山田　太郎(09_05_07).palv", "1"},
        Outcome{"Completed", nullptr, {rt::IDYES}, {"BUTTON142"},
                {"保存"}, {"FORM13"}, {kPalv}, "0", 0, true, "2024_06_03_山田　太郎.palv", "1"}),
    [](const ::testing::TestParamInfo<Outcome>& i) { return std::string(i.param.label); });

} // namespace
} // namespace palvex::test
