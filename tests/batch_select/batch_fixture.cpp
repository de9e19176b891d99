/*
 * Drives FORM8 the way a user would: an event is posted or a row clicked, and the queue is run
 * before anything is read back. The reading helpers look at the live controls each time they are
 * called, so a result describes only that moment. They need FORM8 open, and form8() throws when
 * none is loaded.
 */
#include "tests/batch_select/batch_fixture.h"

#include "app/print/batch_selection.h"
#include "runtime/paint/printer.h"
#include "tests/support/seams.h"

namespace palvex::test {

void BatchSelectTest::SetUp()
{
    MainformTest::SetUp();
    registerBatchSelectionProcedures();
    startWithDataRoot();
}

void BatchSelectTest::TearDown()
{
    BUTTON55_ON();   // FORM8 goes with the test's folder
    rt::setPrintDialogProvider(nullptr);
    MainformTest::TearDown();
}

rt::Form& BatchSelectTest::openForm8()
{
    // Posting only queues the event; form8() would still find nothing if the queue were not run
    // first.
    rt::postEvent("BUTTON54", "ON");
    h.runQueue();
    return form8();
}

rt::Form& BatchSelectTest::form8()
{
    rt::Form* f = loadedForm8();
    if (!f)
        throw std::runtime_error("FORM8 is not loaded");
    return *f;
}

std::vector<int> BatchSelectTest::selectedRows()
{
    std::vector<int> out;
    rt::Control& list = ctl("LIST6");
    for (int i = 0; i < list.count(); ++i)
        if (list.selected(i))
            out.push_back(i);
    return out;
}

std::vector<std::string> BatchSelectTest::items(const std::string& combo)
{
    std::vector<std::string> out;
    rt::Control& c = ctl(combo);
    for (int i = 0; i < c.count(); ++i)
        out.push_back(c.itemText(i));
    return out;
}

void BatchSelectTest::click(int row)
{
    h.clickRow(ctl("LIST6"), row);
    h.runQueue();
}

std::vector<std::pair<std::string, std::string>> BatchSelectTest::boxes()
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& b : h.dialogs.shown)
        out.emplace_back(b.text, b.title);
    return out;
}

} // namespace palvex::test
