// Every edit box of every form shows its text from the first line: set by code, written back
// by a procedure after the user's Enter, and after the user took a line break out again.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "app/core/about_form.h"
#include "app/core/module.h"
#include "app/master/clinic_master.h"
#include "app/master/drug_sets.h"
#include "app/print/form8.h"
#include "app/store/form11.h"
#include "app/store/form13.h"
#include "app/store/form5.h"
#include "app/store/network.h"
#include "tests/appsupport/app_fixture.h"

namespace palvex::test {
namespace {

using rt::test::boxView;

class EveryBox : public MainformTest {
protected:
    void SetUp() override
    {
        MainformTest::SetUp();
        runStart();
        mainform->show();
        QApplication::processEvents();
        h.runQueue();
    }
    void TearDown() override
    {
        rt::clearEvents();
        MainformTest::TearDown();
    }

    // Looks at the box unfocused, so that neither caret nor selection is drawn.
    void expectShownFromFirstLine(rt::Control& box, const char* when)
    {
        SCOPED_TRACE(box.form().name() + "." + box.name() + ": " + when);
        box.widget()->clearFocus();
        QApplication::processEvents();
        const auto v = boxView(box);
        EXPECT_EQ(v.firstLine, 0);
        EXPECT_EQ(v.firstColumn, 0);
        EXPECT_GE(v.ink, 3) << "nothing of the text is drawn";   // a blank box draws none
    }

    void checkBox(rt::Control& box)
    {
        auto* edit = qobject_cast<QPlainTextEdit*>(box.widget());
        if (!edit)
            return;   // single-line boxes do not scroll by lines
        // Scrolled down by earlier text, then set by code.
        box.setText("8\r\n8\r\n\r\n");
        edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
        box.setText("8");
        expectShownFromFirstLine(box, "set by code");
        if (!box.enabled() || edit->isReadOnly())
            return;
        // Typed, Enter, and the procedure writes the text back without the line break.
        box.setText("");
        box.setFocus();
        QTest::keyClick(edit, '8');
        QTest::keyClick(edit, Qt::Key_Return);
        box.setText("8");
        expectShownFromFirstLine(box, "written back after Enter");
        // Typed, Enter, and the user takes the line break out.
        box.setText("");
        box.setFocus();
        QTest::keyClick(edit, '8');
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Backspace);
        expectShownFromFirstLine(box, "line break taken out");
    }

    void checkForm(rt::Form& form)
    {
        for (rt::Control* c : form.controls())
            if (c->kind() == rt::Kind::Edit) {
                checkBox(*c);
                // Whatever font the form's start gives it: here one taller than the box.
                c->setFontSize(c->widget()->height() + 4);
                checkBox(*c);
            }
        rt::clearEvents();
    }
};

TEST_F(EveryBox, MainWindowWithItsStartUpFonts)
{
    checkForm(*mainform);
}

TEST_F(EveryBox, EveryOtherForm)
{
    using Def = rt::FormDef (*)();
    for (Def def : {form2Def, form3Def, form4Def, form5Def, form6Def, form7Def, form8Def, form9Def, form10Def,
                    form11Def, form12Def, form13Def, form14Def}) {
        auto form = h.build(def());
        rt::clearEvents();   // its START: the table's fonts are looked at, and then larger ones
        checkForm(*form);
    }
}

// The digit boxes as the user meets them: typed over the clinic's defaults, one key at a time.
TEST_F(EveryBox, DigitTypedIntoALowBoxStaysInView)
{
    rt::Control* const row[] = {M.EDIT110, M.EDIT112, M.EDIT114, M.EDIT115, M.EDIT116,
                                M.EDIT117, M.EDIT118, M.EDIT119, M.EDIT120, M.EDIT121};
    h.click(*M.EDIT110);
    h.runQueue();
    for (char k : std::string("1312345678")) {
        QTest::keyClick(QApplication::focusWidget(), k);
        h.runQueue();
    }
    for (rt::Control* box : row)
        expectShownFromFirstLine(*box, "typed");
    // Pasted two digits stay in the box, the first one in view.
    h.click(*M.EDIT110);
    h.runQueue();
    h.paste(*M.EDIT110, "13");
    h.runQueue();
    EXPECT_EQ(M.EDIT110->text(), "13");
    expectShownFromFirstLine(*M.EDIT110, "pasted");
    // The patient ID finished with Enter.
    h.click(*M.EDIT31);
    h.runQueue();
    for (char k : std::string("PT-1"))
        QTest::keyClick(M.EDIT31->widget(), k);
    QTest::keyClick(M.EDIT31->widget(), Qt::Key_Return);
    h.runQueue();
    EXPECT_EQ(M.EDIT31->text(), "PT-1");
    expectShownFromFirstLine(*M.EDIT31, "after Enter");
}

// Every one-digit box that keeps the digit as typed: the same digit typed over it still runs
// its rule once and passes the focus on.
TEST_F(EveryBox, SameDigitRetypedRunsTheRuleOnce)
{
    std::vector<rt::Control*> boxes{M.EDIT110, M.EDIT112, M.EDIT114, M.EDIT115, M.EDIT116, M.EDIT117,
                                    M.EDIT118, M.EDIT119, M.EDIT120, M.EDIT121};
    for (rt::Control* b : {M.EDIT124, M.EDIT125, M.EDIT126, M.EDIT127, M.EDIT128, M.EDIT129, M.EDIT130,
                           M.EDIT131, M.EDIT132, M.EDIT133, M.EDIT134, M.EDIT135, M.EDIT136, M.EDIT137,
                           M.EDIT138, M.EDIT139, M.EDIT140, M.EDIT141})
        boxes.push_back(b);
    for (rt::Control* box : boxes) {
        SCOPED_TRACE(box->name());
        box->setText("5");
        M.MAINFORM->setFocus();   // entered afresh, so that its whole text is selected
        h.runQueue();
        h.click(*box);
        h.runQueue();
        ASSERT_EQ(box->selLength(), 1);
        const int before = M.CHANGE_COUNT;
        QTest::keyClick(box->widget(), '5');
        h.runQueue();
        EXPECT_EQ(M.CHANGE_COUNT, before + 1);
        EXPECT_EQ(box->text(), "5");
        EXPECT_FALSE(box->hasFocus());
        expectShownFromFirstLine(*box, "retyped");
    }
}

TEST_F(EveryBox, BirthYearDropsDownEightRows)
{
    h.pick(*M.COMBO1, 2);   // 昭和: 64 years and a blank
    h.runQueue();
    auto* box = qobject_cast<QComboBox*>(M.COMBO2->widget());
    ASSERT_GT(box->count(), 60);
    box->showPopup();
    QApplication::processEvents();
    QAbstractItemView* view = box->view();
    int whole = 0;
    for (int i = 0; i < box->count(); ++i)
        whole += view->viewport()->rect().contains(view->visualRect(box->model()->index(i, 0)));
    EXPECT_EQ(whole, 8);
    EXPECT_GT(view->verticalScrollBar()->maximum(), 0);
    const QRect popup = view->window()->geometry();
    EXPECT_GE(popup.top(), box->mapToGlobal(QPoint(0, box->height())).y() - 1);
    EXPECT_LT(popup.height(), 8 * 30);
    box->hidePopup();
}

} // namespace
} // namespace palvex::test
