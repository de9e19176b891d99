// Damaged copies of real data files through every reader of the program: the loader, both
// stored-prescription lists, the batch print, the clinic lists and settings, the drug sets and drug names, the
// lock records, PURGEX's deletion list and the master forms FORM2 and FORM14. A reader may report an error; it may not crash,
// hang, or change a file of the data root. Each case comes from one seed; a failing case
// prints it, and PALVEX_FUZZ_CASE=<seed> runs that case alone.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include "app/core/mainform_start.h"
#include "app/core/module.h"
#include "app/master/clinic_master.h"
#include "app/master/drug_files.h"
#include "app/master/drug_sets.h"
#include "app/print/form8.h"
#include "app/store/file_list_row.h"
#include "app/store/form5.h"
#include "app/store/open_lock.h"
#include "app/store/store.h"
#include "purge/purge.h"
#include "runtime/error.h"
#include "runtime/files/single_record.h"
#include "runtime/files/text_file.h"
#include "runtime/forms/events.h"
#include "runtime/forms/forms.h"
#include "runtime/paint/printer.h"
#include "tests/appsupport/app_fixture.h"
#include "tests/fuzz/damage.h"
#include "tests/support/seams.h"

namespace palvex::test {
namespace {

namespace fs = std::filesystem;
using fuzz::Rng;

const std::string kStem = "2024_06_10_山田　太郎";
const std::string kStored = "SYO_DATA/" + kStem + ".palv";
const std::string kOwnKey = "山田_PC1";

double envNumber(const char* name, double fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::strtod(v, nullptr) : fallback;
}

// ---- What a crash or a hang leaves behind: the case that caused it ------------------------

char g_case[1024];

void writeCase()
{
    const char head[] = "\nfuzz case at fault: ";
    (void)!::write(2, head, sizeof head - 1);
    (void)!::write(2, g_case, std::strlen(g_case));
    (void)!::write(2, "\n", 1);
}

extern "C" void onFatalSignal(int sig)
{
    writeCase();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void reportCrashes()
{
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(sig, onFatalSignal);
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(writeCase);
#endif
}

// Ends the process, naming the case, when one case runs past its time.
class Watchdog {
public:
    explicit Watchdog(double seconds) : limit_(std::chrono::duration<double>(seconds))
    {
        thread_ = std::thread([this] { watch(); });
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    void start() { started_ = Clock::now().time_since_epoch().count(); }
    void done() { started_ = 0; }

private:
    using Clock = std::chrono::steady_clock;
    void watch()
    {
        std::unique_lock<std::mutex> lock(m_);
        while (!cv_.wait_for(lock, std::chrono::milliseconds(200), [this] { return stop_; })) {
            const auto at = started_.load();
            if (at != 0 && Clock::now() - Clock::time_point(Clock::duration(at)) > limit_) {
                const char head[] = "\nfuzz case ran past its time limit (a hang)";
                (void)!::write(2, head, sizeof head - 1);
                writeCase();
                std::_Exit(3);
            }
        }
    }
    std::chrono::duration<double> limit_;
    std::atomic<Clock::rep> started_{0};
    std::mutex m_;
    std::condition_variable cv_;
    bool stop_ = false;
    std::thread thread_;
};

// ---- The data root and the readers -----------------------------------------------------------

struct Reader {
    const char* name;
    std::vector<std::string> files;                  // relative to the data root
    std::function<void()> run;
    std::function<bool(const std::string&)> allowed;  // a difference the reader may make
};

class Fuzz : public MainformTest {
protected:
    void beforeStartup() override
    {
        pristine_ = folder() + "/pristine";
        rootFolder_ = folder() + "/root";
        dataRoot_ = rootFolder_ + "/PALVEXRX/";
        fillPristine();
    }

    void SetUp() override
    {
        MainformTest::SetUp();
        restore();
        M.DATA_ROOT = dataRoot_;
        runStart();
        M.COMPUTER_NAME = "PC1";
        M.USER_KEY = kOwnKey;
        rt::writePathFile("USER_NAME", kOwnKey);
        h.dialogs.unscripted = [](const rt::test::ShownBox& b) {
            // The answer that writes nothing: No, Cancel, or the only button.
            switch (b.buttons()) {
            case rt::MB_YESNO: return int(rt::IDNO);
            case rt::MB_YESNOCANCEL:
            case rt::MB_OKCANCEL: return int(rt::IDCANCEL);
            default: return int(rt::IDOK);
            }
        };
        reportCrashes();
    }

    void TearDown() override
    {
        rt::setModalDriver(nullptr);
        closeForms();
        MainformTest::TearDown();
    }

    // Runs cases of one reader for the time budget, or the one case PALVEX_FUZZ_CASE names.
    void fuzz(int index, const Reader& reader)
    {
        const double budget = envNumber("PALVEX_FUZZ_SECONDS", 3);
        const auto base = static_cast<std::uint64_t>(envNumber("PALVEX_FUZZ_SEED", 20261217));
        const char* only = std::getenv("PALVEX_FUZZ_CASE");
        Watchdog watchdog(envNumber("PALVEX_FUZZ_CASE_LIMIT", 60));
        const auto start = std::chrono::steady_clock::now();
        const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
        std::uint64_t n = 0;
        int failures = 0;
        do {
            const std::uint64_t seed = only && *only ? std::strtoull(only, nullptr, 10) : fuzz::caseSeed(base, index, n);
            watchdog.start();
            if (!runCase(reader, seed))
                ++failures;
            watchdog.done();
            std::snprintf(g_case, sizeof g_case, "none (reader %s, after its cases)", reader.name);
            ++n;
        } while (!(only && *only) && failures < 5 && elapsed() < budget);
        std::printf("fuzz %s: %llu cases in %.1f s, %d failed (PALVEX_FUZZ_SEED=%llu)\n", reader.name,
                    static_cast<unsigned long long>(n), elapsed(), failures, static_cast<unsigned long long>(base));
    }

    bool runCase(const Reader& reader, std::uint64_t seed)
    {
        restore();
        settle();
        Rng rng(seed);
        std::string log;
        for (size_t k = 0, count = 1 + rng() % 3; k < count; ++k)
            fuzz::damageFile(dataRoot_ + reader.files[rng() % reader.files.size()], rng, log);
        std::snprintf(g_case, sizeof g_case, "reader %s, PALVEX_FUZZ_CASE=%llu:%s", reader.name,
                      static_cast<unsigned long long>(seed), log.c_str());

        const fuzz::Tree before = fuzz::treeOf(rootFolder_);
        stuck_.clear();
        std::string escaped;
        try {
            reader.run();
        } catch (const rt::Error&) {
            // Reported: an outcome a reader may have.
        } catch (const rt::ProgramEnded&) {
        } catch (const std::exception& e) {
            escaped = e.what();
        }
        std::vector<std::string> wrong;
        noteStuck();
        if (!stuck_.empty())
            wrong.push_back(stuck_);
        closeForms();
        // A missing file that a read creates empty (as the settings files are) loses nothing.
        for (const std::string& d : fuzz::differences(before, fuzz::treeOf(rootFolder_)))
            if (!reader.allowed(d) && !(d.rfind("added ", 0) == 0 && d.size() > 8 && d.substr(d.size() - 8) == " (empty)"))
                wrong.push_back(d);
        if (escaped.empty() && wrong.empty())
            return true;
        std::string what = escaped.empty() ? "" : "\n  escaped: " + escaped;
        for (const std::string& w : wrong)
            what += "\n  " + w;
        ADD_FAILURE() << g_case << what;
        return false;
    }

    // The main window disabled with no form shown over it (one loaded but never shown, or
    // none at all): the user could do nothing more.
    void noteStuck()
    {
        if (!stuck_.empty() || M.MAINFORM->enabled())
            return;
        for (rt::Form* f : {loadedForm5(), loadedForm8(), drugMenuForm(), drugEditorForm(), form2(), form14()})
            if (f && f->visible())
                return;
        stuck_ = "the main window is disabled and no form is shown";
    }

    // ---- Readers ----

    std::vector<std::string> storedFiles() const
    {
        std::vector<std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(pristine_ + "/PALVEXRX/SYO_DATA"))
            if (e.is_regular_file())
                files.push_back(fs::relative(e.path(), pristine_ + "/PALVEXRX").string());
        return files;
    }

    std::vector<std::string> companionsOf(const std::string& stem) const
    {
        std::vector<std::string> files = {"SYO_DATA/" + stem + ".palv"};
        for (const char* ext : {".talv", ".galv", ".kalv", ".salv"})
            files.push_back("SYO_DATA/TUIK_DATA/" + stem + ext);
        return files;
    }

    // The stored prescription chosen on FORM5 and opened, under the in-use check.
    void load()
    {
        rt::postEvent("BUTTON26", "ON");
        h.runQueue();
        noteStuck();
        rt::Form* f = loadedForm5();
        if (!f)
            return;
        rt::Control& list = f->control("LIST3");
        for (int i = 0; i < list.count(); ++i)
            if (fileListRowPath(list.itemText(i)) == dataRoot_ + kStored)
                list.setListIndex(i);
        h.click(f->control("BUTTON60"));
        h.runQueue();
    }

    void openAndClose(const char* open, rt::Form* (*loaded)(), const char* back)
    {
        rt::postEvent(open, "ON");
        h.runQueue();
        noteStuck();
        if (rt::Form* f = loaded()) {
            h.click(f->control(back));
            h.runQueue();
        }
    }

    void drugSets()
    {
        for (int n = 1; n <= kDrugSetCount; ++n)
            rt::skipError([n] { readDrugSet(n); });
        rt::skipError([] { readEditFlag(); });
        // The menu, sets 1 and 3 applied and declined on FORM9, then opened in the editor.
        rt::setModalDriver([this](rt::Form& f) {
            rt::runEvents();
            if (f.name() == "FORM9")
                h.click(f.control("BUTTON116"));
            else
                f.close();
        });
        for (const char* set : {"BUTTON32", "BUTTON34", "BUTTON42", "BUTTON44"}) {
            h.click(*M.BUTTON30);
            h.runQueue();
            if (rt::Form* menu = drugMenuForm()) {
                h.click(menu->control(set));
                h.runQueue();
            }
            noteStuck();
            unloadDrugForms();
            M.MAINFORM->setEnabled(true);
        }
        rt::setModalDriver(nullptr);
    }

    // FORM2 on both lists, then FORM14: a doctor picked, a number registered, OK.
    void masterForms()
    {
        // What FORM14 may write: nothing unless both of its files read.
        const auto plain = [&](const char* f, bool whole) {
            const std::string p = dataRoot_ + f;
            return !fs::exists(p) || (fs::is_regular_file(p) && (!whole || fs::file_size(p) % 600 == 0));
        };
        licenceWritable_ = plain("DEF_DATA/HOKENNI", false) && plain("DEF_DATA/MAYAKU_BB", true);
        for (const char* open : {"BUTTON4", "BUTTON9"}) {
            rt::postEvent(open, "ON");
            h.runQueue();
            noteStuck();
            if (rt::Form* f = form2()) {
                h.click(f->control("BUTTON61"));
                h.runQueue();
            }
        }
        rt::postEvent("BUTTON10", "ON");
        h.runQueue();
        noteStuck();
        rt::Form* f = form14();
        if (!f)
            return;
        if (f->control("LIST14").count() > 0) {
            h.clickRow(f->control("LIST14"), 0);
            h.runQueue();
        }
        f->control("EDIT168").setText("第１２３号");
        for (const char* button : {"BUTTON148", "BUTTON146", "BUTTON147"}) {
            if (rt::Form* open = form14()) {
                h.click(open->control(button));
                h.runQueue();
            }
        }
    }

    void drugNames()
    {
        rt::setModalDriver([this](rt::Form& f) {
            rt::runEvents();
            for (const char* button : {"BUTTON130", "BUTTON121", "BUTTON119", "BUTTON118"}) {
                h.click(f.control(button));
                rt::runEvents();
            }
        });
        h.click(*M.BUTTON117);
        h.runQueue();
        rt::setModalDriver(nullptr);
    }

    // Every listed prescription printed in one batch run, to a PDF file outside the data root.
    void batchPrint()
    {
        rt::PdfPrintDialog pdf(folder() + "/job.pdf");
        rt::setPrintDialogProvider(&pdf);
        rt::postEvent("BUTTON54", "ON");
        h.runQueue();
        noteStuck();
        if (rt::Form* f = loadedForm8()) {
            rt::Control& list = f->control("LIST6");
            for (int i = 0; i < list.count(); ++i)
                list.setSelected(i, true);
            h.click(f->control("BUTTON56"));
            h.runQueue();
        }
        rt::setPrintDialogProvider(nullptr);
    }

    void lockRecords()
    {
        otherOpenLocks(UnreadableLock::Skip);
        rt::skipError([] { otherOpenLocks(UnreadableLock::Throw); });
        otherOpenPaths();
        load();
    }

    static bool ownLock(const std::string& d)
    {
        return d == "changed PALVEXRX/USERS/" + kOwnKey || d == "added PALVEXRX/USERS/" + kOwnKey;
    }
    static bool nothing(const std::string&) { return false; }

    Reader reader(const std::string& name)
    {
        std::vector<std::string> lists = storedFiles();
        lists.insert(lists.end(), {"DEF_DATA/HOKENNI", "USERS/佐藤_PC2"});
        std::vector<std::string> master;
        for (const auto& e : fs::directory_iterator(pristine_ + "/PALVEXRX/DEF_DATA")) {
            const std::string f = e.path().filename().string();
            if (f != "DELETE_1" && f != "IPPANMEI.csv" && f.rfind("SET_", 0) != 0 && f != "YAKU_FOM")
                master.push_back("DEF_DATA/" + f);
        }
        const auto loaderMay = [](const std::string& d) { return ownLock(d); };
        if (name == "loader")
            return {"loader", companionsOf(kStem), [this] { load(); }, loaderMay};
        if (name == "form5")
            return {"form5", lists, [this] { openAndClose("BUTTON26", loadedForm5, "BUTTON27"); }, nothing};
        if (name == "form8")
            return {"form8", lists, [this] { openAndClose("BUTTON54", loadedForm8, "BUTTON55"); }, nothing};
        if (name == "batch")
            return {"batch", lists, [this] { batchPrint(); }, nothing};
        if (name == "master")
            return {"master", master, [this] { MAINFORM_START(); h.runQueue(); }, nothing};
        if (name == "drugsets")
            // The editor takes and gives back the edit flag: its one write.
            return {"drugsets", {"DEF_DATA/SET_1", "DEF_DATA/SET_3", "DEF_DATA/YAKU_FOM"}, [this] { drugSets(); },
                    [](const std::string& d) {
                        return d == "changed PALVEXRX/DEF_DATA/YAKU_FOM" || d == "added PALVEXRX/DEF_DATA/YAKU_FOM";
                    }};
        if (name == "masterforms")
            return {"masterforms",
                    {"DEF_DATA/HOKENNI", "DEF_DATA/HOKENNI_DF", "DEF_DATA/SINRYOU", "DEF_DATA/SINRYOU_DF",
                     "DEF_DATA/MAYAKU_BB"},
                    [this] { masterForms(); },
                    [this](const std::string& d) {
                        return licenceWritable_ && (d == "changed PALVEXRX/DEF_DATA/MAYAKU_BB" ||
                                                    d == "added PALVEXRX/DEF_DATA/MAYAKU_BB");
                    }};
        if (name == "drugnames")
            return {"drugnames", {"DEF_DATA/IPPANMEI.csv"}, [this] { drugNames(); }, nothing};
        if (name == "locks")
            return {"locks", {"USERS/佐藤_PC2", "USERS/鈴木_PC3"}, [this] { lockRecords(); }, loaderMay};
        // PURGEX deletes stored files and their companions, and then its list; nothing else.
        return {"purge", {"DEF_DATA/DELETE_1"}, [this] { purge::PURGE_LISTED(M.DATA_ROOT); },
                [](const std::string& d) {
                    return d == "removed PALVEXRX/DEF_DATA/DELETE_1" || d.rfind("removed PALVEXRX/SYO_DATA/", 0) == 0;
                }};
    }

private:
    // Real files of each kind: the complete prescription of the save tests with its four
    // companions, the list fixtures, the clinic files, drug sets and names, lock records, a
    // deletion list, and one file outside the data root that nothing may touch.
    void fillPristine()
    {
        const std::string fx = PALVEX_FIXTURES;
        const std::string data = pristine_ + "/PALVEXRX/";
        for (const char* f : {"SYO_DATA/TUIK_DATA", "DEF_DATA", "USERS"})
            fs::create_directories(data + f);
        fs::copy(fx + "/reset/data/DEF_DATA", data + "DEF_DATA", fs::copy_options::recursive);
        fs::copy(fx + "/browser/SYO_DATA", data + "SYO_DATA",
                 fs::copy_options::recursive | fs::copy_options::skip_existing);
        for (const char* ext : {".palv", ".talv", ".galv", ".kalv", ".salv"})
            fs::copy_file(fx + "/save/complete" + ext,
                          data + (std::string(ext) == ".palv" ? "SYO_DATA/" : "SYO_DATA/TUIK_DATA/") + kStem + ext);
        fs::copy_file(fx + "/drugs/IPPANMEI.csv", data + "DEF_DATA/IPPANMEI.csv");
        fs::copy_file(fx + "/drugs/SET_3", data + "DEF_DATA/SET_3");
        fs::copy_file(fx + "/drugs/SET_3", data + "DEF_DATA/SET_1");
        fs::copy_file(fx + "/files/lock_record", data + "USERS/佐藤_PC2");
        const std::string saved = M.DATA_ROOT;
        M.DATA_ROOT = data;
        rt::writePathFile(data + "USERS/鈴木_PC3", data + "SYO_DATA/2024_05_20_山田　花子.palv");
        rt::writeItemLines(data + "DEF_DATA/DELETE_1", {{data + "SYO_DATA\\" + kStem + ".palv"}});
        clearEditFlag();
        M.DATA_ROOT = saved;
        MainformTest::writeBytes("pristine/victim.palv", "outside the data root\r\n");
    }

    void restore()
    {
        std::error_code ec;
        fs::remove_all(rootFolder_, ec);
        fs::copy(pristine_, rootFolder_, fs::copy_options::recursive);
    }

    // The main window blank, nothing changed, no box or form left from the case before.
    void settle()
    {
        closeForms();
        if (!M.EDIT66 || !M.EDIT66->text().empty())
            rt::skipError(ZENBU_KESU);
        h.runQueue();
        M.CHANGE_COUNT = 0;
        h.dialogs.shown.clear();
        h.dialogs.answers.clear();
        h.errors.clear();
        h.pauses.clear();
    }

    void closeForms()
    {
        rt::setModalDriver(nullptr);
        for (rt::Form* (*loaded)() : {loadedForm5, loadedForm8})
            if (rt::Form* f = loaded())
                f->close();
        unloadDrugForms();
        unloadClinicMasterForms();
        M.MAINFORM->setEnabled(true);
        rt::clearEvents();
    }

    std::string pristine_, rootFolder_, dataRoot_;
    std::string stuck_;   // what left the user stuck in this case
    bool licenceWritable_ = false;
};

TEST_F(Fuzz, Loader) { fuzz(0, reader("loader")); }
TEST_F(Fuzz, FileOpenList) { fuzz(1, reader("form5")); }
TEST_F(Fuzz, BatchPrintList) { fuzz(2, reader("form8")); }
TEST_F(Fuzz, ClinicListsAndSettings) { fuzz(3, reader("master")); }
TEST_F(Fuzz, DrugSets) { fuzz(4, reader("drugsets")); }
TEST_F(Fuzz, DrugNames) { fuzz(5, reader("drugnames")); }
TEST_F(Fuzz, LockRecords) { fuzz(6, reader("locks")); }
TEST_F(Fuzz, PurgeList) { fuzz(7, reader("purge")); }
TEST_F(Fuzz, BatchPrint) { fuzz(8, reader("batch")); }
TEST_F(Fuzz, MasterForms) { fuzz(9, reader("masterforms")); }

} // namespace
} // namespace palvex::test
