// Every form of the program as the user sees it, with typical content: where it opens, how
// large it is, no text ended in "…" and no caption wider than its control. The pictures go to
// the folder that PALVEX_ARTIFACTS names, for a person to look at.
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

#include "app/core/module.h"
#include "app/master/drug_sets.h"
#include "app/print/form8.h"
#include "app/store/form11.h"
#include "app/store/form13.h"
#include "app/store/form5.h"
#include "runtime/files/list_file.h"
#include "runtime/forms/events.h"
#include "runtime/text/text.h"
#include "tests/appsupport/stored_list_fixture.h"
#include "tests/look/text_recorder.h"
#include "tests/support/seams.h"

namespace palvex::test {
namespace {

// Where each form opens (its outer top-left; none: centred on the screen) and its outer size.
struct Place {
    std::optional<QPoint> at;
    QSize outer;
};
const std::map<std::string, Place> kPlaces = {
    {"MAINFORM", {std::nullopt, {1024, 1010}}}, {"FORM2", {std::nullopt, {360, 716}}},
    {"FORM3", {QPoint(278, 325), {468, 268}}},  {"FORM4", {QPoint(298, 205), {503, 483}}},
    {"FORM5", {QPoint(18, 33), {1250, 940}}},   {"FORM6", {std::nullopt, {872, 770}}},
    {"FORM7", {std::nullopt, {946, 918}}},      {"FORM8", {QPoint(18, 35), {1250, 940}}},
    {"FORM9", {std::nullopt, {776, 518}}},      {"FORM10", {std::nullopt, {816, 760}}},
    {"FORM11", {std::nullopt, {712, 180}}},     {"FORM12", {std::nullopt, {832, 750}}},
    {"FORM13", {std::nullopt, {850, 190}}},     {"FORM14", {std::nullopt, {772, 470}}},
};

bool hasEllipsis(const QString& s) { return s.contains(QChar(0x2026)); }

// The first column from the left in `area` with a pixel darker than mid grey; -1: none.
int inkLeft(const QImage& img, const QRect& area)
{
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (img.valid(x, y) && qGray(img.pixel(x, y)) < 128)
                return x;
    return -1;
}

class FormsLook : public StoredListTest {
protected:
    FormsLook() : StoredListTest("LIST3") {}
    rt::Form& listForm() override { return *loadedForm5(); }

    void SetUp() override
    {
        MainformTest::SetUp();
        copyListFixtures("browser");   // five stored prescriptions, four with a status
        copyFixture("drugs/SET_3", "DEF_DATA/SET_3");
        copyFixture("drugs/IPPANMEI.csv", "DEF_DATA/IPPANMEI.csv");
        rt::writeListFile("DEF_DATA/SINRYOU", {"内科", "小児科", "整形外科", "皮膚科"});
        std::string institution;
        for (const char* line : {"東京都千代田区神田一丁目１番２号", "パルベクス内科クリニック", "院長　山田　太郎"})
            institution += rt::padRightB(line, 100);
        writeSjis("DEF_DATA/SYOZI_B", institution + std::string(700, ' '));
        appendBytes("DEF_DATA/SYOZI_B", std::string(1000, '\0'));
        std::string licences;
        for (auto [name, number, expiry] : {std::tuple{"佐藤　一郎", "第１２３４５号", "令和08年03月31日"},
                                            std::tuple{"高橋　次郎", "第６７８９０号", "令和09年12月31日"}})
            licences += rt::toSjis(rt::padRightB(name, 100) + rt::padRightB(number, 100) + rt::padRightB(expiry, 100) +
                                   std::string(100, ' ')) + std::string(200, '\0');
        appendBytes("DEF_DATA/MAYAKU_BB", licences);
        startWithDataRoot();
        // Another terminal has one of them open: its row shows the in-use mark.
        writeLockRecord("鈴木_PC2", "SYO_DATA/2024_06_03_山田　太郎.palv");
        rt::setModalDriver([this](rt::Form& f) {
            rt::runEvents();
            look(f);
            if (f.name() == "FORM9")
                h.requestClose(f);
            else
                f.close();
        });
    }
    void TearDown() override
    {
        rt::setModalDriver(nullptr);
        unloadDrugForms();
        if (loadedForm5())
            BUTTON27_ON();
        if (loadedForm8())
            BUTTON55_ON();
        StoredListTest::TearDown();
    }
    static void appendBytes(const std::string& relative, const std::string& data)
    {
        writeBytes(relative, bytes(relative) + data);
    }

    void press(const char* button)
    {
        rt::postEvent(button, "ON");
        h.runQueue();
    }
    rt::Form& shown(const char* name)
    {
        rt::Form* f = rt::findForm(name);
        if (!f || f->closed())
            throw std::runtime_error(std::string(name) + " did not open");
        return *f;
    }

    // The form as it stands: its place and size, its texts, and its picture for a person.
    void look(rt::Form& f)
    {
        SCOPED_TRACE(f.name());
        seen.push_back(f.name());
        QApplication::processEvents();
        const auto place = kPlaces.find(f.name());
        ASSERT_NE(place, kPlaces.end());
        const QSize outer = place->second.outer;
        EXPECT_EQ(QSize(f.clientWidth(), f.clientHeight()),
                  QSize(outer.width() - 2 * rt::kFrameBorder, outer.height() - 2 * rt::kFrameBorder - rt::kFrameCaption));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QPoint centred((2 * screen.left() + screen.width()) / 2 - outer.width() / 2,
                             (2 * screen.top() + screen.height()) / 2 - outer.height() / 2);
        EXPECT_EQ(f.widget()->pos(), place->second.at.value_or(centred));

        for (rt::Control* c : f.controls())
            if (c->kind() != rt::Kind::Timer && c->visible())
                lookAt(*c);

        const QImage shot = h.window(f);
        EXPECT_FALSE(shot.isNull());
        if (const QByteArray dir = qgetenv("PALVEX_ARTIFACTS"); !dir.isEmpty()) {
            QDir().mkpath(QString::fromLocal8Bit(dir) + "/forms");
            shot.save(QString::fromLocal8Bit(dir) + "/forms/" + QString::fromStdString(f.name()) + ".png");
        }
    }

    void lookAt(rt::Control& c)
    {
        SCOPED_TRACE(c.name());
        QWidget* w = c.widget();
        const QString own = QString::fromStdString(c.text());
        for (const DrawnText& d : TextRecorder::of(w)) {
            EXPECT_FALSE(hasEllipsis(d.text) && !hasEllipsis(own)) << "elided: " << d.text.toStdString();
            // A caption is drawn whole inside its button, check box or option button.
            if (c.kind() == rt::Kind::Button || c.kind() == rt::Kind::Check || c.kind() == rt::Kind::Radio)
                EXPECT_TRUE(d.box.left() >= -0.5 && d.box.right() <= w->width() + 0.5)
                    << "caption wider than its control: " << d.text.toStdString() << " spans " << d.box.left()
                    << ".." << d.box.right() << " of " << w->width();
        }
        // A one-line label shows its whole caption.
        if (auto* line = qobject_cast<QLineEdit*>(w); line && !line->isEnabled() && !line->text().isEmpty()) {
            const int room = line->contentsRect().width() - 4;
            EXPECT_LE(QFontMetrics(line->font()).horizontalAdvance(line->text()), room)
                << "caption wider than its label: " << c.text();
        }
        // A label's lines as laid out: none wider than the box.
        if (auto* edit = qobject_cast<QPlainTextEdit*>(w); edit && !edit->isEnabled()) {
            const qreal room = edit->viewport()->width();
            for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next())
                for (int i = 0; b.layout() && i < b.layout()->lineCount(); ++i)
                    EXPECT_LE(b.layout()->lineAt(i).naturalTextWidth(), room + 0.5) << c.text();
        }
    }

    std::vector<std::string> seen;
};

TEST_F(FormsLook, EveryFormOpensInItsPlaceWithItsTextsWhole)
{
    // The main window over a typical prescription.
    M.EDIT31->setText("PT-0001");
    M.EDIT71->setText("ヤマダ　タロウ");
    M.EDIT33->setText("山田　太郎");
    M.COMBO1->setListIndex(2);
    M.COMBO2->setListIndex(50);
    M.COMBO3->setListIndex(5);
    M.COMBO4->setListIndex(12);
    M.EDIT35->setText("49");
    M.EDIT53->setText("Rp1) アムロジピン錠５ｍｇ　１錠\r\n  【分1】 1日1回 朝食後　28日分\r\n"
                      "Rp2) ロキソプロフェンＮａ錠６０ｍｇ　３錠\r\n  【分3】 1日3回 毎食後　7日分");
    M.EDIT62->setText("残薬調整のため日数を変更");
    M.LIST7->setSelected(0, true);
    M.LIST15->setSelected(2, true);
    rt::clearEvents();
    mainform->show();
    look(*mainform);

    // The clinic-data buttons warn once that patient data are on the screen.
    h.dialogs.whileShown = [](const rt::test::ShownBox& box) { EXPECT_EQ(box.title, "caution!"); };
    h.answer(rt::IDOK);
    press("BUTTON9");     // the doctors' list editor
    look(shown("FORM2"));
    press("BUTTON61");
    h.answer(rt::IDOK);
    press("BUTTON7");     // the institution
    look(shown("FORM3"));
    press("BUTTON12");
    press("BUTTON25");    // about
    look(shown("FORM4"));
    press("BUTTON24");

    press("BUTTON26");    // the stored prescriptions
    look(shown("FORM5"));
    press("BUTTON27");
    press("BUTTON54");    // batch printing
    look(shown("FORM8"));
    press("BUTTON55");

    press("BUTTON30");    // the drug sets: the confirmation of set 3, then its editor
    look(shown("FORM6"));
    press("BUTTON34");
    press("BUTTON44");
    look(shown("FORM7"));
    unloadDrugForms();

    press("BUTTON117");   // the drug names (modal)
    SHOW_FORM11();
    SHOW_FORM13();
    press("BUTTON136");   // network (modal)
    M.MAINFORM->setEnabled(true);
    h.answer(rt::IDOK);
    press("BUTTON10");    // narcotic licences
    look(shown("FORM14"));

    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"FORM10", "FORM11", "FORM12", "FORM13", "FORM14", "FORM2", "FORM3",
                                              "FORM4", "FORM5", "FORM6", "FORM7", "FORM8", "FORM9", "MAINFORM"}));
}

// LIST3 takes the 18-pixel font of its column heads: each column starts under its head, the
// status column and the in-use mark inside the list.
TEST_F(FormsLook, StoredListColumnsStandUnderTheirHeads)
{
    press("BUTTON26");
    rt::Form& f = shown("FORM5");
    rt::Control& list = f.control("LIST3");
    EXPECT_EQ(list.widget()->font().pixelSize(), 18);
    ASSERT_EQ(list.count(), 5);
    const QImage shot = h.window(f);
    auto* view = qobject_cast<QListWidget*>(list.widget());
    const QPoint origin = view->pos() + view->viewport()->pos();
    // Rows 0 and 2 begin an issue date (row 1 shares row 0's); each has a name and a status.
    for (int row : {0, 2}) {
        SCOPED_TRACE(row);
        const QRect r = view->visualItemRect(view->item(row)).translated(origin);
        for (const char* head : {"EDIT73", "EDIT76", "EDIT164"}) {
            SCOPED_TRACE(head);
            // The column's first ink lies near the left end of its head cell: the heads were
            // placed for 9 pixels a byte, the list's text starting a few pixels in.
            const QRect cell = f.control(head).widget()->geometry();
            const int rowInk = inkLeft(shot, QRect(cell.left() - 2, r.top(), cell.width() + 2, r.height()));
            ASSERT_GE(rowInk, 0);
            EXPECT_LE(rowInk, cell.left() + 30);
        }
    }
    // The whole status column fits in the list: its last byte ends inside the viewport.
    const QRect status = f.control("EDIT164").widget()->geometry();
    EXPECT_LE(status.right(), view->geometry().right());
    EXPECT_EQ(column(list.itemText(1), 128, 10), "！" + std::string(8, ' '));
    EXPECT_EQ(column(list.itemText(0), 128, 10), "属" + std::string(8, ' '));
}

// The mark-column heads keep their word whole on the second line, as the seven blanks intend.
TEST_F(FormsLook, MarkColumnHeadsShowTheirWordOnTheSecondLine)
{
    for (auto [head, word] : {std::pair{M.EDIT122, "変更不可"}, std::pair{M.EDIT171, "患者希望"}}) {
        SCOPED_TRACE(word);
        ASSERT_EQ(head->lineCount(), 2);
        EXPECT_EQ(rt::trimBlanks(head->line(0)), "");
        EXPECT_EQ(head->line(1), word);
        EXPECT_EQ(head->text(), std::string("       ") + word);
    }
}

// FORM5's status options are drawn whole in their 18-pixel-high boxes, the chosen one bold.
TEST_F(FormsLook, StatusOptionsShowTheirWholeCaption)
{
    press("BUTTON26");
    rt::Form& f = shown("FORM5");
    for (const char* name : {"RADIO13", "RADIO14", "RADIO15"}) {
        SCOPED_TRACE(name);
        rt::Control& r = f.control(name);
        for (bool bold : {false, true}) {
            r.setBold(bold);
            // One caption, drawn in pieces where the script changes.
            QString text;
            QRectF box;
            for (const DrawnText& d : TextRecorder::of(r.widget())) {
                text += d.text;
                box |= d.box;
            }
            EXPECT_EQ(text.toStdString(), r.text());
            EXPECT_GE(box.top(), -0.5);
            EXPECT_LE(box.bottom(), r.widget()->height() + 0.5);
            EXPECT_LE(box.right(), r.widget()->width() + 0.5) << (bold ? "bold" : "regular");
        }
    }
}

} // namespace
} // namespace palvex::test
