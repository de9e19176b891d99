#include "tests/terminals/terminal_fixture.h"

#include <QFileInfo>
#include <QThread>
#include <filesystem>

#include "app/core/module.h"
#include "app/core/startup.h"
#include "app/store/file_list_row.h"
#include "app/store/form5.h"
#include "app/store/save.h"
#include "app/store/stored_file.h"
#include "runtime/files/folder.h"
#include "runtime/files/single_record.h"
#include "tests/support/seams.h"
#include "tests/appsupport/seams.h"

namespace palvex::test {

namespace fs = std::filesystem;

namespace {

const char* const kRootVar = "PALVEX_TERMINAL_ROOT";
const char* const kComputerVar = "PALVEX_TERMINAL_COMPUTER";
const char* const kKeyVar = "PALVEX_TERMINAL_KEY";

std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> rows;
    size_t start = 0;
    for (size_t brk; (brk = text.find("\r\n", start)) != std::string::npos; start = brk + 2)
        rows.push_back(text.substr(start, brk - start));
    rows.push_back(text.substr(start));
    return rows;
}

} // namespace

bool TerminalTest::isOtherTerminal()
{
    return qEnvironmentVariableIsSet(kRootVar);
}

void TerminalTest::beforeStartup()
{
    if (isOtherTerminal()) {
        root_ = qEnvironmentVariable(kRootVar).toStdString();
        self_ = {qEnvironmentVariable(kComputerVar).toStdString(), qEnvironmentVariable(kKeyVar).toStdString()};
    } else {
        root_ = folder() + "/share/PALVEXRX/";
        for (const char* f : {"DEF_DATA", "SYO_DATA/TUIK_DATA", "USERS"})
            fs::create_directories(root_ + f);
    }
    // As the network form leaves this terminal's program folder.
    rt::writePathFile("DDRR.DRI", root_);
    rt::writePathFile("USER_NAME", self_.key);
    READ_DATA_ROOT();
    M.COMPUTER_NAME = self_.computer;
    M.USER_KEY = self_.key;
}

void TerminalTest::SetUp()
{
    MainformTest::SetUp();
    runStart();
    setSaveClock([] { return TimeOfDay{9, 5, 7}; });
    rt::setModalDriver([this](rt::Form& f) {
        formsShown.push_back(f.name());
        ASSERT_FALSE(presses.empty()) << f.name() << " shown without a scripted answer";
        const std::string press = presses.front();
        presses.pop_front();
        h.click(f.control(press));
    });
}

void TerminalTest::TearDown()
{
    rt::setModalDriver({});
    setSaveClock({});
    if (loadedForm5())
        BUTTON27_ON();
    if (other_ && other_->state() != QProcess::NotRunning) {
        other_->kill();
        other_->waitForFinished();
    }
    MainformTest::TearDown();
}

std::string TerminalTest::signalFile(const std::string& name) const
{
    return fs::path(root_).parent_path().parent_path().string() + "/" + name + ".signal";
}

void TerminalTest::raise(const std::string& signal) const
{
    writeBytes(signalFile(signal), "");
}

bool TerminalTest::waitFor(const std::string& signal) const
{
    for (int t = 0; t < 600; ++t) {
        if (fs::exists(signalFile(signal)))
            return true;
        if (other_ && other_->state() == QProcess::NotRunning)
            return fs::exists(signalFile(signal));
        QThread::msleep(100);
    }
    return false;
}

void TerminalTest::startOther(const Terminal& other, const std::string& test)
{
    other_ = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kRootVar, QString::fromStdString(root_));
    env.insert(kComputerVar, QString::fromStdString(other.computer));
    env.insert(kKeyVar, QString::fromStdString(other.key));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    other_->setProcessEnvironment(env);
    other_->setWorkingDirectory(QString::fromStdString(folder()));
    other_->setProcessChannelMode(QProcess::MergedChannels);
    other_->start(QFileInfo("/proc/self/exe").symLinkTarget(),
                  {QString::fromStdString("--gtest_filter=" + test)});
    ASSERT_TRUE(other_->waitForStarted());
}

void TerminalTest::expectOtherPassed()
{
    ASSERT_TRUE(other_);
    // One that ended while this terminal's events ran is already finished: waiting then says false.
    const bool ended = other_->state() == QProcess::NotRunning || other_->waitForFinished(120000);
    if (!ended)
        other_->kill();
    const std::string out = QString::fromUtf8(other_->readAll()).toStdString();
    ASSERT_TRUE(ended) << out;
    EXPECT_EQ(other_->exitCode(), 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

void TerminalTest::killOther()
{
    ASSERT_TRUE(other_);
    other_->kill();
    ASSERT_TRUE(other_->waitForFinished(60000));
}

void TerminalTest::writeStored(const std::string& fileName, const std::string& patient, const std::string& drugs)
{
    PrescriptionValues v;
    v.patientName = patient;
    v.issueDate = "令和06年06月03日";
    v.drugRows = split(drugs);
    writeStoredPrescription(root_ + "SYO_DATA/" + fileName, storedLines(v));
}

std::vector<std::string> TerminalTest::storedLinesOf(const std::string& fileName) const
{
    return readStoredPrescription(root_ + "SYO_DATA/" + fileName);
}

rt::Form& TerminalTest::openForm5()
{
    rt::postEvent("BUTTON26", "ON");
    h.runQueue();
    rt::Form* f = loadedForm5();
    if (!f)
        throw std::runtime_error("FORM5 is not loaded");
    return *f;
}

void TerminalTest::clickRowOf(const std::string& fileName)
{
    rt::Form& form5 = loadedForm5() ? *loadedForm5() : openForm5();
    rt::Control& list = form5.control("LIST3");
    for (int i = 0; i < list.count(); ++i)
        if (rt::fileNameOf(fileListRowPath(list.itemText(i))) == fileName) {
            h.clickRow(list, i);
            h.runQueue();
            return;
        }
    ADD_FAILURE() << fileName << " is not listed";
}

void TerminalTest::openStored(const std::string& fileName)
{
    clickRowOf(fileName);
    h.click(loadedForm5()->control("BUTTON60"));
    h.runQueue();
}

std::vector<std::string> TerminalTest::titlesShown() const
{
    return h.dialogs.titles();
}

} // namespace palvex::test
