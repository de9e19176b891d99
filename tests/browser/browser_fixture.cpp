#include "tests/browser/browser_fixture.h"

#include <QListWidget>
#include <QTest>

#include "app/store/browser.h"
#include "app/store/load.h"

namespace palvex::test {

void BrowserTest::SetUp()
{
    MainformTest::SetUp();
    registerBrowserProcedures();
    registerLoadProcedures();
    startWithDataRoot();
}

void BrowserTest::TearDown()
{
    BUTTON27_ON();   // FORM5 goes with the test's folder
    MainformTest::TearDown();
}

rt::Form& BrowserTest::openForm5()
{
    rt::postEvent("BUTTON26", "ON");
    h.runQueue();
    return form5();
}

rt::Form& BrowserTest::form5()
{
    rt::Form* f = loadedForm5();
    if (!f)
        throw std::runtime_error("FORM5 is not loaded");
    return *f;
}

void BrowserTest::doubleClickRow(int row)
{
    auto* l = qobject_cast<QListWidget*>(ctl("LIST3").widget());
    const QRect r = l->visualItemRect(l->item(row));
    QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QApplication::processEvents();
}

} // namespace palvex::test
