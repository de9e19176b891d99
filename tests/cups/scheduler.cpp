/*
 * Runs a private cupsd out of a temporary folder and collects what is printed to it. The
 * constructor lays out configuration, spool and programs under root_, points CUPS_SERVER at the
 * socket there and calls start(); addQueue() then creates the queue, whose backend script drops
 * each job into the out folder. waitForDocument(), received() and optionsOf() look at nothing but
 * that folder, so the file names the script chooses are the contract between the daemon's side and
 * the test's. startDisplay() is independent of all this and gives the process an X display.
 */
#include "tests/cups/scheduler.h"
#include "tests/xvfbsupport/xvfb_session.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace cupstest {

namespace fs = std::filesystem;

namespace {

// CUPS passes the job id as $1, the options as $5 and, for a file job, its path as $6; otherwise
// the document comes on standard input. The rename to .pdf is the last step, so a .pdf name means
// that document and options are both fully written. received() and jobPath() rely on that and
// ignore .tmp files.
const char* const kBackend = R"SH(#!/bin/sh
# rxfile:/folder - keeps each job's document as received, with the options it came with.
[ $# -eq 0 ] && { echo 'direct rxfile "Unknown" "Test queue"'; exit 0; }
dir=${DEVICE_URI#rxfile:}
if [ -n "$6" ]; then cp "$6" "$dir/job-$1.tmp"; else cat > "$dir/job-$1.tmp"; fi
echo "$5" > "$dir/job-$1.options"
mv "$dir/job-$1.tmp" "$dir/job-$1.pdf"
)SH";

// A printer that takes PDF as it is, on A4 or A5, with a margin of 0.2 inch.
const char* const kPpd = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "RXTEST.PPD"
*Manufacturer: "Test"
*Product: "(Test)"
*ModelName: "Test Rx"
*ShortNickName: "Test Rx"
*NickName: "Test Rx"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize A5/A5: "<</PageSize[420 595]>>setpagedevice"
*PageSize B5/JIS B5: "<</PageSize[516 729]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion A5/A5: "<</PageSize[420 595]>>setpagedevice"
*PageRegion B5/JIS B5: "<</PageSize[516 729]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "14.4 14.4 580.6 827.6"
*ImageableArea A5/A5: "14.4 14.4 405.6 580.6"
*ImageableArea B5/JIS B5: "14.4 14.4 501.6 714.6"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension B5/JIS B5: "516 729"
*PaperDimension A5/A5: "420 595"
)PPD";

void write(const std::string& path, const std::string& text, fs::perms perms = fs::perms(0644))
{
    // The unnamed stream is closed at the end of this statement, so the text has left its buffer
    // before the permissions change.
    std::ofstream(path) << text;
    fs::permissions(path, perms);
}

std::string slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A child that the kernel kills when this process ends, whatever way it ends.
pid_t spawn(const std::vector<std::string>& args, const std::string& logPath)
{
    // Built before the fork, because allocating memory between fork and exec can deadlock when
    // another thread held the heap lock. The pointers lead into args, which must stay unchanged
    // until the exec.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // The signal is armed from here on and follows the thread that forked. A parent that died
    // between fork() and this call would go unnoticed, hence the comparison of the parent's pid
    // right after it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(127);
    // Appending keeps the output of earlier starts when cupsd is started again. Without a log file
    // the child goes on with the inherited output.
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (log >= 0) {
        dup2(log, 1);
        dup2(log, 2);
    }
    execv(argv[0], argv.data());
    // Reached when execv() fails. _exit() skips the exit handlers and stream buffers that the fork
    // copied from the test process.
    _exit(127);
}

// waitpid() gives 0 while the child runs. A child that has ended is reaped by this very call, so
// its pid must not be used after a false; start() therefore resets pid_.
bool alive(pid_t pid) { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }

void end(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    // 100 looks, 50 ms apart, give about 5 seconds to end on SIGTERM before SIGKILL. Any result
    // but 0 ends the wait: the child was reaped, or there is no such child.
    for (int t = 0; t < 100; ++t) {
        if (waitpid(pid, nullptr, WNOHANG) != 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

std::string jobPath(const std::string& folder, int n, const char* ext)
{
    // The n-th document is found by rank, as job ids need not start at 1 or be consecutive. With
    // job-4.pdf and job-10.pdf, substr(4) leaves 4 and 10, and n = 2 gives job-10; sorted as text,
    // 10 would come before 4. An n out of range gives an empty path.
    std::vector<int> ids;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".pdf")
            ids.push_back(std::stoi(e.path().stem().string().substr(4)));
    std::sort(ids.begin(), ids.end());
    if (n < 1 || n > static_cast<int>(ids.size()))
        return {};
    return folder + "/job-" + std::to_string(ids[n - 1]) + ext;
}

} // namespace

bool startDisplay(std::string& why)
{
    if (!xvfb::Session::installed()) {
        why = "Xvfb is not installed";
        return false;
    }
    // Never ended here: the X connection must outlive the application. Xvfb dies with this
    // process.
    static auto* display = new xvfb::Session;
    // A display name already set means an earlier call started the session, which is then reused.
    if (display->display().isEmpty() && !display->start(1280, 1024, false)) {
        why = "Xvfb did not start";
        return false;
    }
    setenv("DISPLAY", display->display().toLatin1().constData(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}

Scheduler::Scheduler()
{
    if (!fs::exists("/usr/sbin/cupsd") || !fs::exists("/usr/sbin/lpadmin")) {
        why_ = "cupsd or lpadmin is not installed (Debian: cups-daemon, cups-client)";
        return;
    }
    // mkdtemp() writes the final name into this array, so it cannot be a string literal. root_
    // stays empty until that succeeds, which tells the destructor whether there is a folder to
    // remove.
    char tmpl[] = "/tmp/palvex-cups-XXXXXX";
    if (!mkdtemp(tmpl)) {
        why_ = "no temporary folder";
        return;
    }
    root_ = tmpl;
    for (const char* d : {"conf", "conf/ppd", "spool", "cache", "state", "tmp", "log", "out", "bin", "bin/backend"})
        fs::create_directories(root_ + "/" + d);
    fs::permissions(root_ + "/spool", fs::perms(0710));
    // The scheduler's own programs, our backend beside them.
    fs::create_directory_symlink("/usr/lib/cups/daemon", root_ + "/bin/daemon");
    if (fs::exists("/usr/lib/cups/filter"))
        fs::create_directory_symlink("/usr/lib/cups/filter", root_ + "/bin/filter");
    write(root_ + "/bin/backend/rxfile", kBackend, fs::perms(0700));   // 0700: run as the scheduler's user
    write(root_ + "/rx.ppd", kPpd);
    write(root_ + "/conf/cupsd.conf",
          "Listen " + root_ + "/cups.sock\n"
          "LogLevel debug\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
          "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
          "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n</Policy>\n");
    // ServerBin is where cupsd looks for its backend, daemon and filter folders, which is why bin
    // holds the links made above.
    write(root_ + "/conf/cups-files.conf",
          "ServerRoot " + root_ + "/conf\nServerBin " + root_ + "/bin\nRequestRoot " + root_ + "/spool\n"
          "CacheDir " + root_ + "/cache\nStateDir " + root_ + "/state\nTempDir " + root_ + "/tmp\n"
          "ErrorLog " + root_ + "/log/error_log\nAccessLog " + root_ + "/log/access_log\n"
          "PageLog " + root_ + "/log/page_log\nSandboxing Relaxed\n");
    // Must come before start(), whose lpstat inherits this variable to find the socket.
    setenv("CUPS_SERVER", (root_ + "/cups.sock").c_str(), 1);
    if (!start())
        why_ = "cupsd did not start: " + log();
}

Scheduler::~Scheduler()
{
    // The daemon goes first, so that it does not write into the folder while it is being removed.
    // The error_code form keeps a failed removal from throwing out of the destructor.
    stop();
    if (!root_.empty()) {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
}

bool Scheduler::start()
{
    if (running())
        return true;
    // -f keeps cupsd in the foreground, so pid_ is the daemon itself and not a parent that has
    // already left.
    pid_ = spawn({"/usr/sbin/cupsd", "-f", "-c", root_ + "/conf/cupsd.conf", "-s", root_ + "/conf/cups-files.conf"},
                 root_ + "/log/cupsd.out");
    for (int t = 0; t < 100; ++t) {
        if (!alive(pid_)) {
            pid_ = -1;
            return false;
        }
        // The socket file alone does not prove that requests are answered, so lpstat has to
        // succeed too. The pauses of 100 rounds add up to about 10 seconds.
        if (fs::exists(root_ + "/cups.sock") && run("lpstat -r"))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    stop();
    return false;
}

void Scheduler::stop()
{
    end(pid_);
    pid_ = -1;
}

bool Scheduler::run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

bool Scheduler::addQueue(const std::string& defaultPaper)
{
    // -E after -p enables the queue and makes it accept jobs; before -p it would ask for
    // encryption. defaultPaper has to be a PageSize choice of the PPD: A4, A5 or B5.
    return run("lpadmin -p Rx -E -v rxfile:" + outFolder() + " -P " + root_ + "/rx.ppd -o PageSize=" + defaultPaper) &&
           run("lpadmin -d Rx");
}

int Scheduler::received() const
{
    int n = 0;
    for (const auto& e : fs::directory_iterator(outFolder()))
        n += e.path().extension() == ".pdf";
    return n;
}

std::string Scheduler::waitForDocument(int n, int ms) const
{
    // An ms of 250 looks at 0, 100 and 200 ms; an ms of 0 does not look at all. A timeout gives an
    // empty path.
    for (int t = 0; t < ms; t += 100) {
        if (received() >= n)
            return jobPath(outFolder(), n, ".pdf");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

// Complete once waitForDocument(n) has returned a path, since the backend writes the options
// before the rename. The text ends with the line break that echo adds.
std::string Scheduler::optionsOf(int n) const { return slurp(jobPath(outFolder(), n, ".options")); }

std::string Scheduler::log() const
{
    const std::string out = slurp(root_ + "/log/cupsd.out"), err = slurp(root_ + "/log/error_log");
    return out + (err.size() > 2000 ? err.substr(err.size() - 2000) : err);
}

} // namespace cupstest
