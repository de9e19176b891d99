/*
 * Checks form text before it is written and turns a failed write into a message. The refuse
 * functions stop at the first offending box, so one message appears at a time, and return true
 * when the caller must not write. writtenOrTold has the opposite sense: true means the write went
 * through.
 */
#include "app/core/storable.h"

#include "runtime/error.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"

namespace palvex {

bool refuseUnstorableText(const std::string& text, const std::string& label, rt::Form* owner)
{
    const auto bad = rt::firstUnencodable(text);
    if (!bad)
        return false;
    rt::msgBox("「" + label + "」の「" + *bad + "」は、ファイルに保存できない文字です。   \r\n\r\n" +
                   "別の文字に直してから、もう一度実行して下さい。   ",
               rt::MB_OK | rt::MB_ICONINFORMATION, "保存できない文字", owner);
    return true;
}

bool refuseUnstorable(const std::vector<NamedBox>& boxes, rt::Form* owner)
{
    for (const NamedBox& b : boxes) {
        // A null box is skipped and counts as storable.
        if (b.box && refuseUnstorableText(b.box->text(), b.label, owner)) {
            // The refusal has to stand even if the box cannot take the focus, so an error from the
            // focus call is skipped.
            rt::skipError([&] { b.box->setFocus(); });
            return true;
        }
    }
    return false;
}

bool refuseTooLong(const std::vector<NamedBox>& boxes, int limit, rt::Form* owner)
{
    for (const NamedBox& b : boxes) {
        // Text of exactly the limit passes. A limit of 40 is shown to the user as 20 full-width or
        // 40 half-width characters.
        if (!b.box || rt::lenB(rt::trimBlanks(b.box->text())) <= limit)
            continue;
        rt::msgBox("「" + b.label + "」が長すぎます。   \r\n\r\n" + "全角" + std::to_string(limit / 2) + "文字（半角" +
                       std::to_string(limit) + "文字）以内で入力して下さい。   ",
                   rt::MB_OK | rt::MB_ICONINFORMATION, "長すぎる入力", owner);
        rt::skipError([&] { b.box->setFocus(); });
        return true;
    }
    return false;
}

void tellUnread(const std::string& path, rt::Form* owner)
{
    rt::msgBox("「" + path + "」を読み込めませんでした。   \r\n\r\n" +
                   "ファイルの内容が失われないよう、書き込みを中止しました。   ",
               rt::MB_OK | rt::MB_ICONINFORMATION, "SORRY  !", owner);
}

bool writtenOrTold(const std::string& path, const std::function<void()>& write, rt::Form* owner)
{
    try {
        write();
        return true;
    } catch (const rt::Error& e) {
        // This case is told apart because the general message below asks for another try, while
        // here the file was left alone to protect its contents.
        if (e.number() == rt::ERR_NOT_REWRITTEN) {
            tellUnread(path, owner);
            return false;
        }
        rt::msgBox("「" + path + "」に書き込めませんでした。   \r\n\r\n" +
                       "入力した内容はそのまま残っています。もう一度実行して下さい。   ",
                   rt::MB_OK | rt::MB_ICONINFORMATION, "SORRY  !", owner);
        return false;
    }
}

} // namespace palvex
