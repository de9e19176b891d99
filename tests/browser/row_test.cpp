// The file-list row byte for byte: fixed columns in Shift-JIS bytes, the path from byte 158.
#include <gtest/gtest.h>

#include "app/store/file_list_row.h"
#include "runtime/text/text.h"

namespace palvex {
namespace {

// The tests fill a FileListRow, turn it into one row of text with fileListRowText and compare the
// result as Shift-JIS bytes, because the columns are counted in bytes and a full-width character
// takes two of them. The blanks helper spells out padding and gaps in the expected rows.
// fileListRowPath then reads the path back from the same row, so writer and reader must agree on
// where it starts.
std::string blanks(int n) { return std::string(n, ' '); }

TEST(FileListRow, ColumnsByteForByte)
{
    FileListRow r;
    r.number = 12;
    r.patientName = "　山田　太郎 ";   // trimmed of both kinds of blank
    r.fileTime = "2024/06/03 09:05:07";
    r.age = "45";
    r.birthDate = "昭和54年03月12日";
    r.issueDate = "令和06年06月03日";
    r.doctor = "伊藤　三郎";
    r.remarks = "ロキソニン錠は食後";
    r.statusMark = "済";
    r.path = "SYO_DATA/2024_06_03_山田　太郎.palv";
    // Each value is followed by its own padding and then the gap to the next column: the name
    // fills 10 of its 16 bytes, hence blanks(6) and one more.
    const std::string expected = "12  " + blanks(1) + "山田　太郎" + blanks(6) + blanks(1) + "2024/06/03 09:05:07" +
                                 blanks(2) + "45 " + blanks(3) + "昭和54年03月12日" + blanks(2) + "令和06年06月03日" +
                                 blanks(2) + "伊藤　三郎" + blanks(6) + blanks(2) + "ロキソニン錠は食後" + blanks(2) +
                                 blanks(4) + "済" + blanks(8) + blanks(20) + "SYO_DATA/2024_06_03_山田　太郎.palv";
    const std::string row = fileListRowText(r);
    EXPECT_EQ(rt::toSjis(row), rt::toSjis(expected));
    EXPECT_EQ(rt::lenB(rt::leftB(row, 157)), 157);
    EXPECT_EQ(fileListRowPath(row), r.path);
}

TEST(FileListRow, LongValuesAreCutWithoutMovingLaterColumns)
{
    struct Case {
        std::string name;
        std::string shown;   // bytes 6-21
    };
    const Case cases[] = {
        {"長谷川　由美子様方様", "長谷川　由美子様"},      // 20 bytes: the first 16
        {"a長谷川　由美子様", "a長谷川　由美子 "},        // byte 16 would split 様: a blank instead
        {"", blanks(16)},
    };
    for (const Case& c : cases) {
        FileListRow r;
        r.number = 1;
        r.patientName = c.name;
        r.remarks = "備考の長い文章がここに入りますか";   // 32 bytes into 20
        r.statusMark = "！";
        r.path = "SYO_DATA/x.palv";
        const std::string sj = rt::toSjis(fileListRowText(r));
        // The path has 15 bytes, so a total of 172 shows that cut and empty names alike leave it
        // at byte 158.
        ASSERT_EQ(sj.size(), 157u + 15u) << c.name;
        EXPECT_EQ(rt::fromSjis(sj.substr(5, 16)), c.shown) << c.name;
        EXPECT_EQ(rt::fromSjis(sj.substr(103, 20)), "備考の長い文章がここ") << c.name;
        EXPECT_EQ(rt::fromSjis(sj.substr(127, 10)), "！" + blanks(8)) << c.name;
        EXPECT_EQ(sj.substr(157), "SYO_DATA/x.palv") << c.name;
    }
}

TEST(FileListRow, PathOfAShortRowIsEmpty)
{
    // 153 bytes end before the path column begins.
    EXPECT_EQ(fileListRowPath(std::string(150, ' ') + "abc"), "");
    EXPECT_EQ(fileListRowPath(std::string(157, ' ') + "　SYO_DATA/a.palv "), "SYO_DATA/a.palv");
}

} // namespace
} // namespace palvex
