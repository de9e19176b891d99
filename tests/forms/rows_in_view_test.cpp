// A multi-line box shows the rows that fit whole in it from its first row: typing on the last
// of them does not scroll it, and only a row beyond them does.
#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <gtest/gtest.h>

#include "tests/support/harness.h"

using namespace rt;
using rt::test::boxView;
using rt::test::Harness;

namespace {

struct Box {
    const char* what;
    int w, h;
    const char* face;
    int pixels;
    bool scrollBar;
};

FormDef formWith(const Box& b)
{
    FormDef f;
    f.name = "TESTFORM";
    f.outerW = 706;
    f.outerH = 428;
    f.back = Rgb{241, 245, 250};
    ControlDef box;
    box.name = "EDIT1";
    box.kind = Kind::Edit;
    box.x = 10, box.y = 10, box.w = b.w, box.h = b.h;
    box.style = S_MULTILINE | (b.scrollBar ? S_VSCROLL : S_NONE);
    f.controls.push_back(box);
    ControlDef other;
    other.name = "EDIT2";
    other.kind = Kind::Edit;
    other.x = 10, other.y = 370, other.w = 100, other.h = 24;
    f.controls.push_back(other);
    return f;
}

// Dark pixels of each band of `pitch` rows of the box's inside, from its top.
std::vector<int> inkPerRow(Control& box, int rows, int pitch)
{
    auto* edit = static_cast<QPlainTextEdit*>(box.widget());
    const QImage img = edit->viewport()->grab().toImage();
    std::vector<int> ink(rows, 0);
    for (int r = 0; r < rows; ++r)
        for (int y = r * pitch; y < (r + 1) * pitch && y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                ink[r] += qGray(img.pixel(x, y)) < 128;
    return ink;
}

TEST(RowsInView, TheRowsThatFitStayInViewFromTheFirstWhileTyped)
{
    const Box boxes[] = {
        {"remarks: 16-pixel Mincho in 56", 408, 56, "ＭＳ 明朝", 16, true},
        {"address: 14-pixel Mincho in 48", 400, 48, "ＭＳ 明朝", 14, true},
        {"drug lines: 19-pixel Mincho in 328", 684, 328, "ＭＳ 明朝", 19, true},
        {"12-pixel Gothic in 60, no scroll bar", 200, 60, "ＭＳ ゴシック", 12, false},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.what);
        Harness h;
        auto form = h.build(formWith(b));
        Control& box = form->control("EDIT1");
        box.setFontFace(b.face);
        box.setFontSize(b.pixels);
        auto* edit = static_cast<QPlainTextEdit*>(box.widget());
        // The row pitch as the box lays its rows out.
        box.setText("処\r\n方");
        QTextCursor second(edit->document());
        second.setPosition(2);
        const int pitch = edit->cursorRect(second).top() - edit->cursorRect(QTextCursor(edit->document())).top();
        const int fit = edit->viewport()->height() / pitch;
        ASSERT_GE(fit, 2) << "pitch " << pitch;
        box.setText("");

        for (int row = 1; row <= fit; ++row) {
            h.type(box, (row > 1 ? "\n" : "") + std::string("処方") + std::to_string(row));
            EXPECT_EQ(boxView(box).firstLine, 0) << "typing on row " << row << " of " << fit;
        }
        h.focus(form->control("EDIT2"));
        EXPECT_EQ(boxView(box).firstLine, 0);
        const std::vector<int> ink = inkPerRow(box, fit, pitch);
        for (int row = 0; row < fit; ++row)
            EXPECT_GT(ink[row], 10) << "row " << row + 1 << " of " << fit << " is not drawn";

        // One more row than fit: the box scrolls to it, as a box holding more rows does.
        h.focus(box);
        box.setSel(1000, 0);
        h.type(box, "\n処方");
        EXPECT_EQ(boxView(box).firstLine, 1);
        EXPECT_GT(inkPerRow(box, fit, pitch)[fit - 1], 10) << "the new row is not drawn";
    }
}

// A box whose rows do not all fit: typing on a row in view keeps the rows above it in view.
TEST(RowsInView, TypingOnARowInViewOfALongerTextDoesNotScroll)
{
    Harness h;
    auto form = h.build(formWith({"remarks", 408, 56, "ＭＳ 明朝", 16, true}));
    Control& box = form->control("EDIT1");
    box.setFontFace("ＭＳ 明朝");
    box.setFontSize(16);
    box.setText("一包化\r\n粉砕可\r\n残薬調整\r\n疑義照会済");
    h.focus(box);
    box.setSel(3 + 2 + 3 + 2 + 4, 0);   // the end of row 3, a line break counting two
    h.type(box, "あり");
    EXPECT_EQ(box.line(2), "残薬調整あり");
    EXPECT_EQ(boxView(box).firstLine, 0);
    h.paste(box, "済");   // the program's paste, as the function keys' phrases
    EXPECT_EQ(box.line(2), "残薬調整あり済");
    EXPECT_EQ(boxView(box).firstLine, 0);
    h.key(box, Qt::Key_Down);   // row 4 is not whole in view
    EXPECT_EQ(boxView(box).firstLine, 1);
}

} // namespace
