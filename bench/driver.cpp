// In-process measurements for scripts/bench.sh: the program's own procedures on a headless
// main window, pauses counted and not slept, each figure printed as "BENCH <name> <value>".
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <numeric>
#include <unistd.h>

#include "app/core/module.h"
#include "app/print/print_job.h"
#include "app/store/browser.h"
#include "app/store/form5.h"
#include "app/store/load.h"
#include "app/store/stored_file.h"
#include "app/store/stored_list.h"
#include "runtime/files/folder.h"
#include "runtime/files/single_record.h"
#include "runtime/paint/printer.h"
#include "runtime/text/text.h"
#include "tests/appsupport/stored_list_fixture.h"
#include "tests/batch_run/batch_fixture.h"
#include "tests/support/seams.h"

namespace palvex {
namespace {

// An unset or empty variable gives the fallback. Text that is not a number goes through atoi and
// gives 0, not the fallback.
int envInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

void report(const char* name, double value) { std::printf("BENCH %s %.3f\n", name, value); }

// The sum of the pauses noted since `h.pauses` was last cleared, so a test clears it right before
// the stretch it measures.
int pausedMs(const rt::test::Harness& h)
{
    return std::accumulate(h.pauses.begin(), h.pauses.end(), 0);
}

// VmHWM is the peak resident size of the whole process, which does not drop when memory is freed:
// a figure includes whatever ran earlier in the same process. A line such as "VmHWM:   5120 kB"
// gives "5120", and "0" is returned when there is none.
std::string peakRssKb()
{
    QFile f("/proc/self/status");
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toStdString();
    return "0";
}

class Bench : public test::StoredListTest {
protected:
    Bench() : StoredListTest("LIST3") {}
    void SetUp() override
    {
        // Calls the MainformTest set-up by name, passing over any that StoredListTest may have.
        // The tests reach their procedures by name, so the registrations have to come before the
        // first event.
        MainformTest::SetUp();
        registerBrowserProcedures();
        registerLoadProcedures();
        startWithDataRoot();
    }
    void TearDown() override
    {
        BUTTON27_ON();
        MainformTest::TearDown();
    }
    // Dereferenced without a test, so it may be called only while form 5 is open.
    rt::Form& listForm() override { return *loadedForm5(); }

    // `n` stored prescriptions with their companion of extras, as a clinic's would be.
    std::vector<std::string> generate(int n)
    {
        std::vector<std::string> files;
        const std::string body = [] {
            std::vector<std::string> lines(46);
            lines[4] = rt::toSjis("山田　花子");
            lines[5] = "45";
            lines[11] = rt::toSjis("昭和54年4月1日");
            lines[27] = "1";
            lines[29] = rt::toSjis("令和 6年 6月 3日");
            lines[45] = " ";
            lines.push_back(rt::toSjis("Rp1) ムコスタ錠100mg　3錠"));
            lines.push_back(rt::toSjis("　　【分3】 1日3回　毎食後　14日分"));
            std::string text;
            for (const std::string& l : lines)
                text += l + "\r\n";
            return text;
        }();
        const std::string extras = "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"1\",\"\",\"0\"\r\n";
        for (int i = 0; i < n; ++i) {
            char name[64];
            // The day runs from 01 to 28 and starts over, while `i` keeps the names apart: 0 gives
            // 2024_06_01_000000 and 28 gives 2024_06_01_000028, each with the same ending.
            std::snprintf(name, sizeof name, "2024_06_%02d_%06d(09_05_07).txt", 1 + i % 28, i);
            const std::string path = std::string("SYO_DATA/") + name;
            writeBytes(path, body);
            writeBytes(companionPaths(path).extras, extras);
            // Pushed in pairs, the stored file at the even index and its extras after it;
            // Form5Build relies on this order.
            files.push_back(path);
            files.push_back(companionPaths(path).extras);
        }
        return files;
    }
};

// The floor: the same files' bytes read once each, as cat would.
double readSeconds(const std::vector<std::string>& files)
{
    QElapsedTimer t;
    t.start();
    char buf[65536];
    for (const std::string& f : files) {
        const int fd = ::open(f.c_str(), O_RDONLY);
        // A file that cannot be opened is passed over, so a wrong path makes the floor smaller
        // instead of failing the run.
        if (fd < 0)
            continue;
        // The bytes are thrown away; the loop ends at the end of the file or at a read error.
        while (::read(fd, buf, sizeof buf) > 0) {
        }
        ::close(fd);
    }
    return t.nsecsElapsed() / 1e9;
}

TEST_F(Bench, Form5Build)
{
    const int n = envInt("BENCH_FILES", 5000), limit = envInt("BENCH_LIMIT", 100);
    const std::vector<std::string> generated = generate(n);
    // Written before the form is opened, so that the opening already works with this limit.
    rt::writeSettingFile("HIRA_HYOUJI_KEN", std::to_string(limit));
    // The floor: the folder listed, and the stored files a build reads (the newest, up to one
    // past the limit) with their companions, each read once.
    std::vector<std::string> stored;
    // Steps over the extras, which stand at the odd indexes.
    for (size_t i = 0; i < generated.size(); i += 2)
        stored.push_back(generated[i]);
    // Sorting through reverse iterators puts the greatest name, and so the latest date, first.
    std::sort(stored.rbegin(), stored.rend());
    // The smaller of the two sizes, so that resize only cuts and adds no empty paths: a limit of
    // 100 keeps 101 of 5000 files, but all 50 of 50.
    stored.resize(std::min(stored.size(), size_t(limit) + 1));
    std::vector<std::string> files;
    for (const std::string& s : stored) {
        files.push_back(s);
        files.push_back(companionPaths(s).extras);
    }
    const auto floor = [&] {
        QElapsedTimer t;
        t.start();
        rt::listFiles("SYO_DATA");
        return t.nsecsElapsed() / 1e9 + readSeconds(files);
    };
    floor();   // warm, as the build's own reads will be

    QElapsedTimer t;
    t.start();
    // Only queued here. The work happens in runQueue, so the opening time covers all that the
    // queue runs.
    rt::postEvent("BUTTON26", "ON");
    h.runQueue();
    const double open = t.nsecsElapsed() / 1e9;
    // Ends the test before ctl("LIST3") needs a form that is not there.
    ASSERT_NE(loadedForm5(), nullptr);
    // The build again, as the refresh timer runs it.
    h.pauses.clear();
    // The pauses were cleared just above and the clock starts over, so the build and paused
    // figures leave the opening out.
    t.restart();
    rt::callProcedure("TIMER2_TIMER");
    const double build = t.nsecsElapsed() / 1e9;
    report("form5_rows", ctl("LIST3").count());
    report("form5_open_s", open);
    report("form5_build_s", build);
    report("form5_paused_s", pausedMs(h) / 1000.0);
    // Measured afresh after the build, with the files already in the system's cache as they were
    // for the build.
    report("form5_read_floor_s", floor());
    report("form5_peak_rss_kb", std::atof(peakRssKb().c_str()));
}

TEST_F(Bench, Print)
{
    const std::string pdf = QDir::current().filePath("rx.pdf").toStdString();
    rt::PdfPrintDialog dialog(pdf, 250);
    rt::setPrintDialogProvider(&dialog);
    std::string text;
    // The break goes before each line but the first, so the text does not end in an empty line.
    for (int k = 1; k <= 10; ++k)
        text += (k > 1 ? "\r\n" : "") + std::string("ムコスタ錠100mg　3錠　") + std::to_string(k);
    for (auto [radio, name] : {std::pair{M.RADIO1, "a4"}, std::pair{M.RADIO2, "a5"}}) {
        // The queue is run after the click, so the change of paper is done before the clock
        // starts.
        h.click(*radio);
        h.runQueue();
        M.EDIT53->setText(text);
        const int sheets = envInt("BENCH_SHEETS", 20);
        h.pauses.clear();
        QElapsedTimer t;
        t.start();
        // The queue is emptied after each click, so one sheet is finished before the next is asked
        // for.
        for (int i = 0; i < sheets; ++i) {
            h.click(*M.BUTTON19);
            h.runQueue();
        }
        const double ms = t.nsecsElapsed() / 1e6;
        report((std::string("print_") + name + "_ms_per_sheet").c_str(), (ms) / sheets);
        // Kept apart from the time per sheet, which does not contain these pauses because they are
        // not slept.
        report((std::string("print_") + name + "_paused_ms_per_sheet").c_str(), pausedMs(h) / double(sheets));
    }
    // `dialog` is a local object, so the provider must be unset before the test returns and
    // destroys it.
    rt::setPrintDialogProvider(nullptr);

    // The floor: a bare PDF sheet with the same lines in the same face.
    const int sheets = envInt("BENCH_SHEETS", 20);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < sheets; ++i) {
        // Printer and painter are made anew for each sheet, so the floor carries the cost of
        // opening and finishing one PDF per sheet. The painter is declared last and so ends first,
        // while its printer still exists.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        printer.setPageSize(QPageSize(QPageSize::A4));
        QPainter p(&printer);
        p.setFont(QFont("IPAMincho", 12));
        for (int k = 1; k <= 10; ++k)
            p.drawText(100, 100 + 60 * k, QString("ムコスタ錠100mg　3錠　%1").arg(k));
    }
    report("print_floor_ms_per_sheet", t.nsecsElapsed() / 1e6 / sheets);
}

TEST_F(Bench, DrugTextMemory)
{
    M.MAINFORM->show();
    QApplication::processEvents();
    // Taken before the long text is set, because the peak cannot fall again. It is a true starting
    // figure only when no other test ran before it in the process.
    report("start_peak_rss_kb", std::atof(peakRssKb().c_str()));
    std::string text;
    for (int k = 1; k <= 1000; ++k)
        text += (k > 1 ? "\r\n" : "") + std::string("ムコスタ錠100mg　3錠　【分3】 1日3回　毎食後　") + std::to_string(k);
    M.EDIT53->setText(text);
    M.MAINFORM->show();
    // Twenty rounds of pending events and the timer's procedure, called directly instead of
    // waiting for its interval, so the peak includes the work they do on the long text.
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        rt::callProcedure("TIMER1_TIMER");
    }
    report("drug1000_peak_rss_kb", std::atof(peakRssKb().c_str()));
}

} // namespace
} // namespace palvex

namespace palvex {
namespace {

class BatchBench : public test::BatchRunTest {};

TEST_F(BatchBench, Print100)
{
    const int n = envInt("BENCH_BATCH", 100);
    for (int i = 0; i < n; ++i) {
        char stem[64];
        // The running number keeps the stems apart: bench000, bench001 and so on, with a fourth
        // digit from 1000.
        std::snprintf(stem, sizeof stem, "2024_06_03_bench%03d", i);
        givenComplete(stem);
    }
    choosePaper(rt::Paper::A4);
    openForm8();
    rt::Control& list = form8().control("LIST6");
    // Goes by the rows the list shows, not by `n`, so a row limit on the form also limits the
    // batch.
    for (int i = 0; i < list.count(); ++i)
        list.setSelected(i, true);
    printTo("batch.pdf");
    h.pauses.clear();
    QElapsedTimer t;
    t.start();
    pressPrint();
    const double ms = t.nsecsElapsed() / 1e6;
    // Counted from the printed output after the time is taken, so reading the pages back is not
    // part of the figure.
    const size_t sheets = pages().size();
    // The figures below divide by the number of sheets, so a batch that printed nothing has to
    // stop here.
    ASSERT_GT(sheets, 0u);
    report("batch_sheets", double(sheets));
    report("batch_ms_per_sheet", ms / double(sheets));
    report("batch_paused_ms_per_sheet", pausedMs(h) / double(sheets));

    // The floor: one bare PDF of as many sheets, each with the same lines in the same face.
    t.restart();
    {
        // The inner block ends painter and printer, and with them the PDF, before the time is read
        // below. Unlike the floor in Print, one document serves all sheets, as its set-up is
        // shared.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir::current().filePath("floor.pdf"));
        printer.setPageSize(QPageSize(QPageSize::A4));
        QPainter p(&printer);
        p.setFont(QFont("IPAMincho", 12));
        for (size_t s = 0; s < sheets; ++s) {
            // A new page before each sheet but the first: three sheets need two calls, and the
            // document does not open with a blank page.
            if (s)
                printer.newPage();
            for (int k = 1; k <= 10; ++k)
                p.drawText(100, 100 + 60 * k, QString("ムコスタ錠100mg　3錠　%1").arg(k));
        }
    }
    report("batch_floor_ms_per_sheet", t.nsecsElapsed() / 1e6 / double(sheets));
}

} // namespace
} // namespace palvex
