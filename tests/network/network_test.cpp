// The network form: the shared data root and the user key it writes, the user-name box,
// and the removal of other terminals' user keys.
#include <QDir>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "app/core/module.h"
#include "app/store/network.h"
#include "runtime/files/single_record.h"
#include "runtime/text/text.h"
#include "tests/network/network_fixture.h"
#include "tests/support/seams.h"

namespace palvex::test {
namespace {

namespace fs = std::filesystem;

const std::string kNoSuchFolder = "このフォルダは使用できません。\r\n\r\n";

TEST_F(NetworkTest, OkWritesDataRootAndUserKeyByteForByte)
{
    const std::string root = makeRoot("share/PALVEXRX");
    chosenFolder = root;
    openForm12();
    EXPECT_EQ(ctl("EDIT162").text(), "");
    h.click(ctl("BUTTON140"));
    h.runQueue();
    EXPECT_EQ(ctl("EDIT162").text(), root + "/");
    h.type(ctl("EDIT163"), "佐藤");
    h.click(ctl("BUTTON137"));
    h.runQueue();

    EXPECT_TRUE(h.dialogs.shown.empty());
    EXPECT_TRUE(form12_->closed());
    EXPECT_EQ(bytes("DDRR.DRI"), pathRecord(root + "/"));
    EXPECT_EQ(bytes("USER_NAME"), pathRecord("佐藤_PC-7"));
    EXPECT_EQ(M.DATA_ROOT, root + "/");
    EXPECT_EQ(M.USER_KEY, "佐藤_PC-7");

    // Opened again, the form shows what is stored.
    M.USER_KEY = "PC-7";
    openForm12();
    EXPECT_EQ(ctl("EDIT162").text(), root + "/");
    EXPECT_EQ(ctl("EDIT163").text(), "佐藤");
    EXPECT_EQ(M.USER_KEY, "佐藤_PC-7");
}

TEST_F(NetworkTest, DataRootMustBeAPalvexrxFolderWithItsDataFolders)
{
    struct Case {
        std::string chosen;   // relative to the program folder, made with the folders asked
        bool defData, syoData;
        std::string title;    // the refusal; empty: accepted
        std::string text;
    };
    const Case cases[] = {
        {"lower/palvexrx", true, true, "", ""},
        {"other/PALVEXRX2", true, true, "BAD DIRECTORY! ", kNoSuchFolder + "「PALVEXRX」フォルダを選択して下さい。"},
        {"nodef/PALVEXRX", false, true, "BAD DIRECTORY !  (DEF_DATA)", kNoSuchFolder + "「Palvex」のフォルダを選択して下さい。"},
        {"nosyo/PALVEXRX", true, false, "BAD DIRECTORY !  (SYO_DATA)", kNoSuchFolder + "「Palvex」のフォルダを選択して下さい。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        rt::writePathFile("DDRR.DRI", "");
        M.DATA_ROOT = "";
        h.dialogs.shown.clear();
        const std::string userName = bytes("USER_NAME");
        chosenFolder = makeRoot(c.chosen, c.defData, c.syoData);
        openForm12();
        h.click(ctl("BUTTON140"));
        ctl("EDIT163").setText("佐藤");
        h.click(ctl("BUTTON137"));
        if (!c.title.empty())
            h.answer(rt::IDOK);
        h.runQueue();
        if (c.title.empty()) {
            EXPECT_TRUE(form12_->closed());
            EXPECT_EQ(bytes("DDRR.DRI"), pathRecord(*chosenFolder + "/"));
            continue;
        }
        ASSERT_EQ(h.dialogs.shown.size(), 1u);
        EXPECT_EQ(h.dialogs.shown[0].title, c.title);
        EXPECT_EQ(h.dialogs.shown[0].text, c.text);
        EXPECT_EQ(h.dialogs.shown[0].style, rt::MB_OK | rt::MB_ICONINFORMATION);
        EXPECT_FALSE(form12_->closed());
        h.click(ctl("BUTTON138"));
        h.runQueue();
        EXPECT_TRUE(form12_->closed());
        EXPECT_EQ(bytes("DDRR.DRI"), pathRecord(""));
        EXPECT_EQ(M.DATA_ROOT, "");
        EXPECT_EQ(bytes("USER_NAME"), userName);
    }
}

TEST_F(NetworkTest, FolderDialogRefusesSystemFoldersAndTheFileSystemRoot)
{
    openForm12();
    ctl("EDIT162").setText("/srv/PALVEXRX/");
    for (const std::string chosen : {"/mnt/c/Program Files (x86)/PALVEXRX", "/srv/Windows share/PALVEXRX"}) {
        chosenFolder = chosen;
        h.answer(rt::IDOK);
        h.click(ctl("BUTTON140"));
        h.runQueue();
        ASSERT_EQ(h.dialogs.shown.size(), 1u) << chosen;
        EXPECT_EQ(h.dialogs.shown[0].text, "この場所にはデータベースを保存できません。   ");
        EXPECT_EQ(h.dialogs.shown[0].title, "bad folder");
        EXPECT_EQ(ctl("EDIT162").text(), "/srv/PALVEXRX/");
        h.dialogs.shown.clear();
    }
    chosenFolder.reset();   // cancelled
    h.click(ctl("BUTTON140"));
    h.runQueue();
    EXPECT_EQ(ctl("EDIT162").text(), "/srv/PALVEXRX/");

    // The file-system root gives a doubled separator, which OK refuses.
    chosenFolder = "/";
    h.click(ctl("BUTTON140"));
    h.runQueue();
    EXPECT_EQ(ctl("EDIT162").text(), "//");
    ctl("EDIT163").setText("佐藤");
    h.answer(rt::IDOK);
    h.click(ctl("BUTTON137"));
    h.runQueue();
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].title, "BAD DIRECTORY! ");
    EXPECT_FALSE(form12_->closed());
}

TEST_F(NetworkTest, ClearThenOkStoresAnEmptyRootButStillWantsAName)
{
    const std::string old = makeRoot("old/PALVEXRX") + "/";
    rt::writePathFile("DDRR.DRI", old);
    M.DATA_ROOT = old;
    openForm12();
    EXPECT_EQ(ctl("EDIT162").text(), old);
    h.answer(rt::IDNO);
    h.click(ctl("BUTTON139"));
    h.runQueue();
    EXPECT_EQ(ctl("EDIT162").text(), old);
    h.answer(rt::IDYES);
    h.click(ctl("BUTTON139"));
    h.runQueue();
    ASSERT_EQ(h.dialogs.shown.size(), 2u);
    EXPECT_EQ(h.dialogs.shown[1].text,
              "データベースの保存先をカレントドライブに設定します。\r\n設定後、ＯＫボタンをどうぞ！\r\n\r\nよろしいですか？");
    EXPECT_EQ(h.dialogs.shown[1].title, "clear");
    EXPECT_EQ(h.dialogs.shown[1].style, rt::MB_YESNO | rt::MB_ICONQUESTION);
    EXPECT_EQ(ctl("EDIT162").text(), "");
    EXPECT_EQ(bytes("DDRR.DRI"), pathRecord(old));   // nothing written before OK

    h.answer(rt::IDOK);
    h.click(ctl("BUTTON137"));
    h.runQueue();
    ASSERT_EQ(h.dialogs.shown.size(), 3u);
    EXPECT_EQ(h.dialogs.shown[2].title, "NOT USER NAME! ");
    EXPECT_EQ(h.dialogs.shown[2].text, "ユーザー名がありません。\r\n\r\nユーザー名を入力して下さい。");
    EXPECT_EQ(M.DATA_ROOT, old);

    ctl("EDIT163").setText("佐藤");
    h.click(ctl("BUTTON137"));
    h.runQueue();
    EXPECT_TRUE(form12_->closed());
    EXPECT_EQ(bytes("DDRR.DRI"), pathRecord(""));
    EXPECT_EQ(M.DATA_ROOT, "");
}

TEST_F(NetworkTest, UserKeysMustNameAFileOfTheirOwn)
{
    // A stored key that would lead out of USERS is not taken over.
    M.USER_KEY = "山田_PC-7";
    rt::writePathFile("USER_NAME", "../../etc_PC-7");
    openForm12();
    EXPECT_EQ(M.USER_KEY, "山田_PC-7");
    EXPECT_EQ(ctl("EDIT163").text(), "山田");

    // A computer name that cannot end a key refuses OK like a missing name.
    M.COMPUTER_NAME = "a/b";
    h.answer(rt::IDOK);
    h.click(ctl("BUTTON137"));
    h.runQueue();
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].title, "NOT USER NAME! ");
    EXPECT_EQ(bytes("USER_NAME"), pathRecord("../../etc_PC-7"));
    EXPECT_EQ(M.USER_KEY, "山田_PC-7");
}

TEST_F(NetworkTest, UserNameBoxTakesFullWidthOnlyAndEnterEndsTheEntry)
{
    struct Case {
        std::string pasted;
        std::string shown;
        bool notice;
    };
    const Case cases[] = {
        {"ﾔﾏﾀﾞ", "ヤマダ", true},
        {"Ａ B", "Ａ　Ｂ", true},
        {"山田　花子", "山田　花子", false},
        {"山田\r\n", "山田", false},
        {"ﾊﾟﾙ\r\n", "パル", true},
    };
    openForm12();
    rt::Control& box = ctl("EDIT163");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        box.setText("");
        h.dialogs.shown.clear();
        if (c.notice)
            h.answer(rt::IDOK);
        h.paste(box, c.pasted);
        h.runQueue();
        EXPECT_EQ(box.text(), c.shown);
        ASSERT_EQ(h.dialogs.shown.size(), c.notice ? 1u : 0u);
        if (c.notice) {
            EXPECT_EQ(h.dialogs.shown[0].text, "半角文字が混入しています。訂正して下さい ！       ");
            EXPECT_EQ(h.dialogs.shown[0].title, "注意");
        }
    }
    box.setText("");
    h.type(box, "佐藤\n");
    h.runQueue();
    EXPECT_EQ(box.text(), "佐藤");
    EXPECT_FALSE(box.hasFocus());
}

TEST_F(NetworkTest, OtherUsersKeysAreListedAndDeletedButNotTheOwn)
{
    for (const char* key : {"山田太郎_PC1", "佐藤_PC-7", "佐藤_PC-70", "PC9"})
        rt::writePathFile(std::string("USERS/") + key, "SYO_DATA/2024_06_03_山田　太郎.palv");
    rt::writePathFile("USER_NAME", "佐藤_PC-7");
    openForm12();
    rt::Control& names = ctl("LIST10");
    rt::Control& files = ctl("LIST11");
    const std::map<std::string, std::string> shown = {
        {"山田太郎_PC1", "山田太郎"}, {"佐藤_PC-7", "佐藤"}, {"佐藤_PC-70", "佐藤"}, {"PC9", ""}};
    ASSERT_EQ(files.count(), 4);
    ASSERT_EQ(names.count(), 4);
    auto rowOf = [&](const std::string& key) {
        for (int i = 0; i < files.count(); ++i)
            if (files.itemText(i) == key)
                return i;
        return -1;
    };
    for (const auto& [key, name] : shown)
        EXPECT_EQ(names.itemText(rowOf(key)), name) << key;

    h.answer(rt::IDOK);
    h.click(ctl("BUTTON143"));
    h.runQueue();
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].title, "NOT SELECT!");
    EXPECT_EQ(h.dialogs.shown[0].text, "ユーザー名が選択されていません。   ");

    for (const char* own : {"佐藤_PC-7"}) {
        h.dialogs.shown.clear();
        names.setListIndex(rowOf(own));
        h.answer(rt::IDOK);
        h.click(ctl("BUTTON143"));
        h.runQueue();
        ASSERT_EQ(h.dialogs.shown.size(), 1u) << own;
        EXPECT_EQ(h.dialogs.shown[0].title, "BAD USER NAME!");
        EXPECT_EQ(h.dialogs.shown[0].text, "本人のユーザー名は削除できません！    ");
        EXPECT_TRUE(fs::exists(std::string("USERS/") + own));
    }

    h.dialogs.shown.clear();
    names.setListIndex(rowOf("山田太郎_PC1"));
    h.answer(rt::IDNO);
    h.click(ctl("BUTTON143"));
    h.runQueue();
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].title, "DELETE");
    EXPECT_EQ(h.dialogs.shown[0].text, "選択したユーザー名を削除します。   \r\n\r\nよろしいですか？    ");
    EXPECT_TRUE(fs::exists("USERS/山田太郎_PC1"));

    h.answer(rt::IDYES);
    h.click(ctl("BUTTON143"));
    h.runQueue();
    EXPECT_FALSE(fs::exists("USERS/山田太郎_PC1"));
    EXPECT_EQ(files.count(), 3);
    EXPECT_EQ(names.count(), 3);
    EXPECT_EQ(rowOf("山田太郎_PC1"), -1);
    EXPECT_EQ(names.listIndex(), -1);
    for (const char* kept : {"佐藤_PC-7", "佐藤_PC-70", "PC9"})
        EXPECT_TRUE(fs::exists(std::string("USERS/") + kept));

    // A click on the form's free area clears the selection.
    names.setListIndex(0);
    h.clickForm(*form12_, 600, 450);
    h.runQueue();
    EXPECT_EQ(names.listIndex(), -1);
}

TEST_F(NetworkTest, NetworkButtonRefusedWhileAPrescriptionIsLoaded)
{
    rt::writePathFile("DDRR.DRI", "");
    int shownModal = 0;
    std::string rootShown = "?";
    rt::setModalDriver([&](rt::Form& f) {
        ++shownModal;
        EXPECT_EQ(f.name(), "FORM12");
        rootShown = f.control("EDIT162").text();
        h.click(f.control("BUTTON138"));
    });
    M.EDIT66->setText("2024_06_03_山田　太郎.palv");
    h.answer(rt::IDOK);
    rt::postEvent("BUTTON136", "ON");
    h.runQueue();
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.dialogs.shown[0].title, "CAN NOT OPEN!");
    EXPECT_EQ(h.dialogs.shown[0].text, "現在ファイルを読み込み中のため、「Network」は表示できません。");
    EXPECT_EQ(shownModal, 0);

    M.EDIT66->setText("");
    rt::postEvent("BUTTON136", "ON");
    h.runQueue();
    EXPECT_EQ(shownModal, 1);
    EXPECT_EQ(rootShown, "");
    EXPECT_EQ(bytes("DDRR.DRI"), pathRecord(""));
}

TEST_F(NetworkTest, FormPictureHasItsEngravedTitleAndFrames)
{
    rt::Form& f = openForm12();
    const QImage picture = h.picture(f);
    const QImage window = h.window(f);
    if (const char* out = std::getenv("PALVEX_ARTIFACTS")) {
        QDir().mkpath(out);
        EXPECT_TRUE(window.save(QDir(out).filePath("form12.png")));
    }
    auto count = [&](QRect r, QRgb colour) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += (picture.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
        return n;
    };
    // The grey title with its white copy, black texts in the framed notice, and the frame.
    EXPECT_GT(count(QRect(10, 2, 140, 34), qRgb(128, 128, 128)), 50);
    EXPECT_GT(count(QRect(11, 3, 140, 34), qRgb(255, 255, 255)), 50);
    EXPECT_GT(count(QRect(36, 189, 500, 16), qRgb(0, 0, 0)), 100);
    EXPECT_EQ(picture.pixel(400, 180) & 0xffffff, qRgb(128, 128, 128) & 0xffffff);
    EXPECT_EQ(picture.pixel(400, 405) & 0xffffff, qRgb(255, 255, 255) & 0xffffff);
    EXPECT_EQ(picture.pixel(815, 700) & 0xffffff, qRgb(241, 245, 250) & 0xffffff);
    EXPECT_EQ(ctl("BUTTON137").text(), "Ｏ Ｋ");
    EXPECT_EQ(ctl("BUTTON143").text(), "削 除");
    EXPECT_FALSE(ctl("LIST11").visible());
}

} // namespace
} // namespace palvex::test
