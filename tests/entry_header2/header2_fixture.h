#pragma once
// The main window after its start-up and reset, with the second header part registered, the
// window active and the change counter at zero.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

#include "app/core/module.h"
#include "app/entry/header2.h"
#include "tests/appsupport/app_fixture.h"

namespace palvex::test {

class Header2 : public MainformTest {
protected:
    void SetUp() override
    {
        MainformTest::SetUp();
        registerHeaderEntry2Procedures();
        runStart();
        QWidget* w = mainform->widget();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        (void)QTest::qWaitForWindowActive(w, 1000);
        h.runQueue();
        M.CHANGE_COUNT = 0;
        h.dialogs.shown.clear();
        h.dialogs.beeps = 0;
    }
    // The control holding the focus; nullptr when the window itself has it.
    rt::Control* focused() { return mainform->focusedControl(); }
    QImage picture() { return h.picture(*mainform); }
};

} // namespace palvex::test
