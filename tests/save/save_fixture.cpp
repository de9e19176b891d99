#include "tests/save/save_fixture.h"

#include <algorithm>
#include <filesystem>

#include "app/core/module.h"
#include "app/store/save.h"
#include "app/store/store.h"
#include "runtime/files/list_file.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"
#include "tests/support/seams.h"
#include "tests/appsupport/seams.h"

namespace palvex::test {

namespace fs = std::filesystem;

void SaveTest::beforeStartup()
{
    fs::create_directories("DEF_DATA");
    rt::writeListFile("DEF_DATA/SINRYOU", {"内科", "外科", "小児科"});
    rt::writeListFile("DEF_DATA/HOKENNI", {"鈴木　一郎", "佐藤　花子"});
}

void SaveTest::SetUp()
{
    MainformTest::SetUp();
    registerStoreProcedures();
    runStart();
    setSaveClock([this] {
        const auto t = times.front();
        if (times.size() > 1)
            times.pop_front();
        return TimeOfDay{t[0], t[1], t[2]};
    });
    rt::setModalDriver([this](rt::Form& f) {
        formsShown.push_back(f.name());
        ASSERT_FALSE(presses.empty()) << f.name() << " shown without a scripted answer";
        const std::string press = presses.front();
        presses.pop_front();
        if (press == "close")
            h.requestClose(f);
        else
            h.click(f.control(press));
    });
}

void SaveTest::TearDown()
{
    rt::setModalDriver({});
    setSaveClock({});
    MainformTest::TearDown();
}

void SaveTest::save()
{
    BUTTON16_ON();
    h.runQueue();
}

void SaveTest::fillMinimal(const std::string& name, const std::string& issueDate)
{
    M.EDIT33->setText(name);
    M.EDIT50->setText(issueDate);
    M.EDIT53->setText("Rp1　カロナール錠２００ｍｇ　３錠\r\n　　分３　毎食後　５日分");
}

void SaveTest::fillComplete()
{
    const auto put = [](std::initializer_list<rt::Control*> boxes, std::initializer_list<const char*> texts) {
        auto t = texts.begin();
        for (rt::Control* b : boxes)
            b->setText(*t++);
    };
    put({M.EDIT2, M.EDIT3, M.EDIT4, M.EDIT5, M.EDIT6, M.EDIT7, M.EDIT8, M.EDIT9},
        {"５", "４", "１", "３", "", "０", "２", "９"});
    put({M.EDIT11, M.EDIT12, M.EDIT13, M.EDIT14, M.EDIT15, M.EDIT16, M.EDIT17},
        {"１", "２", "３", "４", "５", "６", "７"});
    put({M.EDIT19, M.EDIT20, M.EDIT21, M.EDIT22, M.EDIT23, M.EDIT24, M.EDIT25, M.EDIT26},
        {"０", "６", "１", "３", "０", "０", "１", "２"});
    M.EDIT31->setText("00123");
    M.EDIT71->setText("ヤマダ　タロウ");
    M.EDIT33->setText("　山田　太郎 ");
    M.EDIT35->setText("54");
    M.COMBO6->setListIndex(1);
    M.COMBO1->setListIndex(2);   // 昭和
    M.COMBO2->setListIndex(45);
    M.COMBO3->setListIndex(3);
    M.COMBO4->setListIndex(12);
    M.CHECK3->setChecked(true);
    M.COMBO10->setListIndex(2);
    M.EDIT28->setText("１２３４５\r\n６７８");
    M.COMBO5->setListIndex(2);
    M.EDIT42->setText("東京都千代田区１－１\r\nパルベクス医院");
    M.EDIT44->setText("03-1234-5678");
    M.COMBO7->setListIndex(1);
    M.EDIT48->setText("第12345号");
    M.EDIT50->setText("令和06年06月03日");
    M.EDIT58->setText("4");
    M.EDIT59->setText("令和06年06月06日");
    M.CHECK8->setChecked(true);
    M.CHECK12->setChecked(true);
    M.EDIT62->setText("一包化\r\n粉砕");
    M.CHECK19->setChecked(true);
    M.EDIT53->setText("Rp1　アムロジピン錠５ｍｇ　１錠\r\n"
                      "　　分１　朝食後　３０日分\r\n"
                      "Rp2　ロキソプロフェンナトリウム錠６０ｍｇ「サワイ」　頓用　疼痛時に１回１錠、１日３回まで\r\n"
                      "　　１０回分\r\n");
    M.LIST7->setSelected(0, true);
    M.LIST7->setItemText(0, "  レ");
    for (int row : {2, 3}) {
        M.LIST15->setSelected(row, true);
        M.LIST15->setItemText(row, "  レ");
    }
    put({M.EDIT110, M.EDIT112, M.EDIT114}, {"1", "3", "1"});
    put({M.EDIT115, M.EDIT116, M.EDIT117, M.EDIT118, M.EDIT119, M.EDIT120, M.EDIT121},
        {"1", "2", "3", "4", "5", "6", "7"});
    put({M.EDIT124, M.EDIT125, M.EDIT126, M.EDIT127, M.EDIT128, M.EDIT129, M.EDIT130, M.EDIT131},
        {"", "1", "1", "3", "5", "0", "1", "6"});
    put({M.EDIT132, M.EDIT133, M.EDIT134, M.EDIT135, M.EDIT136, M.EDIT137, M.EDIT138, M.EDIT139},
        {"9", "8", "7", "6", "5", "4", "3", ""});
    put({M.EDIT140, M.EDIT141}, {"3", "1"});
    M.COMBO13->setListIndex(2);
    M.CHECK24->setChecked(true);
    M.EDIT187->setText("2");
    M.CHECK21->setChecked(true);
    put({M.EDIT172, M.EDIT173, M.EDIT174}, {"2024", "6", "3"});
    put({M.EDIT181, M.EDIT182, M.EDIT183}, {"R6", "7", "1"});
}

std::vector<std::string> SaveTest::titlesShown() const
{
    std::vector<std::string> titles;
    for (const auto& b : h.dialogs.shown)
        titles.push_back(b.title);
    return titles;
}

namespace {
std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (fs::is_directory(folder))
        for (const auto& e : fs::directory_iterator(folder))
            if (e.is_regular_file())
                names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

std::vector<std::string> SaveTest::storedNames()
{
    return namesIn("SYO_DATA");
}

std::vector<std::string> SaveTest::companionNames()
{
    return namesIn("SYO_DATA/TUIK_DATA");
}

std::string SaveTest::sjis(const std::string& utf8)
{
    return rt::toSjis(utf8);
}

std::string SaveTest::fixtureBytes(const std::string& name)
{
    return bytes(std::string(PALVEX_FIXTURES) + "/save/" + name);
}

} // namespace palvex::test
