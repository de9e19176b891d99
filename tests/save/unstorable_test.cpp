// A character the stored files cannot hold: the save names the box and the character before it
// asks or writes anything, keeps the form and puts the focus on that box.
#include <gtest/gtest.h>

#include "app/core/module.h"
#include "runtime/forms/forms.h"
#include "tests/save/save_fixture.h"

namespace palvex::test {
namespace {

TEST_F(SaveTest, ACharacterTheFilesCannotHoldNamesItsBoxAndKeepsTheForm)
{
    struct Case {
        rt::Control* box;
        std::string text;
        std::string label;
        std::string character;
    };
    const Case cases[] = {
        {M.EDIT33, "José　山田", "氏　名", "é"},
        {M.EDIT71, "ﾔﾏﾀﾞ ﾎｾ", "", ""},   // half-width katakana are held: the save goes on
        {M.EDIT53, "Rp1　カロナール錠２００ｍｇ　３錠\r\n　　分３　毎食後 ½", "薬剤名", "½"},
        {M.EDIT62, "한국어 통역", "備考", "한"},
        {M.EDIT14, "€", "公費負担医療の受給者番号", "€"},
    };
    M.MAINFORM->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fillMinimal();
        c.box->setText(c.text);
        M.CHANGE_COUNT = 7;
        h.dialogs.shown.clear();
        if (c.label.empty()) {
            h.answer(rt::IDNO);   // only the confirmation comes
            save();
            EXPECT_EQ(titlesShown(), std::vector<std::string>{"保存"});
            c.box->setText("");
            continue;
        }
        h.answer(rt::IDOK);
        save();
        h.runQueue();
        ASSERT_EQ(titlesShown(), std::vector<std::string>{"保存できない文字"});
        const std::string& text = h.dialogs.shown.front().text;
        EXPECT_EQ(text.substr(0, text.find("\r\n")), "「" + c.label + "」の「" + c.character + "」は、ファイルに保存できない文字です。   ");
        EXPECT_TRUE(storedNames().empty());
        EXPECT_EQ(c.box->text(), c.text);
        EXPECT_EQ(M.CHANGE_COUNT, 7);
        EXPECT_TRUE(c.box->hasFocus());
        c.box->setText("");
    }
}

} // namespace
} // namespace palvex::test
