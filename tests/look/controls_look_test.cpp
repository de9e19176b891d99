// What the controls show: labels break their lines as the system's do, check boxes and option
// buttons are filled with their back colour, and lists and drop-downs cut a long text at their
// edge instead of ending it in "…".
#include <QComboBox>
#include <QFontMetricsF>
#include <QListWidget>
#include <gtest/gtest.h>

#include "runtime/forms/forms.h"
#include "runtime/text/text.h"
#include "tests/look/text_recorder.h"
#include "tests/support/harness.h"

using namespace rt;
using palvex::test::TextRecorder;
using rt::test::Harness;

namespace {

ControlDef control(const char* name, Kind kind, int x, int y, int w, int h)
{
    ControlDef d;
    d.name = name;
    d.kind = kind;
    d.x = x, d.y = y, d.w = w, d.h = h;
    d.font = {"ＭＳ 明朝", 12};
    return d;
}

ControlDef label(const char* name, int x, int y, int w, int h)
{
    ControlDef d = control(name, Kind::Edit, x, y, w, h);
    d.style = S_MULTILINE | S_CENTRED;
    d.enabled = false;
    return d;
}

FormDef lookForm()
{
    FormDef f;
    f.name = "LOOKFORM";
    f.outerW = 606, f.outerH = 428;
    f.font = {"ＭＳ 明朝", 12};
    ControlDef check = control("CHECK1", Kind::Check, 10, 10, 120, 18);
    check.text = "変更";
    ControlDef greenCheck = control("CHECK2", Kind::Check, 10, 40, 120, 18);
    greenCheck.back = Rgb{204, 249, 155};
    ControlDef radio = control("RADIO1", Kind::Radio, 10, 70, 120, 18);
    radio.text = "済";
    ControlDef list = control("LIST1", Kind::List, 150, 10, 160, 100);
    list.font = {"ＭＳ ゴシック", 12};
    ControlDef combo = control("COMBO1", Kind::Combo, 150, 130, 120, 200);
    f.controls = {check, greenCheck, radio, list, combo,
                  label("EDIT1", 330, 10, 66, 43), label("EDIT2", 400, 10, 66, 60), label("EDIT3", 470, 10, 120, 43)};
    return f;
}

std::vector<std::string> shownLines(Control& c)
{
    std::vector<std::string> out;
    for (int i = 0; i < c.lineCount(); ++i)
        out.push_back(rt::trimBlanks(c.line(i)));
    return out;
}

} // namespace

// A label breaks after a run of blanks first; a run of other characters breaks only where it is
// wider than the label by itself.
TEST(Look, LabelsBreakAfterBlanksAndInsideARunOnlyWhenItIsWiderThanTheLabel)
{
    Harness h;
    auto form = h.build(lookForm());
    const struct {
        const char* label;
        int pixels;
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"EDIT1", 14, "       変更不可", {"", "変更不可"}},
        {"EDIT1", 14, "       患者希望", {"", "患者希望"}},
        {"EDIT3", 14, "処方箋 ファイル更新日時", {"処方箋", "ファイル更新日時"}},
        {"EDIT2", 14, "あいうえおかきくけこ", {"あいうえ", "おかきく", "けこ"}},
        {"EDIT3", 12, "保険医療機関の\r\n所在地及び名称", {"保険医療機関の", "所在地及び名称"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Control& l = form->control(c.label);
        l.setFontSize(c.pixels);
        l.setText(c.text);
        EXPECT_EQ(l.text(), c.text);   // the program reads back what it wrote
        EXPECT_EQ(shownLines(l), c.lines);
    }
}

TEST(Look, CheckBoxesAndOptionButtonsAreFilledWithTheirBackColour)
{
    Harness h;
    auto form = h.build(lookForm());
    const struct { const char* name; QColor back; } cases[] = {
        {"CHECK1", QColor(241, 246, 250)},   // the kind's default
        {"CHECK2", QColor(204, 249, 155)},   // the table's
        {"RADIO1", QColor(241, 246, 250)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* w = form->control(c.name).widget();
        const QImage shot = w->grab().toImage();
        // Right of the caption and below it: nothing but the fill.
        for (QPoint p : {QPoint(shot.width() - 3, shot.height() / 2), QPoint(shot.width() - 20, shot.height() - 2),
                         QPoint(shot.width() / 2, 0)})
            EXPECT_EQ(shot.pixelColor(p), c.back) << p.x() << "," << p.y();
    }
    form->control("CHECK1").setBackColour(Rgb{253, 233, 210});
    EXPECT_EQ(form->control("CHECK1").widget()->grab().toImage().pixelColor(115, 9), QColor(253, 233, 210));
}

TEST(Look, ListsAndDropDownsCutALongTextAtTheirEdge)
{
    Harness h;
    auto form = h.build(lookForm());
    Control& list = form->control("LIST1");
    // Twenty black squares: wider than the list; the last one visible must be a square, not "…".
    const std::string squares = "■■■■■■■■■■■■■■■■■■■済";
    list.addItem(squares);
    list.addItem("短い行");
    for (const auto& d : TextRecorder::of(list.widget()))
        EXPECT_FALSE(d.text.contains(QChar(0x2026))) << d.text.toStdString();
    auto* view = qobject_cast<QListWidget*>(list.widget());
    const QRect row = view->visualItemRect(view->item(0));
    const QImage shot = view->viewport()->grab().toImage();
    // The top third of the row's last few pixels: a square's ink; "…" would leave it blank.
    int ink = 0;
    for (int x = view->viewport()->width() - 6; x < view->viewport()->width(); ++x)
        for (int y = row.top() + 2; y < row.top() + row.height() / 3; ++y)
            ink += qGray(shot.pixel(x, y)) < 128;
    EXPECT_GT(ink, 0);

    Control& combo = form->control("COMBO1");
    combo.addItem("長谷川　由美子様方　東京都千代田区");
    combo.setListIndex(0);
    for (const auto& d : TextRecorder::of(combo.widget()))
        EXPECT_FALSE(d.text.contains(QChar(0x2026))) << d.text.toStdString();
}

// Rows laid out by bytes: a stand-in for bytes without a character of their own is drawn as
// wide as those bytes, in a list row, a drop-down's chosen item and its open list alike.
TEST(Look, StandInsInListsAndDropDownsAreAsWideAsTheirBytes)
{
    Harness h;
    auto form = h.build(lookForm());
    // あ, FF, 80, an unassigned pair, A0, a lead byte without its trail, then a column.
    const std::string odd = rt::fromSjis("\x82\xA0\xFF\x80\x85\x40\xA0\x88") + "|済";
    ASSERT_EQ(rt::lenB(odd), 11);
    Control& list = form->control("LIST1");
    Control& combo = form->control("COMBO1");
    list.addItem(odd);
    combo.addItem(odd);
    combo.setListIndex(0);
    auto* drop = qobject_cast<QComboBox*>(combo.widget());
    drop->showPopup();
    struct Where {
        const char* what;
        QWidget* widget;
        QFont font;
    } places[] = {
        {"list row", list.widget(), list.widget()->font()},
        {"chosen item", combo.widget(), combo.widget()->font()},
        {"open list", drop->view(), drop->view()->font()},
    };
    for (const Where& w : places) {
        // Drawn in runs of one script each: where あ starts and where 済, 9 bytes on, starts.
        double start = -1, end = -1;
        QString drawn;
        for (const auto& d : TextRecorder::of(w.widget)) {
            if (d.text.startsWith(QString::fromUtf8("あ")))
                start = d.box.left();
            if (d.text.startsWith(QString::fromUtf8("済")))
                end = d.box.left();
            drawn += d.text;
        }
        ASSERT_GE(start, 0) << w.what;
        ASSERT_GE(end, 0) << w.what;
        EXPECT_DOUBLE_EQ(end - start, 9 * QFontMetricsF(w.font).horizontalAdvance(QChar('0')))
            << w.what << ": " << drawn.toStdString();
    }
    drop->hidePopup();
    EXPECT_EQ(list.itemText(0), odd);   // shown otherwise, held as read
    EXPECT_EQ(combo.text(), odd);
}
