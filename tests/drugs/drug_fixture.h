/*
 * Brings up the main window for the drug-set tests and gives them helpers for the menu, the edit
 * flag and the message boxes. SetUp() ends in settle(), so a test counts changes and boxes from
 * zero. A test goes through openMenu() before clickOnMenu(), which looks its button up on the open
 * menu. Both run the event queue after the click, because the forms do part of their work in
 * queued events.
 */
#pragma once
// The main window with the drug-set forms reachable from it, on a data root of its own.
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTest>
#include <QUrl>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/master/drug_sets.h"
#include "runtime/files/folder.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"
#include "tests/appsupport/app_fixture.h"
#include "tests/support/seams.h"
#include "tests/appsupport/seams.h"

namespace palvex::test {

inline const std::string kMe = "山田太郎_PC1";
inline const std::string kOther = "佐藤花子_PC2";

class DrugTest : public MainformTest {
protected:
    void beforeStartup() override
    {
        setSupportLibraries({});
        QDir().mkpath("DEF_DATA");
    }
    void SetUp() override
    {
        MainformTest::SetUp();
        registerDrugProcedures();   // until the program's own registration calls it
        runStart();
        M.USER_KEY = kMe;
        settle();
    }
    void TearDown() override
    {
        // The driver goes first, since it may hold a pointer to the test object. The drug forms
        // are unloaded while the application beneath them still stands.
        rt::setModalDriver(nullptr);
        unloadDrugForms();
        MainformTest::TearDown();
    }
    // Events run, the counter and the boxes shown from zero.
    void settle()
    {
        h.runQueue();
        M.CHANGE_COUNT = 0;
        h.dialogs.shown.clear();
    }

    rt::Form& openMenu()
    {
        h.click(*M.BUTTON30);
        h.runQueue();
        rt::Form* menu = drugMenuForm();
        if (!menu || !menu->visible())
            throw std::runtime_error("the drug-set menu did not open");
        return *menu;
    }
    void clickOnMenu(const std::string& button)
    {
        h.click(drugMenuForm()->control(button));
        h.runQueue();
    }

    // The edit flag as this system writes it: the field, the user key that set it, zeros.
    static std::string flagBytes(const std::string& value, const std::string& owner = {})
    {
        // Bytes 0-49 hold the field, 50-249 the owner, and the last six stay zero; without an
        // owner everything from byte 50 is zero. Padding is counted after the conversion to
        // Shift_JIS, where a full-width character takes two bytes: "１" is followed by 48 blanks,
        // "1" by 49.
        std::string r(256, '\0');
        const std::string v = rt::toSjis(value), o = rt::toSjis(owner);
        r.replace(0, 50, v + std::string(50 - v.size(), ' '));
        if (!o.empty())
            r.replace(50, 200, o + std::string(200 - o.size(), ' '));
        return r;
    }
    static std::string flag() { return bytes("DEF_DATA/YAKU_FOM"); }

    static std::string lastBoxText(const rt::test::Harness& h)
    {
        // With no box shown the result is empty, so a missing box fails the comparison instead of
        // reading past an empty list.
        return h.dialogs.shown.empty() ? std::string() : h.dialogs.shown.back().text;
    }
    static std::string lastBoxTitle(const rt::test::Harness& h)
    {
        return h.dialogs.shown.empty() ? std::string() : h.dialogs.shown.back().title;
    }

    static std::vector<std::string> items(rt::Control& list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.count(); ++i)
            out.push_back(list.itemText(i));
        return out;
    }
    static int fontPixels(rt::Control& c) { return c.widget()->font().pixelSize(); }
    static bool bold(rt::Control& c) { return c.widget()->font().bold(); }
};

} // namespace palvex::test
