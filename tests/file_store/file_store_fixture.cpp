/*
 * Brings the main window to a started state for the file store tests and gives them helpers to
 * fill the form, write stored files and read back the lock record. The lock record is handled as
 * raw bytes: a path field of 1900 bytes and a tail of 100 that the tests mark in order to see
 * whether a save or clear disturbs it.
 */
#include "tests/file_store/file_store_fixture.h"

#include <algorithm>

#include "app/core/module.h"
#include "app/store/file_store.h"
#include "app/store/store.h"
#include "runtime/files/folder.h"
#include "runtime/files/single_record.h"
#include "runtime/files/text_file.h"
#include "runtime/forms/forms.h"
#include "runtime/text/text.h"
#include "tests/support/seams.h"

namespace palvex::test {

// The procedures are registered and the user key is set before runStart, so the start-up already
// finds them in place.
void FileStoreTest::SetUp()
{
    MainformTest::SetUp();
    registerStoreProcedures();
    registerFileStoreProcedures();
    M.USER_KEY = kUserKey;
    runStart();
    // The save's status form: "処方業務は完了しました(済)".
    rt::setModalDriver([this](rt::Form& f) {
        ASSERT_EQ(f.name(), "FORM13");
        h.click(f.control("BUTTON142"));
    });
}

void FileStoreTest::TearDown()
{
    // The driver holds a pointer to this fixture, so it is removed before the fixture goes away.
    rt::setModalDriver({});
    MainformTest::TearDown();
}

void FileStoreTest::givenOpenPrescription()
{
    M.EDIT33->setText("佐藤　花子");
    M.EDIT50->setText("令和06年05月20日");
    M.EDIT53->setText("Rp1　ロキソニン錠６０ｍｇ　３錠\r\n　　分３　毎食後　７日分");
    M.EDIT66->setText(kOpened);
    rt::writePathFile(kLockFile, folder() + "/SYO_DATA/" + kOpened);
    std::string record = rt::readFileBytes(kLockFile);
    // Marks bytes 1901 to 2000 with a pattern that lockTail can recognise later. The record must
    // already be at least 1900 bytes long, or replace throws.
    record.replace(1900, 100, std::string(100, '#'));
    rt::writeFileBytes(kLockFile, record);
    M.CHANGE_COUNT = 0;
}

// Leaves EDIT66 and the lock record alone, so the form still belongs to the opened file. A
// full-width blank as the name gives a form whose save is refused.
void FileStoreTest::givenChanges(const std::string& name)
{
    M.EDIT33->setText(name);
    M.EDIT50->setText("令和06年06月03日");
    M.EDIT53->setText("Rp1　カロナール錠２００ｍｇ　３錠\r\n　　分３　毎食後　５日分");
    M.CHANGE_COUNT = 4;
}

// Only ProgramEnded is caught; another exception goes on to the test and fails it. A non-zero exit
// code is reported, but the result is still true.
bool FileStoreTest::ends(const std::function<void()>& action)
{
    try {
        action();
    } catch (const rt::ProgramEnded& e) {
        EXPECT_EQ(e.code, 0);
        return true;
    }
    return false;
}

std::vector<std::string> FileStoreTest::titlesShown() const
{
    std::vector<std::string> titles;
    for (const auto& b : h.dialogs.shown)
        titles.push_back(b.title);
    return titles;
}

std::string FileStoreTest::openedPathBytes() const
{
    return rt::toSjis(folder() + "/SYO_DATA/" + kOpened);
}

std::string FileStoreTest::lockField()
{
    return rt::readFileBytes(kLockFile).substr(0, 1900);
}

std::string FileStoreTest::lockTail()
{
    return rt::readFileBytes(kLockFile).substr(1900);
}

std::vector<std::string> FileStoreTest::storedFiles()
{
    auto names = rt::listFiles("SYO_DATA");
    std::sort(names.begin(), names.end());
    return names;
}

void FileStoreTest::writeStored(const std::string& fileName, const std::string& patient,
                                const std::vector<std::string>& drugs,
                                const std::vector<std::pair<int, std::string>>& extra)
{
    std::vector<std::string> lines(46);
    lines[4] = patient;
    lines[29] = "令和06年05月20日";
    lines[45] = " ";
    for (const auto& [n, text] : extra)
        lines[n - 1] = text;
    lines.insert(lines.end(), drugs.begin(), drugs.end());
    std::string bytes;
    for (const std::string& l : lines)
        bytes += rt::toSjis(l) + "\r\n";
    rt::writeFileBytes("SYO_DATA/" + fileName, bytes);
}

} // namespace palvex::test
