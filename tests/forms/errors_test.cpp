// How an error travels: a procedure's own trap, the module error handler, the skipped statement.
#include <gtest/gtest.h>

#include "tests/support/harness.h"
#include "tests/support/seams.h"

using namespace rt;
using rt::test::Harness;
using Log = std::vector<std::string>;

// Checks how far a thrown error gets from a queued procedure run by runEvents, a start-up
// statement() or a skipError() block. The cases compare a log of the steps that ran with the
// numbers in h.errors, where the harness collects what reaches the module handler. Two cases
// replace that handler with their own, to end the program or to fail again, and look for the
// ProgramEnded exception instead. The counter test at the end is separate and needs no harness.
TEST(ErrorTravel, AnUntrappedErrorAbandonsTheProcedureAndItsCallersAndThePumpGoesOn)
{
    Harness h;
    Log log;
    registerProcedure("READ_RECORD", [&] {
        log.push_back("read");
        throw Error(ERR_ACCESS);
    });
    registerProcedure("BUTTON1_ON", [&] {
        callProcedure("READ_RECORD");
        log.push_back("after read");   // never reached
    });
    registerProcedure("EDIT1_CHANGE", [&] { log.push_back("next event"); });
    postEvent("BUTTON1", "ON");
    postEvent("EDIT1", "CHANGE");
    runEvents();
    EXPECT_EQ(log, (Log{"read", "next event"}));
    EXPECT_EQ(h.errors, std::vector<int>{ERR_ACCESS});
    // The throw leaves both procedures without a normal return, yet the running state must be
    // cleared.
    EXPECT_FALSE(procedureRunning());
}

TEST(ErrorTravel, AProcedureWithItsOwnTrapKeepsTheError)
{
    Harness h;
    int trapped = 0;
    registerProcedure("BUTTON1_ON", [&] {
        try {
            throw Error(ERR_PATH);
        } catch (const Error& e) {
            trapped = e.number();
        }
    });
    postEvent("BUTTON1", "ON");
    runEvents();
    EXPECT_EQ(trapped, ERR_PATH);
    EXPECT_TRUE(h.errors.empty());
}

TEST(ErrorTravel, InTheStartUpOnlyTheFailingStatementIsSkipped)
{
    Harness h;
    Log log;
    statement([&] { log.push_back("open"); });
    // Each statement() call bounds its own error: the push after the throw is lost, the next call
    // still runs.
    statement([&] {
        throw Error(ERR_BAD_FILE);
        log.push_back("read");
    });
    statement([&] { log.push_back("close"); });
    EXPECT_EQ(log, (Log{"open", "close"}));
    EXPECT_EQ(h.errors, std::vector<int>{ERR_BAD_FILE});
}

TEST(ErrorTravel, ASkippedStatementReachesNoHandler)
{
    Harness h;
    Log log;
    skipError([&] {
        throw Error(ERR_ACCESS);
        log.push_back("write");
    });
    skipError([&] { log.push_back("close"); });
    EXPECT_EQ(log, Log{"close"});
    EXPECT_TRUE(h.errors.empty());
}

TEST(ErrorTravel, AHandlerThatEndsTheProgramStopsEverythingAfterIt)
{
    Harness h;
    setModuleErrorHandler([](const Error& e) {
        if (e.number() == ERR_BAD_FILE)
            endProgram(0);
    });
    Log log;
    registerProcedure("BUTTON1_ON", [] { throw Error(ERR_BAD_FILE); });
    registerProcedure("EDIT1_CHANGE", [&] { log.push_back("next"); });
    postEvent("BUTTON1", "ON");
    postEvent("EDIT1", "CHANGE");
    // Ending the program travels as an exception out of runEvents itself, so the second queued
    // event never gets its turn.
    EXPECT_THROW(runEvents(), ProgramEnded);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(procedureRunning());
}

TEST(ErrorTravel, ASecondErrorInsideTheHandlerIsTheRuntimesOwnReportAndTheEnd)
{
    Harness h;
    int exitCode = -1;
    setExitHook([&](int code) { exitCode = code; });
    setModuleErrorHandler([](const Error&) { throw Error(ERR_ACCESS); });   // writing DDRR.DRI fails
    // Set before the call, since the report's dialog comes up inside it.
    h.answer(IDOK);
    EXPECT_THROW(statement([] { throw Error(ERR_PATH); }), ProgramEnded);
    EXPECT_EQ(exitCode, 1);
    ASSERT_EQ(h.dialogs.shown.size(), 1u);
    EXPECT_NE(h.dialogs.shown[0].text.find("75"), std::string::npos);
}

TEST(ErrorTravel, OtherExceptionsReachTheHandlerAsInvalidCalls)
{
    Harness h;
    registerProcedure("BUTTON1_ON", [] { throw std::out_of_range("substr"); });
    postEvent("BUTTON1", "ON");
    runEvents();
    EXPECT_EQ(h.errors, std::vector<int>{ERR_INVALID_CALL});
}

TEST(Counters, SixteenBitCountersSaturate)
{
    // The sum clamps at both ends: 32767 + 1 stays 32767 and -32768 - 1 stays -32768, while 100 -
    // 5 gives a plain 95.
    const std::tuple<int, int, int> cases[] = {
        {0, 1, 1}, {32766, 1, 32767}, {32767, 1, 32767}, {-32768, -1, -32768}, {100, -5, 95},
    };
    for (auto [value, delta, expected] : cases)
        EXPECT_EQ(add16(value, delta), expected) << value << " + " << delta;
    int count = 32767;
    increment16(count);
    EXPECT_EQ(count, 32767);
}
