// Input held while the program is busy, routed when the loop takes it, through the X server
// with real pauses: keys typed right after a click that opens a form land in that form's box,
// and a double click on a button that hides its form runs the button once (the licence form's
// 「Ｏ Ｋ」 among them).
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "app/core/module.h"
#include "app/master/clinic_master.h"
#include "app/master/master_forms.h"
#include "runtime/files/list_file.h"
#include "runtime/forms/control_def.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "tests/live_loop/live_loop_fixture.h"

using palvex::test::LiveLoopTest;
using palvex::test::smallForm;

namespace {

class Routing : public LiveLoopTest {
protected:
    void SetUp() override
    {
        LiveLoopTest::SetUp();
        if (IsSkipped())
            return;
        opener = rt::createForm(smallForm("OPENER", 900, 100, "EDIT81", "BUTTON81"));
        sub = rt::createForm(smallForm("SUBFORM", 900, 400, "EDIT71", "BUTTON71"));
        opener->show();
        loopFor(500);
    }
    void TearDown() override
    {
        userWait();
        loopFor(200);
        opener.reset();
        sub.reset();
        LiveLoopTest::TearDown();
    }
    rt::Control& c(rt::Form& f, const char* name) { return f.control(name); }

    std::unique_ptr<rt::Form> opener, sub;
};

TEST_F(Routing, KeysTypedRightAfterAClickThatOpensAFormLandInItsBox)
{
    for (const bool modal : {false, true}) {
        SCOPED_TRACE(modal ? "modal" : "modeless");
        c(*sub, "EDIT71").setText("");
        c(*opener, "EDIT81").setText("");
        rt::registerProcedure("BUTTON81_ON", [&] {
            c(*sub, "EDIT71").setFocus();
            if (!modal) {
                sub->show();
                return;
            }
            // Should the keys go astray, the form goes after a while all the same.
            QTimer::singleShot(10000, sub->widget(), [&] { sub->hide(); });
            sub->showModal();
        });
        rt::registerProcedure("EDIT71_CHANGE", [&] {
            if (modal && c(*sub, "EDIT71").text() == "abc")
                sub->hide();
        });
        // The program is busy while the user clicks and types: one batch when the loop comes.
        user(clickAt(onScreen(c(*opener, "BUTTON81"))) + QStringList{"type", "--delay", "20", "abc"});
        userWait();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(loopUntil([&] { return c(*sub, "EDIT71").text() == "abc"; }, 5000))
            << "the new form's box: " << c(*sub, "EDIT71").text();
        EXPECT_EQ(c(*opener, "EDIT81").text(), "");
        sub->hide();
        opener->show();
        loopFor(500);
    }
}

TEST_F(Routing, ADoubleClickWhileBusyOnAButtonThatHidesItsFormRunsItOnce)
{
    sub->show();
    loopFor(500);
    int oks = 0;
    rt::registerProcedure("BUTTON71_ON", [&] {
        ++oks;
        sub->hide();   // as a master form's unload
    });
    // The program is busy while the user double-clicks.
    user(clickAt(onScreen(c(*sub, "BUTTON71"))) + QStringList{"click", "1"});
    userWait();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    loopFor(1500);
    EXPECT_EQ(oks, 1);
    EXPECT_FALSE(sub->visible());
}

} // namespace

namespace {

class LicenceForm : public LiveLoopTest {
protected:
    void TearDown() override
    {
        userWait();
        palvex::unloadClinicMasterForms();
        LiveLoopTest::TearDown();
    }
};

TEST_F(LicenceForm, ADoubleClickOnOkWhileBusyWritesTheLicenceFileOnce)
{
    palvex::registerClinicMasterProcedures();
    rt::writeListFile("DEF_DATA/HOKENNI", {"鈴木　一郎", "佐藤　花子"});
    rt::postEvent("BUTTON10", "ON");
    ASSERT_TRUE(loopUntil([] { return palvex::FORM14_HOLDER().loaded() && palvex::FORM14_HOLDER().get()->visible(); },
                          10000));
    loopFor(800);
    rt::Form& f = *palvex::FORM14_HOLDER().get();
    ASSERT_EQ(f.control("LIST14").count(), 2);
    const int before = palvex::M.CHANGE_COUNT;
    // The program is busy while the user double-clicks 「Ｏ Ｋ」.
    user(clickAt(onScreen(f.control("BUTTON146"))) + QStringList{"click", "1"});
    userWait();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    loopFor(2000);
    EXPECT_FALSE(palvex::FORM14_HOLDER().loaded());
    EXPECT_EQ(palvex::M.CHANGE_COUNT, before + 1) << "the licence file written and counted more than once";
}

} // namespace
