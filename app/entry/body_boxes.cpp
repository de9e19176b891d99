#include "app/entry/body_boxes.h"

#include <QString>

#include "app/core/module.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

constexpr int kInputMethodOff = 2;

std::string withoutLineBreaks(std::string s)
{
    std::erase(s, '\r');
    std::erase(s, '\n');
    return s;
}

// The first character of a UTF-8 text.
std::string firstChar(const std::string& s)
{
    if (s.empty())
        return {};
    const unsigned char c = s[0];
    const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    return s.substr(0, n);
}

rt::Control* boxByNumber(int n)
{
    return &M.MAINFORM->control("EDIT" + std::to_string(n));
}

void focusTo(int next)
{
    if (next == 0)
        M.MAINFORM->setFocus();
    else
        boxByNumber(next)->setFocus();
}

void selectAll(rt::Control& box)
{
    box.setSel(0, int(QString::fromStdString(box.text()).size()));
}

// Digit boxes: count every edit, keep a digit or empty the box, and pass the focus on either way.
void digitBoxChange(int n)
{
    rt::Control& box = *boxByNumber(n);
    const std::string entry = box.text();
    countChange();
    const bool whole = n >= 140;
    box.setText(digitBoxValue(entry, whole).value_or(""));
    const int next = (n == 139 || n == 141) ? 0 : n + 1;
    focusTo(next);
}

void boxSetFocus(int n)
{
    rt::Control& box = *boxByNumber(n);
    box.setInputMode(kInputMethodOff);
    selectAll(box);
}

// Dispensing-date boxes: Enter accepts the value and walks the focus along the date chain.
void dateBoxChange(int n)
{
    rt::Control& box = *boxByNumber(n);
    const auto value = enterAccepted(box.text());
    if (!value)
        return;
    countChange();
    box.setText(*value);
    focusTo(n == 186 ? 0 : n + 1);
}

void dateBoxKillFocus(int n)
{
    rt::Control& box = *boxByNumber(n);
    box.setSel(box.selStart() + box.selLength(), 0);
}

} // namespace

std::optional<std::string> digitBoxValue(const std::string& entry, bool wholeEntry)
{
    // A line break typed behind a digit must not end up in a one-line value.
    const std::string t = withoutLineBreaks(rt::trimBlanks(entry));
    if (t != "0" && t != "０" && rt::val(rt::toNarrow(t)) == 0)
        return std::nullopt;
    if (wholeEntry)
        return t;
    // One single-byte character per box: a full-width digit is kept as its half-width form.
    return rt::toNarrow(firstChar(t));
}

std::optional<std::string> enterAccepted(const std::string& text)
{
    if (text.find('\n') == std::string::npos && text.find('\r') == std::string::npos)
        return std::nullopt;
    // Every line break goes, not only the first: the value is one item of the refill record.
    return rt::trimBlanks(withoutLineBreaks(text));
}

void registerBodyBoxProcedures()
{
    for (int n = 124; n <= 141; ++n) {
        const std::string name = "EDIT" + std::to_string(n);
        rt::registerProcedure(name + "_CHANGE", [n] { digitBoxChange(n); });
        rt::registerProcedure(name + "_SETFOCUS", [n] { boxSetFocus(n); });
    }
    for (int n = 172; n <= 187; ++n) {
        const std::string name = "EDIT" + std::to_string(n);
        if (n <= 186)
            rt::registerProcedure(name + "_CHANGE", [n] { dateBoxChange(n); });
        rt::registerProcedure(name + "_SETFOCUS", [n] { boxSetFocus(n); });
        rt::registerProcedure(name + "_KILLFOCUS", [n] { dateBoxKillFocus(n); });
    }
}

} // namespace palvex
