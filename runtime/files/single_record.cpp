/*
 * Maps short lists of text values onto record 1 of a fixed-record file and back. A shape fixes the
 * record length and field layout, and the named wrappers differ only in shape and in what they
 * return for an empty file. Plain reads and writes take no lock, and a failed read is noted so
 * that a later plain write can be refused. The rewrite path instead reads under a lock and changes
 * only the fields.
 */
#include "runtime/files/single_record.h"

#include "runtime/error.h"
#include "runtime/files/file_error.h"
#include "runtime/files/record_file.h"
#include "runtime/text/text.h"

namespace rt {

namespace {

// Fields lie end to end: with INSTITUTION_FILE, index 3 gives offset 300 and width 100.
Field fieldOf(const SingleRecordShape& shape, int i) { return {i * shape.fieldWidth, shape.fieldWidth}; }

void putFields(std::string& record, const SingleRecordShape& shape, const std::vector<std::string>& values)
{
    // The shape sets the count, so values beyond fieldCount are dropped.
    for (int i = 0; i < shape.fieldCount; ++i)
        putField(record, fieldOf(shape, i), i < static_cast<int>(values.size()) ? values[i] : std::string());
}

} // namespace

std::optional<std::vector<std::string>> readSingleRecord(const std::string& path, const SingleRecordShape& shape)
{
    std::optional<std::string> record;
    try {
        RecordFile file(path, RecordFile::Mode::Create, shape.recordLength);
        // Create mode leaves a missing file at size 0; skipping the read there gives nullopt
        // instead of error 54.
        if (file.size() > 0) record = file.read(1);
    } catch (const Error& e) {
        noteReadFailure(path, e.number());
        throw;
    }
    noteReadSuccess(path);
    if (!record) return std::nullopt;
    std::vector<std::string> values;
    for (int i = 0; i < shape.fieldCount; ++i) values.push_back(fieldValue(*record, fieldOf(shape, i)));
    return values;
}

void writeSingleRecord(const std::string& path, const SingleRecordShape& shape, const std::vector<std::string>& values)
{
    std::string record = freshRecord(shape.recordLength);
    putFields(record, shape, values); // text CP932 cannot hold is refused before the file is touched
    // Comes before the open, which would itself create a missing file.
    refuseRewriteOfUnread(path);
    RecordFile file(path, RecordFile::Mode::Create, shape.recordLength);
    file.write(1, record);
}

void rewriteSingleRecord(const std::string& path, const SingleRecordShape& shape,
                         const std::vector<std::string>& values)
{
    // The results are discarded: encoding here refuses unsuitable text before the record is
    // locked.
    for (const auto& v : values) toSjis(v);
    RecordFile file(path, RecordFile::Mode::MustExist, shape.recordLength);
    // This read takes the lock that the write below requires and then releases.
    std::string record = file.read(1);
    putFields(record, shape, values);
    file.write(1, record);
}

std::string readPathFile(const std::string& path)
{
    auto values = readSingleRecord(path, PATH_FILE);
    return values ? values->front() : std::string();
}

void writePathFile(const std::string& path, std::string_view value)
{
    writeSingleRecord(path, PATH_FILE, {std::string(value)});
}

void rewritePathFile(const std::string& path, std::string_view value)
{
    rewriteSingleRecord(path, PATH_FILE, {std::string(value)});
}

std::optional<std::string> readSettingFile(const std::string& path)
{
    auto values = readSingleRecord(path, SETTING_FILE);
    if (!values) return std::nullopt;
    return values->front();
}

void writeSettingFile(const std::string& path, std::string_view value)
{
    writeSingleRecord(path, SETTING_FILE, {std::string(value)});
}

std::string readDefaultIndexText(const std::string& path)
{
    auto values = readSingleRecord(path, DEFAULT_INDEX_FILE);
    // A record whose field is blank yields empty text, not "-1".
    return values ? values->front() : std::string("-1");
}

long long readDefaultIndex(const std::string& path) { return roundHalfAway(val(readDefaultIndexText(path))); }

void writeDefaultIndex(const std::string& path, int index)
{
    writeSingleRecord(path, DEFAULT_INDEX_FILE, {std::to_string(index)});
}

std::optional<InstitutionLines> readInstitutionFile(const std::string& path)
{
    auto values = readSingleRecord(path, INSTITUTION_FILE);
    if (!values) return std::nullopt;
    InstitutionLines lines;
    // Unchecked indexing: INSTITUTION_FILE's fieldCount must not fall below the array's 10.
    for (size_t i = 0; i < lines.size(); ++i) lines[i] = (*values)[i];
    return lines;
}

void writeInstitutionFile(const std::string& path, const InstitutionLines& lines)
{
    writeSingleRecord(path, INSTITUTION_FILE, std::vector<std::string>(lines.begin(), lines.end()));
}

} // namespace rt
